#pragma once
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Transform/TransformScaleKind.h"

// Culling tests of boxes and spheres against plane sets. A box passes a plane set unless it lies
// wholly outside one of the planes, so a box that straddles every plane passes.

bool AABBInsidePlanes(const AABB& box, const Plane* planes, int count);
// Plane i is tested when bit 2^i of the mask is set; a mask of 0 passes.
bool AABBInsidePlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Planes grouped four at a time: x of the four, then y, z and d (16 floats a block). A set of n
// planes fills n rounded up to 4 slots; the spare slots repeat the last plane so that they never
// change a result. Returns the slot count.
int PlanesToSoA(const Plane* planes, int count, float* outBlocks);
bool AABBInsidePlanesSoA(const AABB& box, const float* blocks, int count);
bool SphereInsidePlanesSoA(const Sphere& sphere, const float* blocks, int count);

// How far the point lies outside the plane it is least outside of (a positive number), 0 when it
// is outside none.
float PlanesOutsideDistance(const Vector3f& point, const Plane* planes, int count);

bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere);
// The box in the space of the matrix; flags are the matrix's TransformScaleKind bits.
bool SphereIntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& m, uint32_t flags,
                                     const Sphere& sphere);
