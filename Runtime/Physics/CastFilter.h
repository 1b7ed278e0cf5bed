#pragma once
#include <cstdint>

#include "Kits/PhysicsKit/PxQuery.h"

// The rules every physics query applies to a candidate shape: its layer in the mask, triggers
// only when asked, no shape of a body that does not detect collisions, none the query ignores.
// Holds no state that a query changes, so worker jobs may each use their own.
class CastFilter : public physkit::PxQueryFilterCallback
{
public:
    CastFilter(physkit::PxQueryHitType::Enum hitType, uint32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    // Query-trigger interaction 0 follows the physics setting, 1 ignores triggers, 2 hits them.
    static bool HitsTriggers(int queryTriggerInteraction);

    physkit::PxQueryHitType::Enum preFilter(const physkit::PxFilterData& filterData, const physkit::PxShape* shape,
                                            const physkit::PxRigidActor* actor, physkit::PxHitFlags& flags) override;
    // A ray that starts inside a shape does not report it.
    physkit::PxQueryHitType::Enum postFilter(const physkit::PxFilterData& filterData,
                                             const physkit::PxQueryHit& hit) override;

private:
    physkit::PxQueryHitType::Enum m_HitType;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};
