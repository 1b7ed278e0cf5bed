#pragma once
// A physics world of analytic shapes for the collision tests: one-sided planes and axis-aligned
// boxes with instance IDs and layers, answering both batch formats and single rays, and counting
// the rays it was asked about.
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Settings/ModuleInterfaces.h"

namespace particle_tests
{
class AnalyticCollisionScene : public IRaycast, public IPhysics2D
{
public:
    struct Shape
    {
        bool box = false;
        Vector3f normal; // plane: solid below Dot(normal, x) + distance = 0
        float distance = 0.0f;
        Vector3f min, max; // box
        int32_t colliderInstanceID = 0;
        int32_t bodyInstanceID = 0;
        int layer = 0;
    };

    // Takes the 3D and 2D slots; the previous occupants come back with the destructor.
    AnalyticCollisionScene() : m_Kept3D(GetPhysicsKitRaycast()), m_Kept2D(GetPhysics2DManager())
    {
        SetPhysicsKitRaycast(this);
        SetPhysics2DManager(this);
    }
    ~AnalyticCollisionScene() override
    {
        SetPhysicsKitRaycast(m_Kept3D);
        SetPhysics2DManager(m_Kept2D);
    }

    void AddPlane(const Vector3f& normal, float distance, int32_t collider, int32_t body, int layer = 0)
    {
        Shape shape;
        shape.normal = normal;
        shape.distance = distance;
        shape.colliderInstanceID = collider;
        shape.bodyInstanceID = body;
        shape.layer = layer;
        shapes.push_back(shape);
    }
    void AddBox(const Vector3f& min, const Vector3f& max, int32_t collider, int32_t body, int layer = 0)
    {
        Shape shape;
        shape.box = true;
        shape.min = min;
        shape.max = max;
        shape.colliderInstanceID = collider;
        shape.bodyInstanceID = body;
        shape.layer = layer;
        shapes.push_back(shape);
    }

    // The nearest entry of the segment into a shape on the mask's layers, as a fraction of it.
    bool Cast(const Vector3f& start, const Vector3f& end, uint32_t layerMask, float& fraction, Vector3f& normal,
              const Shape*& hit) const
    {
        fraction = std::numeric_limits<float>::infinity();
        hit = nullptr;
        const Vector3f along = end - start;
        for (const Shape& shape : shapes)
        {
            if ((layerMask & (1u << shape.layer)) == 0)
                continue;
            float t = 0.0f;
            Vector3f n;
            if (!(shape.box ? EnterBox(shape, start, along, t, n) : EnterPlane(shape, start, along, t, n)))
                continue;
            if (t < fraction)
            {
                fraction = t;
                normal = n;
                hit = &shape;
            }
        }
        return hit != nullptr;
    }

    int BatchedRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<BatchedRaycastHit>& hits,
                       uint32_t layerMask, bool, int, int, bool) const override
    {
        ++batches3D;
        int found = 0;
        for (size_t s = 0; s < segments.size(); ++s)
        {
            ++raysSeen;
            rayStarts.push_back(segments[s].start);
            float t;
            Vector3f n;
            const Shape* shape;
            if (!Cast(segments[s].start, segments[s].end, layerMask, t, n, shape))
                continue;
            BatchedRaycastHit& hit = hits.emplace_back();
            hit.segmentIndex = int(s) + hitIndexShift;
            hit.point = segments[s].start + (segments[s].end - segments[s].start) * t;
            hit.normal = n;
            hit.colliderInstanceID = shape->colliderInstanceID;
            hit.bodyInstanceID = shape->bodyInstanceID;
            ++found;
        }
        return found;
    }
    using IPhysics2D::Raycast;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int, RaycastHit& hit) const override
    {
        float t;
        const Shape* shape;
        if (!Cast(ray.origin, ray.origin + ray.direction * maxDistance, layerMask, t, hit.normal, shape))
            return false;
        hit.distance = t * maxDistance;
        hit.point = ray.origin + ray.direction * hit.distance;
        return true;
    }
    void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
    Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }

    void FixedUpdate() override {}
    void Interpolate() override {}
    int CircleCastSegments(const dynamic_array<CircleCastSegment2D>& segments, CircleCastHit2D* hits,
                           uint32_t layerMask, int limit) const override
    {
        ++batches2D;
        int count = 0;
        for (const CircleCastSegment2D& segment : segments)
        {
            ++raysSeen;
            const Vector3f start(segment.start.x, segment.start.y, segment.unused);
            const Vector3f end(segment.end.x, segment.end.y, segment.z);
            float t;
            Vector3f n;
            const Shape* shape;
            if (!Cast(start, end, layerMask, t, n, shape))
                continue;
            const Vector3f point = start + (end - start) * t;
            hits[count++] = CircleCastHit2D{segment.identifier, Vector2f(point.x, point.y), segment.unused,
                                            Vector2f(n.x, n.y), 0.0f, shape->colliderInstanceID,
                                            shape->bodyInstanceID};
            if (count == limit)
                break;
        }
        return count;
    }

    std::vector<Shape> shapes;
    // Added to every 3D hit's ray index, to report rays the batch did not hold.
    int hitIndexShift = 0;
    mutable int batches3D = 0;
    mutable int batches2D = 0;
    mutable int raysSeen = 0;
    mutable std::vector<Vector3f> rayStarts; // of the 3D batches

private:
    static bool EnterPlane(const Shape& shape, const Vector3f& start, const Vector3f& along, float& t, Vector3f& n)
    {
        const float startSide = Dot(shape.normal, start) + shape.distance;
        const float rate = Dot(shape.normal, along);
        if (startSide < 0.0f || rate >= 0.0f)
            return false;
        t = -startSide / rate;
        n = shape.normal;
        return t <= 1.0f;
    }
    static bool EnterBox(const Shape& shape, const Vector3f& start, const Vector3f& along, float& t, Vector3f& n)
    {
        float enter = 0.0f, leave = 1.0f;
        int axis = -1;
        for (int a = 0; a < 3; ++a)
        {
            const float s = start[a], d = along[a];
            if (d == 0.0f)
            {
                if (s < shape.min[a] || s > shape.max[a])
                    return false;
                continue;
            }
            float t0 = (shape.min[a] - s) / d, t1 = (shape.max[a] - s) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                axis = a;
            }
            leave = std::min(leave, t1);
            if (enter > leave)
                return false;
        }
        if (axis < 0)
            return false; // starts inside
        t = enter;
        n = Vector3f::zero;
        n[axis] = along[axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }

    IRaycast* m_Kept3D;
    IPhysics2D* m_Kept2D;
};
} // namespace particle_tests
