#include "Runtime/Physics/PhysicsFilterShader.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ColliderHandles.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsManager.h"

physkit::PxFilterFlags PhysicsFilterShader(physkit::PxFilterObjectAttributes attributesA,
                                           physkit::PxFilterData filterDataA,
                                           physkit::PxFilterObjectAttributes attributesB,
                                           physkit::PxFilterData filterDataB, physkit::PxPairFlags& pairFlags,
                                           const void*, physkit::PxU32)
{
    using physkit::PxPairFlag;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (((filterDataA.word2 | filterDataB.word2) & kFilterCollisionsDisabled) != 0 ||
        (manager != nullptr && manager->GetIgnoreCollision(int(filterDataA.word0 & kFilterLayerMask),
                                                           int(filterDataB.word0 & kFilterLayerMask))) ||
        PhysicsManager::GetIgnoreCollisionPair(filterDataA, filterDataB))
        return physkit::PxFilterFlag::eSUPPRESS;

    physkit::PxU32 flags = (filterDataA.word0 | filterDataB.word0) >> kFilterReportShift;
    if (physkit::PxFilterObjectIsTrigger(attributesA) || physkit::PxFilterObjectIsTrigger(attributesB))
    {
        // A trigger only reports: continuous detection would resolve its contacts and push.
        pairFlags = physkit::PxPairFlags(flags | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST);
        return physkit::PxFilterFlag::eDEFAULT;
    }
    flags |= PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;

    // Continuous detection against static actors (4) meets a static side (1), against dynamic
    // actors (8) a dynamic side (2).
    const physkit::PxU32 sweeps =
        ((filterDataB.word2 & (filterDataA.word2 >> 2)) | (filterDataA.word2 & (filterDataB.word2 >> 2))) & 0x3FF3;
    if (sweeps != 0)
        flags |= PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_CCD_CONTACT;
    pairFlags = physkit::PxPairFlags(flags);
    return physkit::PxFilterFlag::eDEFAULT;
}

bool PhysicsManager::GetIgnoreCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

bool PhysicsManager::GetIgnoreCollisionPair(const physkit::PxFilterData& a, const physkit::PxFilterData& b)
{
    const Collider* colliderA = ColliderHandles::Find(a.word1);
    const Collider* colliderB = ColliderHandles::Find(b.word1);
    return colliderA != nullptr && colliderB != nullptr && colliderA->IgnoresCollider(*colliderB);
}
