#include "Kits/PhysicsKit/PxScene.h"

#include <algorithm>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "Kits/PhysicsKit/PxCloth.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxSimulationEventCallback.h"
#include "Kits/PhysicsKit/SceneSimulation.h"

namespace physkit
{
PxSceneDesc::PxSceneDesc(const PxTolerancesScale& scale) : bounceThresholdVelocity(0.2f * scale.speed)
{
}

bool PxSceneDesc::isValid() const
{
    return gravity.isFinite() && filterShader != nullptr && cpuDispatcher != nullptr &&
           PxIsFinite(bounceThresholdVelocity) && bounceThresholdVelocity >= 0 && PxIsFinite(wakeCounterResetValue) &&
           wakeCounterResetValue > 0;
}

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics), m_TaskManager(*desc.cpuDispatcher), m_EventCallback(desc.simulationEventCallback),
      m_FilterShader(desc.filterShader), m_Flags(desc.flags), m_Gravity(desc.gravity),
      m_BounceThreshold(desc.bounceThresholdVelocity)
{
}

PxScene* PxScene::create(PxPhysics& physics, const PxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxPhysics::createScene: the description needs a filter shader, a CPU dispatcher and finite values");
        return nullptr;
    }
    void* block = detail::Allocate(sizeof(PxScene), "PxScene", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    PxScene* scene = new (block) PxScene(physics, desc);
    scene->m_Simulation = detail::New<detail::SceneSimulation>(*scene, desc);
    if (scene->m_Simulation == nullptr || !scene->m_Simulation->isValid())
    {
        detail::Delete(scene->m_Simulation);
        detail::Delete(scene);
        return nullptr;
    }
    return scene;
}

void PxScene::release()
{
    if (m_Simulating)
        fetchResults(true);
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    while (!m_Cloths.empty())
        removeActor(*m_Cloths.back());
    m_Physics->forgetScene(*this);
    detail::Delete(m_Simulation);
    detail::Delete(this);
}

void PxScene::setGravity(const PxVec3& gravity)
{
    if (!gravity.isFinite())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::setGravity: invalid gravity");
    m_Gravity = gravity;
    for (PxRigidActor* actor : m_Actors)
        actor->gravityChanged();
}

void PxScene::setBounceThresholdVelocity(PxReal velocity)
{
    if (!PxIsFinite(velocity) || velocity < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::setBounceThresholdVelocity: invalid %f", velocity);
    m_BounceThreshold = velocity;
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (m_Simulating)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: not while the scene simulates");
    if (actor.getScene() != nullptr)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: the actor is in a scene already");
    m_Actors.push_back(&actor);
    actor.addToScene(*this);
    staticsChanged();
}

void PxScene::removeActor(PxRigidActor& actor, bool wakeOnLostTouch)
{
    if (m_Simulating)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: not while the scene simulates");
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::removeActor: the actor is not in this scene");
    m_Actors.erase(found);
    actor.removeFromScene(wakeOnLostTouch);
    staticsChanged();
}

void PxScene::addActor(PxCloth& cloth)
{
    if (m_Simulating)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: not while the scene simulates");
    if (cloth.getScene() != nullptr)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: the cloth is in a scene already");
    m_Cloths.push_back(&cloth);
    cloth.setScene(this);
}

void PxScene::removeActor(PxCloth& cloth)
{
    if (m_Simulating)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: not while the scene simulates");
    auto found = std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    if (found == m_Cloths.end())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::removeActor: the cloth is not in this scene");
    m_Cloths.erase(found);
    cloth.setScene(nullptr);
}

PxU32 PxScene::getCloths(PxCloth** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (size_t i = startIndex; i < m_Cloths.size() && written < bufferSize; ++i)
        buffer[written++] = m_Cloths[i];
    return written;
}

void PxScene::stepCloths(PxReal elapsedTime)
{
    for (PxCloth* cloth : m_Cloths)
        cloth->simulate(elapsedTime, m_Gravity);
}

namespace
{
bool OfTypes(const PxRigidActor& actor, PxActorTypeFlags types)
{
    const PxActorTypeFlags type = actor.getType() == PxActorType::eRIGID_DYNAMIC ? PxActorTypeFlag::eRIGID_DYNAMIC
                                                                                 : PxActorTypeFlag::eRIGID_STATIC;
    return (types & type) != 0;
}
} // namespace

PxU32 PxScene::getNbActors(PxActorTypeFlags types) const
{
    const PxU32 cloths = (types & PxActorTypeFlag::eCLOTH) != 0 ? PxU32(m_Cloths.size()) : 0u;
    return cloths + PxU32(std::count_if(m_Actors.begin(), m_Actors.end(),
                                        [types](const PxRigidActor* actor) { return OfTypes(*actor, types); }));
}

PxU32 PxScene::getActors(PxActorTypeFlags types, PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 index = 0, written = 0;
    for (PxRigidActor* actor : m_Actors)
    {
        if (!OfTypes(*actor, types))
            continue;
        if (index++ >= startIndex && written < bufferSize)
            buffer[written++] = actor;
    }
    return written;
}

void PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    if (m_Simulating)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: the last step was not fetched");
    // A bad step length still completes (as a step of no time), so that nobody waits forever.
    if (!PxIsFinite(elapsedTime) || elapsedTime <= 0)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: the elapsed time must be positive, not %f",
                      elapsedTime);
        elapsedTime = 0;
    }
    m_Simulating = true;
    m_Simulation->startStep(elapsedTime, completionTask);
}

bool PxScene::fetchResults(bool block)
{
    if (m_Simulating)
    {
        if (!block && !m_Simulation->isStepDone())
            return false;
        m_Simulation->waitForStep();
        m_Simulating = false;
    }
    m_Simulation->getPairs().deliver(m_EventCallback);
    return true;
}
} // namespace physkit
