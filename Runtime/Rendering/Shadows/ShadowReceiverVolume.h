#pragma once
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3f.h"

// The part of a camera's shadow-culling record that the receiver test reads; shadow-caster
// culling fills it.
struct ShadowCullData
{
    enum
    {
        kShadowPlaneCount = 6,
        kFarShadowPlane = 5
    };
    // The sixth is the far plane at the shadow distance.
    Plane shadowCullPlanes[kShadowPlaneCount];
    Vector3f shadowCullCenter = Vector3f(0, 0, 0);
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    bool useSphereCulling = false;
};

// Whether a world box can receive shadows in the camera's view: against the far shadow plane, or
// with sphere culling against the culling sphere.
bool IsInShadowReceiverVolume(const ShadowCullData& data, const AABB& box);
// True at once when the box centre lies strictly inside the sphere, else the box-against-sphere
// test.
bool BoxIntersectsShadowSphere(const AABB& box, const Vector3f& center, float radius);
