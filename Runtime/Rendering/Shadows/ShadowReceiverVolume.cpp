#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"

#include "Runtime/Rendering/CullingPlanes.h"

bool BoxIntersectsShadowSphere(const AABB& box, const Vector3f& center, float radius)
{
    if (SqrMagnitude(box.m_Center - center) < radius * radius) return true;
    return SphereIntersectsAABB(box, Sphere(center, radius));
}

bool IsInShadowReceiverVolume(const ShadowCullData& data, const AABB& box)
{
    if (!data.useSphereCulling)
        return AABBInsidePlanes(box, &data.shadowCullPlanes[ShadowCullData::kFarShadowPlane], 1);
    if (SqrMagnitude(box.m_Center - data.shadowCullCenter) < data.shadowCullSquareRadius) return true;
    return SphereIntersectsAABB(box, Sphere(data.shadowCullCenter, data.shadowCullRadius));
}
