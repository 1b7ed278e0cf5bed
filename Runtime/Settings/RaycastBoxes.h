#pragma once
#include <cstddef>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"

// The box arithmetic behind the raycast service's batch queries.

// A box as its minimum and maximum corners, as the raycast entries carry it.
struct RaycastMinMaxBox
{
    Vector3f min;
    Vector3f max;
};

// The smallest box holding every entry's box; with no entries the empty box (+infinity minimum,
// -infinity maximum), which any encapsulation replaces.
RaycastMinMaxBox RaycastBoundsOfEntries(const RaycastMinMaxBox* entries, size_t count);

// True when entry overlaps at least one of boxes; boxes that touch count.
bool RaycastBoxOverlapsAny(const RaycastMinMaxBox& entry, const AABB* boxes, size_t count);
