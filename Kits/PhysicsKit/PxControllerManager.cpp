#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxController.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit
{
PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    void* block = detail::Allocate(sizeof(PxControllerManager), "PxControllerManager", __FILE__, __LINE__);
    return block != nullptr ? new (block) PxControllerManager(scene) : nullptr;
}

void PxControllerManager::release()
{
    while (!m_Contexts.empty())
        m_Contexts.back()->release();
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
    if (m_Listening)
        m_Scene->getPhysics().unregisterDeletionListener(m_Listener);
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

bool PxControllerManager::ownsController(const PxController* controller) const
{
    return std::find(m_Controllers.begin(), m_Controllers.end(), controller) != m_Controllers.end();
}

void PxControllerManager::forgetController(PxController& controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), &controller), m_Controllers.end());
}

void PxControllerManager::listenForReleases()
{
    if (!m_Listening)
        m_Listening = m_Scene->getPhysics().registerDeletionListener(m_Listener, PxDeletionEventFlag::eUSER_RELEASE);
}

void PxControllerManager::ReleaseListener::onRelease(const void* observed, void*, PxDeletionEventFlag::Enum)
{
    // A controller's own actor goes with it: nothing of its own to forget.
    for (PxController* controller : m_Manager.m_Controllers)
        controller->forgetReleased(observed);
}

PxObstacleContext* PxControllerManager::createObstacleContext()
{
    void* block = detail::Allocate(sizeof(PxObstacleContext), "PxObstacleContext", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* context = new (block) PxObstacleContext(*this);
    m_Contexts.push_back(context);
    return context;
}

void PxControllerManager::forgetObstacleContext(PxObstacleContext& context)
{
    m_Contexts.erase(std::remove(m_Contexts.begin(), m_Contexts.end(), &context), m_Contexts.end());
}

void PxControllerManager::obstacleRemoved(const PxObstacleContext& context, ObstacleHandle handle)
{
    for (PxController* controller : m_Controllers)
        controller->forgetObstacle(context, handle);
}

void PxObstacleContext::release()
{
    for (const Entry& entry : m_Entries)
        m_Manager->obstacleRemoved(*this, entry.handle);
    m_Entries.clear();
    m_Manager->forgetObstacleContext(*this);
    detail::Delete(this);
}

bool PxObstacleContext::isValidObstacle(const PxObstacle& obstacle)
{
    if (!obstacle.mPos.isFinite() || !obstacle.mRot.isUnit())
        return false;
    const auto finiteNonNegative = [](PxReal value) { return std::isfinite(value) && value >= 0; };
    if (obstacle.getType() == PxGeometryType::eBOX)
    {
        const PxVec3& half = static_cast<const PxBoxObstacle&>(obstacle).mHalfExtents;
        return finiteNonNegative(half.x) && finiteNonNegative(half.y) && finiteNonNegative(half.z) &&
               half.x + half.y + half.z > 0;
    }
    if (obstacle.getType() == PxGeometryType::eCAPSULE)
    {
        const auto& capsule = static_cast<const PxCapsuleObstacle&>(obstacle);
        return finiteNonNegative(capsule.mHalfHeight) && std::isfinite(capsule.mRadius) && capsule.mRadius > 0;
    }
    return false;
}

ObstacleHandle PxObstacleContext::addObstacle(const PxObstacle& obstacle)
{
    if (!isValidObstacle(obstacle))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxObstacleContext::addObstacle: invalid obstacle");
        return INVALID_OBSTACLE_HANDLE;
    }
    Entry entry;
    entry.handle = m_NextHandle++;
    // Handles are not reused until the count wraps; the invalid one is never given.
    if (m_NextHandle == INVALID_OBSTACLE_HANDLE)
        m_NextHandle = 0;
    entry.type = obstacle.getType();
    if (entry.type == PxGeometryType::eBOX)
        entry.box = static_cast<const PxBoxObstacle&>(obstacle);
    else
        entry.capsule = static_cast<const PxCapsuleObstacle&>(obstacle);
    m_Entries.push_back(entry);
    return entry.handle;
}

PxObstacleContext::Entry* PxObstacleContext::find(ObstacleHandle handle)
{
    for (Entry& entry : m_Entries)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

bool PxObstacleContext::removeObstacle(ObstacleHandle handle)
{
    Entry* entry = find(handle);
    if (entry == nullptr)
        return false;
    m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
    m_Manager->obstacleRemoved(*this, handle);
    return true;
}

bool PxObstacleContext::updateObstacle(ObstacleHandle handle, const PxObstacle& obstacle)
{
    Entry* entry = find(handle);
    if (entry == nullptr || entry->type != obstacle.getType() || !isValidObstacle(obstacle))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxObstacleContext::updateObstacle: no such obstacle of that type");
        return false;
    }
    if (entry->type == PxGeometryType::eBOX)
        entry->box = static_cast<const PxBoxObstacle&>(obstacle);
    else
        entry->capsule = static_cast<const PxCapsuleObstacle&>(obstacle);
    return true;
}

const PxObstacle* PxObstacleContext::getObstacle(PxU32 index) const
{
    return index < m_Entries.size() ? &m_Entries[index].get() : nullptr;
}

ObstacleHandle PxObstacleContext::getHandle(PxU32 index) const
{
    return index < m_Entries.size() ? m_Entries[index].handle : INVALID_OBSTACLE_HANDLE;
}

const PxObstacle* PxObstacleContext::getObstacleByHandle(ObstacleHandle handle) const
{
    for (const Entry& entry : m_Entries)
        if (entry.handle == handle)
            return &entry.get();
    return nullptr;
}
} // namespace physkit
