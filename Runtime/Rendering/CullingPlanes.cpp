#include "Runtime/Rendering/CullingPlanes.h"

#include <algorithm>
#include <cstring>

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

namespace
{
// Four lanes, one per plane of a block.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Float4 Abs4(Float4 v)
{
    Int4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7FFFFFFF;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool AnyBelow(Float4 v, float limit)
{
    const Int4 below = v < limit;
    return (below[0] | below[1] | below[2] | below[3]) != 0;
}
} // namespace

bool AABBInsidePlanesSoA(const AABB& box, const float* blocks, int count)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int first = 0; first < count; first += 4)
    {
        const float* b = blocks + first * 4;
        const Float4 nx = Load4(b), ny = Load4(b + 4), nz = Load4(b + 8), d = Load4(b + 12);
        const Float4 reach = d + nx * c.x + ny * c.y + nz * c.z + Abs4(nx) * e.x + Abs4(ny) * e.y + Abs4(nz) * e.z;
        if (AnyBelow(reach, 0.0f))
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
        const Float4 distance = Load4(b) * c.x + Load4(b + 4) * c.y + Load4(b + 8) * c.z + Load4(b + 12);
        if (AnyBelow(distance, -sphere.radius))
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
