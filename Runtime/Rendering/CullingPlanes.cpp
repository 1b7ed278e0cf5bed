#include "Runtime/Rendering/CullingPlanes.h"

#include <algorithm>

static float BoxPlaneReach(const AABB& box, const Vector3f& n, float d)
{
    return d + Dot(n, box.m_Center) + std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
           std::fabs(n.z) * box.m_Extent.z;
}

bool AABBInsidePlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxPlaneReach(box, planes[i].normal, planes[i].distance) < 0.0f)
            return false;
    return true;
}

bool AABBInsidePlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    int i = 0;
    for (uint64_t bit = 1; bit <= mask; bit <<= 1, ++i)
        if ((mask & bit) != 0 && BoxPlaneReach(box, planes[i].normal, planes[i].distance) < 0.0f)
            return false;
    return true;
}

int PlanesToSoA(const Plane* planes, int count, float* outBlocks)
{
    const int slots = (count + 3) & ~3;
    for (int slot = 0; slot < slots; ++slot)
    {
        const Plane& p = planes[std::min(slot, count - 1)];
        float* block = outBlocks + (slot / 4) * 16;
        const int lane = slot % 4;
        block[lane] = p.normal.x;
        block[4 + lane] = p.normal.y;
        block[8 + lane] = p.normal.z;
        block[12 + lane] = p.distance;
    }
    return slots;
}

bool AABBInsidePlanesSoA(const AABB& box, const float* blocks, int count)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int first = 0; first < count; first += 4)
    {
        const float* b = blocks + first * 4;
        float reach[4];
        for (int lane = 0; lane < 4; ++lane)
            reach[lane] = b[12 + lane] + b[lane] * c.x + b[4 + lane] * c.y + b[8 + lane] * c.z +
                          std::fabs(b[lane]) * e.x + std::fabs(b[4 + lane]) * e.y + std::fabs(b[8 + lane]) * e.z;
        if (reach[0] < 0.0f || reach[1] < 0.0f || reach[2] < 0.0f || reach[3] < 0.0f)
            return false;
    }
    return true;
}

bool SphereInsidePlanesSoA(const Sphere& sphere, const float* blocks, int count)
{
    const Vector3f& c = sphere.center;
    for (int first = 0; first < count; first += 4)
    {
        const float* b = blocks + first * 4;
        for (int lane = 0; lane < 4; ++lane)
            if (b[lane] * c.x + b[4 + lane] * c.y + b[8 + lane] * c.z + b[12 + lane] < -sphere.radius)
                return false;
    }
    return true;
}

float PlanesOutsideDistance(const Vector3f& point, const Plane* planes, int count)
{
    float closest = 0.0f;
    bool outside = false;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(point);
        if (d < 0.0f && (!outside || d > closest))
        {
            closest = d;
            outside = true;
        }
    }
    return -closest;
}

bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere)
{
    return SqrDistancePointAABB(sphere.center, box) < sphere.radius * sphere.radius;
}

bool SphereIntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& m, uint32_t flags,
                                     const Sphere& sphere)
{
    if ((flags & kNonUniformScaleTransform) == 0)
    {
        const float h = flags == 0 ? 1.0f : 1.0f / Magnitude(m.GetAxisX());
        const Vector3f d = sphere.center - m.GetPosition();
        const Vector3f local = Vector3f(Dot(d, m.GetAxisX()), Dot(d, m.GetAxisY()), Dot(d, m.GetAxisZ())) * (h * h);
        const float radius = sphere.radius * h;
        return SqrDistancePointAABB(local, localBox) < radius * radius;
    }

    const Vector3f boxCenter = m.MultiplyPoint3(localBox.m_Center);
    const Vector3f toSphere = sphere.center - boxCenter;
    const float sqrRadius = sphere.radius * sphere.radius;
    if (SqrMagnitude(toSphere) < sqrRadius)
        return true;

    Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(axes[i]);
        if (lengths[i] > 0.0f)
            axes[i] /= lengths[i];
    }
    const float skew = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])),
                                 std::fabs(Dot(axes[2], axes[0]))});
    const bool skewed = skew > 1e-4f;

    Vector3f separatingAxes[3];
    float halfSizes[3];
    if (skewed)
    {
        // A skewed box's faces are not perpendicular to its edges: separate along the face normals.
        Matrix4x4f inverse;
        InvertAffineMatrix(Matrix4x4f::MakeFromAxes(axes[0], axes[1], axes[2]), inverse);
        for (int i = 0; i < 3; ++i)
        {
            const Vector3f dual(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
            const float length = Magnitude(dual);
            separatingAxes[i] = length > 1e-5f ? dual / length : Vector3f::zero;
            halfSizes[i] = localBox.m_Extent[i] * lengths[i] * Dot(axes[i], separatingAxes[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            separatingAxes[i] = axes[i];
            halfSizes[i] = localBox.m_Extent[i] * lengths[i];
        }
    }

    float separations[3];
    for (int i = 0; i < 3; ++i)
        separations[i] = std::max(0.0f, std::fabs(Dot(toSphere, separatingAxes[i])) - std::fabs(halfSizes[i]));

    if (skewed)
        return std::max({separations[0], separations[1], separations[2]}) < sphere.radius;
    return separations[0] * separations[0] + separations[1] * separations[1] + separations[2] * separations[2] <
           sqrRadius;
}
