#include "Runtime/Math/AABB.h"

#include <limits>

void AABBCorners(const AABB& box, Vector3f out[8])
{
    for (int k = 0; k < 8; ++k)
        out[k] = Vector3f(box.m_Center.x + ((k & 1) ? box.m_Extent.x : -box.m_Extent.x),
                          box.m_Center.y + ((k & 2) ? box.m_Extent.y : -box.m_Extent.y),
                          box.m_Center.z + ((k & 4) ? box.m_Extent.z : -box.m_Extent.z));
}

void MinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    out[0] = Vector3f(lo.x, lo.y, lo.z);
    out[1] = Vector3f(hi.x, lo.y, lo.z);
    out[2] = Vector3f(hi.x, hi.y, lo.z);
    out[3] = Vector3f(lo.x, hi.y, lo.z);
    out[4] = Vector3f(lo.x, lo.y, hi.z);
    out[5] = Vector3f(hi.x, lo.y, hi.z);
    out[6] = Vector3f(hi.x, hi.y, hi.z);
    out[7] = Vector3f(lo.x, hi.y, hi.z);
}

static MinMaxAABB BoundsOfTransformedPoints(const Vector3f corners[8], const Matrix4x4f& m)
{
    const float infinity = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(infinity, infinity, infinity), Vector3f(-infinity, -infinity, -infinity));
    for (int k = 0; k < 8; ++k)
        bounds.Encapsulate(m.MultiplyPoint3(corners[k]));
    return bounds;
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    AABBCorners(box, corners);
    const MinMaxAABB bounds = BoundsOfTransformedPoints(corners, m);
    return AABB((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    MinMaxAABBCorners(box, corners);
    return BoundsOfTransformedPoints(corners, m);
}

static AABB RotateAABB(const Vector3f& center, const Vector3f& extent, const Matrix4x4f& r)
{
    Vector3f rotatedExtent;
    for (int i = 0; i < 3; ++i)
        rotatedExtent[i] = std::fabs(r.Get(i, 0)) * extent.x + std::fabs(r.Get(i, 1)) * extent.y +
                           std::fabs(r.Get(i, 2)) * extent.z;
    return AABB(r.MultiplyVector3(center), rotatedExtent);
}

AABB TransformAABBRigid(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    AABB out = RotateAABB(box.m_Center, box.m_Extent, RotationMatrixFromQuaternion(rotation));
    out.m_Center += position;
    return out;
}

AABB InverseTransformAABBRigid(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    return RotateAABB(box.m_Center - position, box.m_Extent, RotationMatrixFromQuaternion(Conjugate(rotation)));
}

bool AABBContainsAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i])
            return false;
    return true;
}

bool AABBOverlapsStrict(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool AABBOverlaps(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool MinMaxAABBOverlaps(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (b.m_Max[i] < a.m_Min[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!MinMaxAABBOverlaps(a, b))
        return false;
    out = MinMaxAABB(Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max));
    return true;
}

float SqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = point[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}
