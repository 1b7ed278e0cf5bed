#include "Runtime/Math/FrustumPlanes.h"

#include <cmath>

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[kPlaneFrustumCount])
{
    const Vector4f r3 = m.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f r = m.GetRow(axis);
        const Vector4f sums[2] = {Vector4f(r3.x + r.x, r3.y + r.y, r3.z + r.z, r3.w + r.w),
                                  Vector4f(r3.x - r.x, r3.y - r.y, r3.z - r.z, r3.w - r.w)};
        for (int side = 0; side < 2; ++side)
        {
            const Vector4f& p = sums[side];
            const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
            planes[axis * 2 + side] = Plane(Vector3f(p.x * inverse, p.y * inverse, p.z * inverse), p.w * inverse);
        }
    }
}
