#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

// The planes bounding where a light's shadow casters can throw a shadow into a view: the frustum
// planes facing away from the light and planes through the frustum's silhouette edges as the light
// sees them.
struct ShadowCullingPlanes
{
    enum
    {
        kMaxPlanes = 10
    };
    Plane planes[kMaxPlanes];
    int count = 0;
};

// `lightVector` is the light's forward axis for directional lights (type 1), its position for the
// others. The scales move the frustum's near and far ends along the eye rays (perspective only).
// A non-zero byte of `excluded` keeps that plane, and the edges starting from it, out.
void CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& inverseViewProjection,
                                        const Vector3f& eye, float nearScale, float farScale, int lightType,
                                        const Vector3f& lightVector, ShadowCullingPlanes& out, const uint8_t excluded[6]);

// The plane through the edge between frustum planes a and b (its ends chosen with plane c); false
// when the edge runs parallel to a directional light.
bool MakeSilhouettePlane(bool orthographic, const Plane frustum[6], const Matrix4x4f& inverseViewProjection,
                         const Vector3f& eye, float nearScale, float farScale, int a, int b, int c, int lightType,
                         const Vector3f& lightVector, Plane& out);

struct ShadowCasterRecord;
struct ShadowCascadeInfo;
struct ShadowCullData;

// Directional lights: clears bit k of a caster's cascade mask when the caster cannot reach valid
// cascade k (outside its stable-fit sphere across the light, or outside its culling planes).
// Invalid cascades keep their bit; they are never drawn.
void CullShadowCastersPerCascade(ShadowCasterRecord* casters, int casterCount, const ShadowCascadeInfo* cascades,
                                 int cascadeCount, const Matrix4x4f& lightLocalToWorld, const Vector3f& lightForward,
                                 const ShadowCullData& shadow);
