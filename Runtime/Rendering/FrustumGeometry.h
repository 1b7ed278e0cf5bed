#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

// Frustum constructions of shadow rendering and light screen bounds. Frustum corners are in face
// order: the near quad (-1,-1), (1,-1), (1,1), (-1,1) in clip-space x and y, then the far quad.

// A corner whose w vanishes comes out as (0, 0, 0).
void ComputeFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f outCorners[8]);
// The part of the frustum between the fractions nearFraction and farFraction of its depth.
void SliceFrustumCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8]);
// A sphere holding the slice, from its corners 0, 3, 5 and 7.
void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points, solved in double precision.
void SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius);

// The slice clipped to the scene box, each remaining point followed by where a ray from it
// against the light direction leaves the box: the volume whose casters can shadow the slice.
void ComputeShadowFocusPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& outPoints);

// Widens bounds by the projected points of every polygon after clipping it by the plane, then
// clamps x and y to [-1, 1] (the screen rectangle a light can touch). The caller starts the bounds.
void ProjectClippedPolygonsBounds(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds);

// The apex then the base corners of a spot light's pyramid of the given range; the base's
// half-size is range / divisor.
void SpotLightPyramidPoints(float range, float divisor, const Matrix4x4f& light, Vector3f outPoints[5]);
