#include "Kits/PhysicsKit/SceneSimulation.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/ContactMaterials.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit::detail
{
namespace
{
// The broadphase offers every overlapping pair of objects again each step one of them moves. A
// pair it keeps already was let through (changed filtering takes the objects' pairs away): it is
// looked up once, not once to filter and again to add. The pair tracker hears of every pair
// dropped.
struct KeptPairCache : btHashedOverlappingPairCache
{
    explicit KeptPairCache(PairTracker& pairs) : m_Pairs(&pairs) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override
    {
        if (btBroadphasePair* kept = findPair(proxy0, proxy1))
            return kept;
        // The filter asked on the way in need not look the pair up again.
        m_Missed[0] = proxy0;
        m_Missed[1] = proxy1;
        btBroadphasePair* added = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
        m_Missed[0] = m_Missed[1] = nullptr;
        return added;
    }
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override
    {
        m_Pairs->objectsParted(*static_cast<btCollisionObject*>(proxy0->m_clientObject),
                               *static_cast<btCollisionObject*>(proxy1->m_clientObject));
        return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    }
    // Whether the cache holds the pair: known without a lookup while it adds a pair it missed.
    bool holds(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
    {
        if (proxy0 == m_Missed[0] && proxy1 == m_Missed[1])
            return false;
        return findPair(proxy0, proxy1) != nullptr;
    }
    PairTracker* m_Pairs;
    btBroadphaseProxy* m_Missed[2] = {nullptr, nullptr};
};

// Asked before a pair of objects is kept (by whoever asks the cache: a pair it holds already
// passes).
struct OverlapFilter : btOverlapFilterCallback
{
    OverlapFilter(SceneSimulation& simulation, KeptPairCache& cache) : m_Simulation(&simulation), m_Cache(&cache) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        if (m_Cache->holds(proxy0, proxy1))
            return true;
        return m_Simulation->objectsMayInteract(*static_cast<btCollisionObject*>(proxy0->m_clientObject),
                                                *static_cast<btCollisionObject*>(proxy1->m_clientObject));
    }
    SceneSimulation* m_Simulation;
    KeptPairCache* m_Cache;
};

bool TakesPart(const PxShape& shape)
{
    return shape.isSimulation() || shape.isTrigger();
}

// The narrowphase asks before it collides a compound's child with a shape of the other object.
bool ChildShapesMayCollide(const btCollisionShape* child0, const btCollisionShape* child1)
{
    PxShape* shape0 = KitShapeOf(child0);
    PxShape* shape1 = KitShapeOf(child1);
    if (shape0 == nullptr || shape1 == nullptr || !TakesPart(*shape0) || !TakesPart(*shape1))
        return false;
    if (shape0->isTrigger() && shape1->isTrigger())
        return false;
    PxScene* scene = shape0->getActor()->getScene();
    return scene != nullptr && scene->getSimulation().getPairs().wantsContact(*shape0, *shape1);
}
} // namespace

SceneSimulation::SceneSimulation(PxScene& scene, const PxSceneDesc& desc)
    : m_Scene(&scene), m_Pairs(scene), m_StepTask(*this)
{
    m_Configuration = New<btDefaultCollisionConfiguration>();
    m_Dispatcher = m_Configuration ? New<btCollisionDispatcher>(m_Configuration) : nullptr;
    KeptPairCache* pairCache = New<KeptPairCache>(m_Pairs);
    m_PairCache = pairCache;
    m_Broadphase = m_PairCache ? New<btDbvtBroadphase>(m_PairCache) : nullptr;
    m_Solver = New<btSequentialImpulseConstraintSolver>();
    m_OverlapFilter = pairCache ? New<OverlapFilter>(*this, *pairCache) : nullptr;
    if (!m_Dispatcher || !m_Broadphase || !m_Solver || !m_OverlapFilter)
        return;
    m_World = New<btDiscreteDynamicsWorld>(m_Dispatcher, m_Broadphase, m_Solver, m_Configuration);
    if (m_World == nullptr)
        return;
    m_World->getPairCache()->setOverlapFilterCallback(m_OverlapFilter);
    m_World->setGravity(btVector3(0, 0, 0));
    // Restitution is decided per contact against the scene's bounce threshold, and overlaps are
    // pushed apart by position alone, so that resolving them gives no body speed.
    m_World->getSolverInfo().m_restitutionVelocityThreshold = 0;
    m_World->getSolverInfo().m_splitImpulse = 1;
    m_World->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;

    // The library's hooks are process-wide; every scene installs the same.
    gCompoundChildShapePairCallback = ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = ChildShapesMayCollide;
    gContactAddedCallback = ApplyContactMaterials;
    // A body at rest sleeps once its wake counter has run down.
    gDeactivationTime = desc.wakeCounterResetValue;
}

SceneSimulation::~SceneSimulation()
{
    Delete(m_World);
    Delete(m_OverlapFilter);
    Delete(m_Solver);
    Delete(m_Broadphase);
    Delete(m_PairCache);
    Delete(m_Dispatcher);
    Delete(m_Configuration);
}

void SceneSimulation::addObject(btCollisionObject& object)
{
    if (TriggerShapeOf(object) != nullptr)
        ++m_TriggerObjects;
    if (btRigidBody* body = btRigidBody::upcast(&object))
        m_World->addRigidBody(body);
    else
        m_World->addCollisionObject(&object);
}

void SceneSimulation::removeObject(btCollisionObject& object)
{
    if (TriggerShapeOf(object) != nullptr)
        --m_TriggerObjects;
    if (btRigidBody* body = btRigidBody::upcast(&object))
        m_World->removeRigidBody(body);
    else
        m_World->removeCollisionObject(&object);
}

void SceneSimulation::refreshObject(btCollisionObject& object)
{
    if (object.getBroadphaseHandle() != nullptr)
        m_World->refreshBroadphaseProxy(&object);
}

void SceneSimulation::refilterShape(PxShape& shape)
{
    m_Pairs.refilterShape(shape);
    refreshObject(*shape.getCollisionObject());
    m_Pairs.wakeTouching(shape);
}

bool SceneSimulation::objectsMayInteract(const btCollisionObject& a, const btCollisionObject& b)
{
    PxRigidActor* actorA = ActorOf(a);
    PxRigidActor* actorB = ActorOf(b);
    if (actorA == nullptr || actorB == nullptr || actorA == actorB)
        return false;
    PxShape* triggerA = TriggerShapeOf(a);
    PxShape* triggerB = TriggerShapeOf(b);
    if (triggerA != nullptr && triggerB != nullptr)
        return false;
    // Triggers report whatever moves into them; solid shapes need a simulated body between them.
    if (triggerA != nullptr || triggerB != nullptr)
    {
        if (actorA->getType() == PxActorType::eRIGID_STATIC && actorB->getType() == PxActorType::eRIGID_STATIC)
            return false;
    }
    else if (!actorA->isSimulated() && !actorB->isSimulated())
    {
        return false;
    }
    PxShape* const* shapesA = triggerA ? &triggerA : actorA->getBodyShapes().data();
    const size_t countA = triggerA ? 1 : actorA->getBodyShapes().size();
    PxShape* const* shapesB = triggerB ? &triggerB : actorB->getBodyShapes().data();
    const size_t countB = triggerB ? 1 : actorB->getBodyShapes().size();
    for (size_t i = 0; i < countA; ++i)
    {
        for (size_t j = 0; j < countB; ++j)
        {
            if (TakesPart(*shapesA[i]) && TakesPart(*shapesB[j]) && m_Pairs.wantsContact(*shapesA[i], *shapesB[j]))
                return true;
        }
    }
    return false;
}

void SceneSimulation::startStep(PxReal elapsedTime, PxBaseTask* completionTask)
{
    m_StepTime = elapsedTime;
    m_KinematicEnds.clear();
    const bool ccdScene = (m_Scene->getFlags() & PxSceneFlag::eENABLE_CCD) != 0;
    int iterations = 1;
    for (PxRigidActor* actor : m_Scene->getActorList())
    {
        if (actor->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        auto* dynamic = static_cast<PxRigidDynamic*>(actor);
        btRigidBody& body = *dynamic->getBody();
        dynamic->recordStepStartVelocity();
        PxU32 positionIterations, velocityIterations;
        dynamic->getSolverIterationCounts(positionIterations, velocityIterations);
        iterations = std::max(iterations, int(positionIterations));

        if (dynamic->isKinematic())
        {
            // The body is put on its target for the step and moves there from its last pose:
            // the library takes that motion as its velocity, so it pushes what it meets. Without
            // a target it stands still.
            PxTransform target;
            btTransform to = body.getWorldTransform();
            if (dynamic->getKinematicTarget(target) && elapsedTime > 0)
            {
                to = ToBullet(target * dynamic->getCMassLocalPose());
                dynamic->clearKinematicTarget();
                body.activate(true);
            }
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setWorldTransform(to);
            m_KinematicEnds.push_back({dynamic, FromBullet(to)});
            continue;
        }
        // No damping divides by 1, which changes nothing.
        if (body.isActive() && elapsedTime > 0)
        {
            if (dynamic->getLinearDamping() != 0)
                body.setLinearVelocity(body.getLinearVelocity() / (1 + elapsedTime * dynamic->getLinearDamping()));
            if (dynamic->getAngularDamping() != 0)
                body.setAngularVelocity(body.getAngularVelocity() / (1 + elapsedTime * dynamic->getAngularDamping()));
        }
        // Continuous detection sweeps a sphere inside the body whenever it moves further than
        // that sphere's radius in one step.
        btScalar radius = 0;
        if (ccdScene && (dynamic->getRigidBodyFlags() & PxRigidBodyFlag::eENABLE_CCD) &&
            !dynamic->getBodyShapes().empty())
        {
            btVector3 low, high;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 size = high - low;
            radius = 0.5f * std::min({size.x(), size.y(), size.z()});
        }
        body.setCcdMotionThreshold(radius);
        body.setCcdSweptSphereRadius(radius);
    }
    m_World->getSolverInfo().m_numIterations = iterations;

    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        m_StepRunning = true;
    }
    m_StepTask.setContinuation(*m_Scene->getTaskManager(), completionTask);
    m_StepTask.removeReference();
}

void SceneSimulation::StepTask::run()
{
    m_Owner->step();
}

void SceneSimulation::StepTask::release()
{
    // The step is over before its continuation hears of it: the thread the continuation wakes
    // then fetches at once, where it found the step still running, slept on the step's lock and
    // was woken twice more. The continuation is read first: once the step is over the next one
    // may set its own.
    PxBaseTask* continuation = mCont;
    m_Owner->finishStep();
    releaseContinuation(continuation);
}

void SceneSimulation::step()
{
    m_Pairs.beginStep();
    if (m_StepTime > 0)
        m_World->stepSimulation(m_StepTime, 0, m_StepTime);
    for (const auto& [actor, pose] : m_KinematicEnds)
        actor->getBody()->setWorldTransform(ToBullet(pose));
    // Trigger objects follow their actors; without any, the walk over every actor is skipped.
    if (m_TriggerObjects != 0)
    {
        for (PxRigidActor* actor : m_Scene->getActorList())
        {
            if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
                actor->placeTriggerObjects();
        }
    }
    m_Pairs.update(*m_Dispatcher, *m_World->getPairCache());
    m_Scene->stepCloths(m_StepTime);
}

void SceneSimulation::finishStep()
{
    std::lock_guard<std::mutex> lock(m_StepMutex);
    m_StepRunning = false;
    m_StepDone.notify_all();
}

bool SceneSimulation::isStepDone()
{
    std::lock_guard<std::mutex> lock(m_StepMutex);
    return !m_StepRunning;
}

void SceneSimulation::waitForStep()
{
    std::unique_lock<std::mutex> lock(m_StepMutex);
    m_StepDone.wait(lock, [this] { return !m_StepRunning; });
}
} // namespace physkit::detail
