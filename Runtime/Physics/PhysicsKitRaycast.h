#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// The engine's ray-cast service over the physics scene, installed while the kit's class is up.
class PhysicsKitRaycast : public IRaycast
{
public:
    int BatchedRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<BatchedRaycastHit>& hits,
                       uint32_t layerMask, bool includeDynamic, int candidateCapacity, int queryTriggerInteraction,
                       bool acceptStartingHits) const override;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                 RaycastHit& hit) const override;
    void RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                    dynamic_array<RaycastHit>& hits) const override;
    Tovra::GameObject* GetHitGameObject(const RaycastHit& hit) const override;
};
