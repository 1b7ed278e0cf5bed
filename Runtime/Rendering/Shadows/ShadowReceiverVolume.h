#pragma once
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3f.h"

class Camera;
class Shader;
struct SceneCullingParameters;

// What all shadow code of one camera's cull shares: the camera's matrices, its frustum cut at the
// shadow distance and the stable-fit culling sphere. Shadow-caster culling fills it.
struct ShadowCullData
{
    enum
    {
        kShadowPlaneCount = 6,
        kFarShadowPlane = 5
    };
    const Camera* camera = nullptr;
    Matrix4x4f inverseCullingViewProjection;
    Matrix4x4f cullingViewProjection;
    Matrix4x4f cameraViewProjection;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 0);
    float targetSize[2] = {0, 0};
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    float forwardOffset = 0.0f;
    // Near at the camera's near clip plane, far at its far clip plane.
    Plane frustumPlanes[kShadowPlaneCount];
    // The sixth is the far plane at the shadow distance.
    Plane shadowCullPlanes[kShadowPlaneCount];
    Vector3f shadowCullCenter = Vector3f(0, 0, 0);
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    bool useSphereCulling = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTag = -1;
};

// Whether a world box can receive shadows in the camera's view: against the far shadow plane, or
// with sphere culling against the culling sphere.
bool IsInShadowReceiverVolume(const ShadowCullData& data, const AABB& box);
// True at once when the box centre lies strictly inside the sphere, else the box-against-sphere
// test.
bool BoxIntersectsShadowSphere(const AABB& box, const Vector3f& center, float radius);
