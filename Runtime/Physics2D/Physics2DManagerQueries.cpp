// The 2D queries the core reaches through the module: the camera's 3D ray test and the particles'
// batch of circle casts.
#include <limits>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"

bool Physics2DManager::Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastHit2D& hit) const
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (PhysicsQuery2D::GetRayIntersection(ray.origin, ray.direction, distance, layerMask, hits) == 0)
        return false;
    hit = hits[0];
    return true;
}

Tovra::GameObject* Physics2DManager::GetRaycastHitGameObject(const RaycastHit2D& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2DBase* body = hit.collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

int Physics2DManager::CircleCastSegments(const dynamic_array<CircleCastSegment2D>& segments, CircleCastHit2D* hits,
                                         uint32_t layerMask, int limit) const
{
    const Physics2DWorld* holder = GetPhysics2DWorld();
    if (holder == nullptr || limit <= 0)
        return 0;
    const float skin = holder->GetSolverSettings().polygonRadius;
    const float infinity = std::numeric_limits<float>::infinity();
    int count = 0;
    for (const CircleCastSegment2D& segment : segments)
    {
        const Vector2f path = segment.end - segment.start;
        RaycastHit2D hit;
        if (PhysicsQuery2D::CircleCast(segment.start, segment.radius, path, Magnitude(path), layerMask, -infinity,
                                       infinity, &hit, 1) == 0)
            continue;
        const Rigidbody2DBase* body = hit.collider->GetAttachedRigidbody(false);
        hits[count++] = CircleCastHit2D{segment.identifier, hit.centroid + hit.normal * skin, segment.z, hit.normal,
                                        0.0f, hit.collider->GetInstanceID(),
                                        body != nullptr ? body->GetInstanceID() : hit.collider->GetInstanceID()};
        // The caller's buffer holds `limit` records.
        if (count == limit)
            break;
    }
    return count;
}
