#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxMeshes.h"

// Hulls through the simulation library's hull computer.
namespace physkit::detail
{
// The corners of the points' hull, at most `limit` of them: a larger hull is thinned to the corners
// furthest apart and then grown about its centre until it holds every point again. False for
// points without volume.
bool ComputeHull(const Vector<PxVec3>& points, PxU32 limit, Vector<PxVec3>& corners);
// The outward face planes of the hull of the corners; false when they enclose no volume.
bool HullPolygons(const Vector<PxVec3>& corners, Vector<PxHullPolygon>& polygons);
} // namespace physkit::detail
