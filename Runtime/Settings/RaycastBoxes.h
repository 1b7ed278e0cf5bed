#pragma once
#include <cstddef>

// The box arithmetic behind the raycast service's batch queries.

struct RaycastMinMaxBox
{
    float min[3];
    float max[3];
};

struct RaycastCenterExtentBox
{
    float center[3];
    float extent[3];
};

// The smallest box holding every entry's box; with no entries the empty box (+infinity minimum,
// -infinity maximum), which any encapsulation replaces.
RaycastMinMaxBox RaycastBoundsOfEntries(const RaycastMinMaxBox* entries, size_t count);

// True when entry overlaps at least one of boxes; boxes that touch count.
bool RaycastBoxOverlapsAny(const RaycastMinMaxBox& entry, const RaycastCenterExtentBox* boxes, size_t count);
