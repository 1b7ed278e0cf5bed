#include "Runtime/Settings/RaycastBoxes.h"

#include <limits>

RaycastMinMaxBox RaycastBoundsOfEntries(const RaycastMinMaxBox* entries, size_t count)
{
    const float infinity = std::numeric_limits<float>::infinity();
    RaycastMinMaxBox bounds = {Vector3f(infinity, infinity, infinity), Vector3f(-infinity, -infinity, -infinity)};
    for (size_t i = 0; i < count; ++i)
    {
        bounds.min = Min(bounds.min, entries[i].min);
        bounds.max = Max(bounds.max, entries[i].max);
    }
    return bounds;
}

bool RaycastBoxOverlapsAny(const RaycastMinMaxBox& entry, const AABB* boxes, size_t count)
{
    const AABB box = AABB::FromMinMax(entry.min, entry.max);
    for (size_t i = 0; i < count; ++i)
        if (AABBOverlaps(box, boxes[i]))
            return true;
    return false;
}
