#include "Runtime/Physics/ControllerCallbacks.h"

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
struct ControllerCallbacks
{
    ControllerHitReport hitReport;
    ControllerFilterCallback controllerFilter;
};
ControllerCallbacks* g_ControllerCallbacks = nullptr;

CharacterController* ComponentOf(const physkit::PxController& controller)
{
    return static_cast<CharacterController*>(controller.getUserData());
}

physkit::PxFilterData QueryDataOf(const physkit::PxController& controller)
{
    physkit::PxShape* shape = nullptr;
    controller.getActor()->getShapes(&shape, 1);
    return shape != nullptr ? shape->getQueryFilterData() : physkit::PxFilterData();
}

int LayerByte(const physkit::PxFilterData& data)
{
    return int(data.word0 & kFilterLayerMask);
}

bool IgnoresPair(const physkit::PxFilterData& a, const physkit::PxFilterData& b)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return (manager != nullptr && manager->GetIgnoreCollision(LayerByte(a), LayerByte(b))) ||
           PhysicsManager::GetIgnoreCollisionPair(a, b);
}
} // namespace

void CreateControllerCallbacks()
{
    if (g_ControllerCallbacks == nullptr)
        g_ControllerCallbacks = NewObjectWithLabel<ControllerCallbacks>(kMemPhysics);
}

void DestroyControllerCallbacks()
{
    DeleteObjectWithLabel(g_ControllerCallbacks, kMemPhysics);
    g_ControllerCallbacks = nullptr;
}

ControllerHitReport& GetControllerHitReport()
{
    CreateControllerCallbacks();
    return g_ControllerCallbacks->hitReport;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    CreateControllerCallbacks();
    return g_ControllerCallbacks->controllerFilter;
}

ControllerHitReport::ControllerHitReport() : m_Hits(kMemPhysics) {}

void ControllerHitReport::onShapeHit(const physkit::PxControllerShapeHit& hit)
{
    Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const physkit::PxControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? ComponentOf(*hit.other) : nullptr);
}

void ControllerHitReport::onObstacleHit(const physkit::PxControllerObstacleHit&) {}

void ControllerHitReport::Record(const physkit::PxControllerHit& hit, Collider* collider)
{
    CharacterController* mover = hit.controller != nullptr ? ComponentOf(*hit.controller) : nullptr;
    if (mover == nullptr || mover->GetGameObjectPtr() == nullptr ||
        !mover->GetGameObject().WillHandleMessage(kControllerColliderHit))
        return;
    const Vector3f point(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
    m_Hits.push_back(ControllerHitRecord{collider, point, FromPx(hit.worldNormal), FromPx(hit.dir), hit.length});
}

void ControllerHitReport::TakeHits(dynamic_array<ControllerHitRecord>& out)
{
    out.clear();
    out.swap(m_Hits);
}

bool ControllerFilterCallback::filter(const physkit::PxController& a, const physkit::PxController& b)
{
    CharacterController* first = ComponentOf(a);
    CharacterController* second = ComponentOf(b);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (first == nullptr || second == nullptr || manager == nullptr)
        return true;
    const int layerA = first->GetGameObject().GetLayer();
    const int layerB = second->GetGameObject().GetLayer();
    if ((manager->GetLayerCollisionMask(layerA) & (1u << layerB)) == 0)
        return false;
    return !IgnoresPair(QueryDataOf(a), QueryDataOf(b));
}

physkit::PxQueryHitType::Enum ControllerContactFilter::preFilter(const physkit::PxFilterData& filterData,
                                                                 const physkit::PxShape* shape,
                                                                 const physkit::PxRigidActor*, physkit::PxHitFlags&)
{
    using physkit::PxQueryHitType;
    if (shape == m_OwnShape)
        return PxQueryHitType::eNONE;
    if (shape == nullptr)
        return PxQueryHitType::eBLOCK;
    if (IgnoresPair(filterData, shape->getQueryFilterData()))
        return PxQueryHitType::eNONE;
    const Collider* collider = static_cast<const Collider*>(shape->userData);
    if (collider != nullptr && collider->GetGameObjectPtr() != nullptr && m_Owner->GetGameObjectPtr() != nullptr)
    {
        const Transform* own = static_cast<const Transform*>(m_Owner->GetGameObject().QueryTransform());
        for (const Transform* t = static_cast<const Transform*>(collider->GetGameObject().QueryTransform()); t != nullptr;
             t = t->GetParent())
            if (t == own)
                return PxQueryHitType::eNONE;
    }
    return PxQueryHitType::eBLOCK;
}

physkit::PxQueryHitType::Enum ControllerContactFilter::postFilter(const physkit::PxFilterData&, const physkit::PxQueryHit&)
{
    return physkit::PxQueryHitType::eBLOCK;
}
