#pragma once
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

// Writes the indices i in [first, first + count) whose boxes[i] pass the planes (as
// AABBInsidePlanes answers, to the bit) into out[0, count), in order; answers how many. Many boxes
// are tested at once, with no branch per box or plane: which plane rejects a box follows no
// pattern a branch predictor learns. Slots of `out` past the answer may be overwritten.
//
// With a centre limit, a box whose centre's squared distance from `point` (Dot(c - point, c - point))
// is above `maxSquared` fails too (a NaN distance does not): boxes that a distance test would drop
// later are dropped in the same pass, before anyone reads their nodes.
struct BoxCenterLimit
{
    Vector3f point;
    float maxSquared;
};
int CullBoxesByPlanes(const AABB* boxes, int first, int count, const Plane* planes, int planeCount, int* out,
                      const BoxCenterLimit* limit = nullptr);
