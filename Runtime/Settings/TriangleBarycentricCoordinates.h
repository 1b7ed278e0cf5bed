#pragma once
#include "Runtime/Math/Vector3f.h"

// The weights of a, b and c (summing to 1) for point p, projected onto the triangle's plane
// along the axis the triangle faces most. A triangle without area has no such weights: it gets
// equal weights, so callers always receive finite values.
Vector3f TriangleBarycentricCoordinates(const Vector3f& a, const Vector3f& b, const Vector3f& c,
                                        const Vector3f& p);
