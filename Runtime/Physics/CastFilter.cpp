#include "Runtime/Physics/CastFilter.h"

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

bool CastFilter::HitsTriggers(int queryTriggerInteraction)
{
    if (queryTriggerInteraction == 2)
        return true;
    if (queryTriggerInteraction == 1)
        return false;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

physkit::PxQueryHitType::Enum CastFilter::preFilter(const physkit::PxFilterData& filterData,
                                                    const physkit::PxShape* shape, const physkit::PxRigidActor* actor,
                                                    physkit::PxHitFlags&)
{
    if (shape->isTrigger() && !m_HitTriggers)
        return physkit::PxQueryHitType::eNONE;
    const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData);
    if (body != nullptr && !body->GetDetectCollisions())
        return physkit::PxQueryHitType::eNONE;
    const physkit::PxFilterData shapeData = shape->getQueryFilterData();
    if (PhysicsManager::GetIgnoreCollisionPair(filterData, shapeData))
        return physkit::PxQueryHitType::eNONE;
    const uint32_t layer = shapeData.word0 & kFilterLayerMask;
    return layer < 32 && (m_LayerMask & (1u << layer)) != 0 ? m_HitType : physkit::PxQueryHitType::eNONE;
}

physkit::PxQueryHitType::Enum CastFilter::postFilter(const physkit::PxFilterData&, const physkit::PxQueryHit& hit)
{
    return static_cast<const physkit::PxLocationHit&>(hit).distance == 0.0f ? physkit::PxQueryHitType::eNONE
                                                                            : m_HitType;
}
