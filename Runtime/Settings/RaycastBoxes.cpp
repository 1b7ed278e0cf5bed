#include "Runtime/Settings/RaycastBoxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

RaycastMinMaxBox RaycastBoundsOfEntries(const RaycastMinMaxBox* entries, size_t count)
{
    const float infinity = std::numeric_limits<float>::infinity();
    RaycastMinMaxBox bounds = {{infinity, infinity, infinity}, {-infinity, -infinity, -infinity}};
    for (size_t i = 0; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            bounds.min[axis] = std::min(bounds.min[axis], entries[i].min[axis]);
            bounds.max[axis] = std::max(bounds.max[axis], entries[i].max[axis]);
        }
    return bounds;
}

bool RaycastBoxOverlapsAny(const RaycastMinMaxBox& entry, const RaycastCenterExtentBox* boxes, size_t count)
{
    float center[3];
    float extent[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        center[axis] = (entry.min[axis] + entry.max[axis]) * 0.5f;
        extent[axis] = (entry.max[axis] - entry.min[axis]) * 0.5f;
    }
    for (size_t i = 0; i < count; ++i)
    {
        bool overlaps = true;
        for (int axis = 0; axis < 3 && overlaps; ++axis)
            overlaps = std::fabs(center[axis] - boxes[i].center[axis]) <= extent[axis] + boxes[i].extent[axis];
        if (overlaps)
            return true;
    }
    return false;
}
