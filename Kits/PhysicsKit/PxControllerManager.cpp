#include <algorithm>

#include "Kits/PhysicsKit/PxController.h"
#include "Kits/PhysicsKit/PxRigidActor.h"

namespace physkit
{
PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    void* block = detail::Allocate(sizeof(PxControllerManager), "PxControllerManager", __FILE__, __LINE__);
    return block != nullptr ? new (block) PxControllerManager(scene) : nullptr;
}

void PxControllerManager::release()
{
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
    detail::Delete(this);
}

PxController* PxControllerManager::createController(const PxControllerDesc& desc)
{
    if (desc.getType() != PxControllerShapeType::eCAPSULE ||
        !static_cast<const PxCapsuleControllerDesc&>(desc).isValid())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxControllerManager::createController: invalid description");
        return nullptr;
    }
    PxController* controller = PxController::create(*this, static_cast<const PxCapsuleControllerDesc&>(desc));
    if (controller != nullptr)
        m_Controllers.push_back(controller);
    return controller;
}

PxController* PxControllerManager::findController(const PxRigidActor& actor) const
{
    for (PxController* controller : m_Controllers)
        if (controller->getActor() == &actor)
            return controller;
    return nullptr;
}

void PxControllerManager::forgetController(PxController& controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), &controller), m_Controllers.end());
}
} // namespace physkit
