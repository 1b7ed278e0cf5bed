#pragma once
#include <limits>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// Axis-aligned box as centre and half extents.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    static AABB FromMinMax(const Vector3f& lo, const Vector3f& hi) { return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f); }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    bool IsInside(const Vector3f& p) const
    {
        const Vector3f lo = GetMin(), hi = GetMax();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    void Encapsulate(const Vector3f& p) { *this = FromMinMax(Min(GetMin(), p), Max(GetMax(), p)); }

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }

    static const char* GetTypeString() { return "AABB"; }

    static const AABB zero;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

inline const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

// Axis-aligned box as its minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    // Empty: inside out, so the first Encapsulate makes it that point.
    MinMaxAABB()
        : m_Min(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()),
          m_Max(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity())
    {
    }
    MinMaxAABB(const Vector3f& lo, const Vector3f& hi) : m_Min(lo), m_Max(hi) {}

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }

    // Nothing encapsulated yet: either corner still at its empty value.
    bool IsEmpty() const
    {
        const float inf = std::numeric_limits<float>::infinity();
        return (m_Min.x == inf && m_Min.y == inf && m_Min.z == inf) ||
               (m_Max.x == -inf && m_Max.y == -inf && m_Max.z == -inf);
    }
};

// Corner k takes + on x for bit 0 of k, on y for bit 1, on z for bit 2.
void AABBCorners(const AABB& box, Vector3f out[8]);
// Near face (min z) counter-clockwise from the minimum corner, then the far face in the same order.
void MinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8]);

// The box that holds the transformed box: the extent grows by the absolute 3×3 part.
inline AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    Vector3f extent;
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0)) * box.m_Extent.x + std::fabs(m.Get(r, 1)) * box.m_Extent.y +
                    std::fabs(m.Get(r, 2)) * box.m_Extent.z;
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}

// Transforms the eight corners: for matrices the extent rule above does not fit (the sprite and
// particle renderers use it) and the reference that the extent rule must agree with.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& m);
MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m);
AABB TransformAABBRigid(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The box in the space of the rigid transform (skinned bounds relative to the root bone).
AABB InverseTransformAABBRigid(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

// Touching counts as inside.
bool AABBContainsAABB(const AABB& inner, const AABB& outer);
// Boxes that only touch do not overlap.
bool AABBOverlapsStrict(const AABB& a, const AABB& b);
// Boxes that touch overlap.
bool AABBOverlaps(const AABB& a, const AABB& b);
bool MinMaxAABBOverlaps(const MinMaxAABB& a, const MinMaxAABB& b);
// out is left untouched when the boxes do not overlap.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
float SqrDistancePointAABB(const Vector3f& point, const AABB& box);
