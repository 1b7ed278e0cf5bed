#pragma once
#include <cstdint>

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Ray.h"

// Ray, segment and triangle intersections and convex polygon clipping.

// t is written whenever the ray is not parallel to the plane; the result is whether it is ahead.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
// Both faces count; a hit on an edge counts.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Keeps the part of the convex polygon on the plane's inner side, starting from the end point of
// the first edge. Every crossing point is also appended to newPoints (newPointCount counts them);
// the caller sizes outPoints for count + 1 points and newPoints for what it may collect.
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPoints, uint8_t& newPointCount, Vector3f* newPoints);
