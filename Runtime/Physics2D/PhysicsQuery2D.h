#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class Collider2D;

// Queries of the 2D world. Each filters by a layer mask, by a depth range on the collider's world
// z (infinite bounds become the float limits, reversed bounds are swapped) and by the settings'
// trigger switch. An infinite distance reaches 100000 and reports fractions as distances.
class PhysicsQuery2D
{
public:
    // Every collider along the ray once, at its nearest crossing, by fraction; colliders holding
    // the origin first (fraction 0) when `startInside` or the settings allow it.
    static int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask,
                       float minDepth, float maxDepth, bool startInside, RaycastHit2D* results, int maxCount);
    // The circle swept along the path: every collider it meets once, at its first impact, by fraction.
    static int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                          uint32_t layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maxCount);
    // The colliders holding the point, nearest z first.
    static int OverlapPoint(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth,
                            dynamic_array<Collider2D*>& results);
    // The 3D ray against the colliders, each in the plane of its world z, in the order the ray
    // meets those planes.
    static int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                  uint32_t layerMask, dynamic_array<RaycastHit2D>& results);

    // How far an infinite query reaches.
    static constexpr float kInfiniteDistance = 100000.0f;
};
