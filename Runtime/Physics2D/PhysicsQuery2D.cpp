#include "Runtime/Physics2D/PhysicsQuery2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Rays shorter than this (squared) are not cast.
const float kMinSquaredRayLength = 1.4210855e-14f;
// A cast touching this early started at the collider.
const float kStartTouchTime = 1.1920929e-6f;
// Casts with a circle this small report nothing.
const float kMinCastRadius = 0.0001f;
// A 3D ray closer than this to the XY plane's direction meets no collider plane.
const float kMinPlaneCosine = 1e-6f;

b2World* QueryWorld()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    return holder != nullptr ? holder->GetWorld() : nullptr;
}

bool QueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}

b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

Vector2f FromB2(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector2f(0.0f, 0.0f);
}

Collider2D* QueriedCollider(b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}

float DepthOf(const Collider2D& collider)
{
    return static_cast<Transform*>(collider.GetGameObject().QueryTransform())->GetPosition().z;
}

struct DepthRange
{
    DepthRange(float minimum, float maximum)
    {
        const float largest = std::numeric_limits<float>::max();
        low = minimum == -std::numeric_limits<float>::infinity() ? -largest : minimum;
        high = maximum == std::numeric_limits<float>::infinity() ? largest : maximum;
        if (!(low < high))
            std::swap(low, high);
    }
    float low, high;
};

// The fixture callbacks' common filter.
Collider2D* AcceptedCollider(b2Fixture& fixture, uint32_t layerMask, const DepthRange& depth)
{
    if (fixture.IsSensor() && !QueriesHitTriggers())
        return nullptr;
    Collider2D* collider = QueriedCollider(fixture);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr ||
        collider->GetGameObject().QueryTransform() == nullptr)
        return nullptr;
    if ((layerMask & (1u << (collider->GetGameObject().GetLayer() & 31u))) == 0)
        return nullptr;
    const float z = DepthOf(*collider);
    return z >= depth.low && z <= depth.high ? collider : nullptr;
}

RaycastHit2D* FindHitOf(dynamic_array<RaycastHit2D>& hits, const Collider2D* collider)
{
    for (RaycastHit2D& hit : hits)
        if (hit.collider == collider)
            return &hit;
    return nullptr;
}

// A query's few answers are sorted in place: the library's stable sort takes a buffer from the heap
// at every call, even for one element. Equal elements keep their order either way.
template <class T, class Less>
void StableSort(dynamic_array<T>& items, Less less)
{
    const size_t kInPlaceLimit = 64;
    if (items.size() > kInPlaceLimit)
    {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (size_t i = 1; i < items.size(); ++i)
    {
        if (!less(items[i], items[i - 1]))
            continue;
        T moved = items[i];
        size_t at = i;
        for (; at > 0 && less(moved, items[at - 1]); --at)
            items[at] = items[at - 1];
        items[at] = moved;
    }
}

void SortByFraction(dynamic_array<RaycastHit2D>& hits)
{
    StableSort(hits, [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

int CopyOut(const dynamic_array<RaycastHit2D>& hits, RaycastHit2D* results, int maxCount, bool infinite)
{
    const int count = std::min(maxCount, int(hits.size()));
    for (int i = 0; i < count; ++i)
    {
        results[i] = hits[size_t(i)];
        if (infinite)
            results[i].fraction *= PhysicsQuery2D::kInfiniteDistance;
    }
    return count;
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, uint32_t layerMask, const DepthRange& depth,
                        dynamic_array<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_Depth(depth), m_Results(results)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = AcceptedCollider(*fixture, m_LayerMask, m_Depth);
        if (collider != nullptr && std::find(m_Results.begin(), m_Results.end(), collider) == m_Results.end() &&
            fixture->TestPoint(ToB2(m_Point)))
            m_Results.push_back(collider);
        return true;
    }

private:
    Vector2f m_Point;
    uint32_t m_LayerMask;
    DepthRange m_Depth;
    dynamic_array<Collider2D*>& m_Results;
};

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const Vector2f& end, uint32_t layerMask, const DepthRange& depth,
                   dynamic_array<RaycastHit2D>& results)
        : m_LayerMask(layerMask), m_Depth(depth), m_Start(start), m_End(end), m_Results(results)
    {
    }

    int RunQuery(bool startInside)
    {
        const float squaredLength = SqrMagnitude(m_End - m_Start);
        if (startInside || QueriesStartInColliders())
        {
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            PhysicsQuery2D::OverlapPoint(m_Start, m_LayerMask, m_Depth.low, m_Depth.high, inside);
            const Vector2f normal = squaredLength > kMinSquaredRayLength ? NormalizedOrZero(m_Start - m_End)
                                                                         : Vector2f(0.0f, 0.0f);
            for (Collider2D* collider : inside)
                m_Results.push_back(RaycastHit2D{m_Start, m_Start, normal, 0.0f, 0.0f, collider});
        }
        b2World* world = QueryWorld();
        if (world != nullptr && squaredLength > kMinSquaredRayLength)
        {
            world->RayCast(this, ToB2(m_Start), ToB2(m_End));
            SortByFraction(m_Results);
        }
        return int(m_Results.size());
    }

    // Never shortens the ray, so every collider along it is seen, each kept at its nearest fixture.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = AcceptedCollider(*fixture, m_LayerMask, m_Depth);
        if (collider == nullptr)
            return -1.0f;
        const Vector2f at = FromB2(point);
        const float distance = fraction > 0.0f ? Magnitude(at - m_Start) : 0.0f;
        if (RaycastHit2D* hit = FindHitOf(m_Results, collider))
        {
            if (fraction < hit->fraction)
                *hit = RaycastHit2D{at, at, FromB2(normal), distance, fraction, collider};
        }
        else
            m_Results.push_back(RaycastHit2D{at, at, FromB2(normal), distance, fraction, collider});
        return 1.0f;
    }

private:
    uint32_t m_LayerMask;
    DepthRange m_Depth;
    Vector2f m_Start;
    Vector2f m_End;
    dynamic_array<RaycastHit2D>& m_Results;
};

// A swept shape's candidates from the swept box, each tested by time of impact, then their
// contact points at the impact pose.
class Cast2DQueryBase : public b2QueryCallback
{
public:
    Cast2DQueryBase(const Vector2f& start, const Vector2f& end, uint32_t layerMask, const DepthRange& depth,
                    dynamic_array<RaycastHit2D>& results)
        : m_Start(start), m_End(end), m_LayerMask(layerMask), m_Depth(depth), m_Results(results),
          m_Candidates(kMemTempAlloc)
    {
    }
    ~Cast2DQueryBase() override {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (AcceptedCollider(*fixture, m_LayerMask, m_Depth) != nullptr)
            m_Candidates.push_back(Candidate{fixture, -1, 1.0f, 0.0f, m_Start, b2Rot(m_Angle)});
        return true;
    }
    virtual const b2Shape& GetShape() const = 0;

    int RunQuery(bool startInside)
    {
        b2World* world = QueryWorld();
        if (world == nullptr)
            return 0;
        Prepare();
        world->QueryAABB(this, m_SweptBox);
        const bool allowStart = startInside || QueriesStartInColliders();
        const b2Shape& shape = GetShape();
        const b2Transform startPose(ToB2(m_Start), b2Rot(m_Angle));
        for (Candidate& candidate : m_Candidates)
            FindImpact(candidate, shape, startPose, allowStart);
        m_Candidates.erase(std::remove_if(m_Candidates.begin(), m_Candidates.end(),
                                          [](const Candidate& c) { return c.childIndex < 0; }),
                           m_Candidates.end());
        StableSort(m_Candidates, [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
        for (const Candidate& candidate : m_Candidates)
        {
            // In fraction order, so a collider's first impact is its nearest.
            if (FindHitOf(m_Results, QueriedCollider(*candidate.fixture)) == nullptr)
                ComputeHit(candidate);
        }
        return int(m_Results.size());
    }

protected:
    float m_Angle = 0.0f;

private:
    struct Candidate
    {
        b2Fixture* fixture;
        int childIndex;
        float fraction;
        float distance;
        Vector2f centre;
        b2Rot rotation;
    };

    void Prepare()
    {
        if (m_Prepared)
            return;
        m_Prepared = true;
        m_Sweep.localCenter.SetZero();
        m_Sweep.c0 = ToB2(m_Start);
        m_Sweep.c = ToB2(m_End);
        m_Sweep.a0 = m_Sweep.a = m_Angle;
        m_Sweep.alpha0 = 0.0f;
        b2AABB atEnd;
        GetShape().ComputeAABB(&m_SweptBox, b2Transform(ToB2(m_Start), b2Rot(m_Angle)), 0);
        GetShape().ComputeAABB(&atEnd, b2Transform(ToB2(m_End), b2Rot(m_Angle)), 0);
        m_SweptBox.Combine(atEnd);
    }

    static bool OverlapsAtStart(const b2Shape& shape, const b2Transform& startPose, const b2Shape& other, int child,
                                const b2Transform& otherPose)
    {
        b2DistanceInput input;
        input.proxyA.Set(&shape, 0);
        input.proxyB.Set(&other, child);
        input.transformA = startPose;
        input.transformB = otherPose;
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance <= 0.0f;
    }

    void FindImpact(Candidate& candidate, const b2Shape& shape, const b2Transform& startPose, bool allowStart) const
    {
        const b2Shape& other = *candidate.fixture->GetShape();
        const b2Transform& otherPose = candidate.fixture->GetBody()->GetTransform();
        b2TOIInput input;
        input.proxyA.Set(&shape, 0);
        input.sweepA = m_Sweep;
        input.sweepB.localCenter.SetZero();
        input.sweepB.c0 = input.sweepB.c = otherPose.p;
        input.sweepB.a0 = input.sweepB.a = otherPose.q.GetAngle();
        input.sweepB.alpha0 = 0.0f;
        input.tMax = 1.0f;
        for (int child = 0; child < other.GetChildCount(); ++child)
        {
            input.proxyB.Set(&other, child);
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            bool hit = false;
            if (output.state == b2TOIOutput::e_touching)
                hit = allowStart || output.t > kStartTouchTime ||
                      !OverlapsAtStart(shape, startPose, other, child, otherPose);
            else if (output.state == b2TOIOutput::e_overlapped)
                hit = allowStart;
            if (!hit)
                continue;
            const float t = output.t;
            candidate.childIndex = child;
            candidate.fraction = t;
            candidate.centre = m_Start + (m_End - m_Start) * t;
            candidate.rotation = b2Rot(m_Angle);
            candidate.distance = Magnitude(candidate.centre - m_Start);
            input.tMax = t;
        }
    }

    // The cast shape is B of the manifold, so its normal points from the hit collider to the cast.
    void ComputeHit(const Candidate& candidate)
    {
        const b2Shape& cast = GetShape();
        const b2Shape& other = *candidate.fixture->GetShape();
        const b2Transform& otherPose = candidate.fixture->GetBody()->GetTransform();
        b2Transform castPose;
        castPose.p = ToB2(candidate.centre);
        castPose.q = candidate.rotation;
        if (cast.GetType() != b2Shape::e_circle)
            return;
        const b2CircleShape& circle = static_cast<const b2CircleShape&>(cast);
        b2Manifold manifold;
        manifold.pointCount = 0;
        switch (other.GetType())
        {
        case b2Shape::e_circle:
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(&other), otherPose, &circle, castPose);
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&other), otherPose, &circle,
                                      castPose);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&other), otherPose, &circle, castPose);
            break;
        case b2Shape::e_chain:
        {
            b2EdgeShape edge;
            static_cast<const b2ChainShape&>(other).GetChildEdge(&edge, candidate.childIndex);
            b2CollideEdgeAndCircle(&manifold, &edge, otherPose, &circle, castPose);
            break;
        }
        default:
            break;
        }
        if (manifold.pointCount < 1)
            return;
        b2WorldManifold world;
        world.Initialize(&manifold, otherPose, other.m_radius, castPose, cast.m_radius);
        m_Results.push_back(RaycastHit2D{candidate.centre, FromB2(world.points[0]), FromB2(world.normal),
                                         candidate.distance, candidate.fraction, QueriedCollider(*candidate.fixture)});
    }

    Vector2f m_Start;
    Vector2f m_End;
    uint32_t m_LayerMask;
    DepthRange m_Depth;
    dynamic_array<RaycastHit2D>& m_Results;
    dynamic_array<Candidate> m_Candidates;
    b2Sweep m_Sweep;
    b2AABB m_SweptBox;
    bool m_Prepared = false;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float radius, uint32_t layerMask,
                      const DepthRange& depth, dynamic_array<RaycastHit2D>& results)
        : Cast2DQueryBase(start, end, layerMask, depth, results)
    {
        m_Circle.m_radius = radius;
        m_Circle.m_p.SetZero();
    }
    const b2Shape& GetShape() const override { return m_Circle; }

private:
    b2CircleShape m_Circle;
};
} // namespace

int PhysicsQuery2D::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask,
                            float minDepth, float maxDepth, bool startInside, RaycastHit2D* results, int maxCount)
{
    if (maxCount <= 0)
        return 0;
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = kInfiniteDistance;
    Vector2f end = origin + unit * distance;
    if (!std::isfinite(Magnitude(end - origin)))
        end = origin + unit * kInfiniteDistance;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    Raycast2DQuery(origin, end, layerMask, DepthRange(minDepth, maxDepth), hits).RunQuery(startInside);
    return CopyOut(hits, results, maxCount, infinite);
}

int PhysicsQuery2D::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                               uint32_t layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maxCount)
{
    if (!(radius > kMinCastRadius) || maxCount <= 0)
        return 0;
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = kInfiniteDistance;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    CircleCast2DQuery(origin, origin + unit * distance, radius, layerMask, DepthRange(minDepth, maxDepth), hits)
        .RunQuery(false);
    return CopyOut(hits, results, maxCount, infinite);
}

int PhysicsQuery2D::OverlapPoint(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth,
                                 dynamic_array<Collider2D*>& results)
{
    results.clear();
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    OverlapPointQuery2D query(point, layerMask, DepthRange(minDepth, maxDepth), results);
    b2AABB box;
    box.lowerBound = box.upperBound = ToB2(point);
    world->QueryAABB(&query, box);
    StableSort(results, [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
    return int(results.size());
}

int PhysicsQuery2D::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                       uint32_t layerMask, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    const float length = Magnitude(direction);
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f::zero;
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = kInfiniteDistance;
    const float z0 = origin.z;
    const float z1 = z0 + unit.z * distance;
    if (std::fabs(z0 - z1) <= 1e-6f)
        return 0;

    const Vector2f start(origin.x, origin.y);
    const Vector2f flat(unit.x, unit.y);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    Raycast2DQuery query(start, start + flat * distance, layerMask, DepthRange(std::min(z0, z1), std::max(z0, z1)),
                         hits);
    if (query.RunQuery(true) == 0)
        return 0;
    const bool forward = z1 > z0;
    StableSort(hits, [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? DepthOf(*a.collider) < DepthOf(*b.collider) : DepthOf(*a.collider) > DepthOf(*b.collider);
    });
    const Vector3f planeNormal(0.0f, 0.0f, z0 < z1 ? 1.0f : -1.0f);
    for (const RaycastHit2D& hit : hits)
    {
        const float cosine = Dot(unit, planeNormal);
        if (std::fabs(cosine) <= kMinPlaneCosine)
            continue;
        const float d = (DepthOf(*hit.collider) - z0) * planeNormal.z / cosine;
        if (!(d > 0.0f))
            continue;
        const Vector2f point = start + flat * d;
        if (!hit.collider->OverlapPoint(point))
            continue;
        const float along = infinite ? d : d / distance;
        results.push_back(RaycastHit2D{hit.centroid, point, hit.normal, along, along, hit.collider});
    }
    return int(results.size());
}
