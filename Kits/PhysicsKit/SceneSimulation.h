#pragma once
#include <condition_variable>
#include <mutex>

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PairTracker.h"
#include "Kits/PhysicsKit/PxTask.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btHashedOverlappingPairCache;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace physkit
{
class PxRigidActor;
class PxScene;
class PxSceneDesc;
} // namespace physkit

namespace physkit::detail
{
// One scene's world in the simulation library and the step that runs it as a task.
class SceneSimulation
{
public:
    SceneSimulation(PxScene& scene, const PxSceneDesc& desc);
    ~SceneSimulation();
    SceneSimulation(const SceneSimulation&) = delete;
    SceneSimulation& operator=(const SceneSimulation&) = delete;
    bool isValid() const { return m_World != nullptr; }

    btDiscreteDynamicsWorld& getWorld() const { return *m_World; }
    PairTracker& getPairs() { return m_Pairs; }

    void addObject(btCollisionObject& object);
    void removeObject(btCollisionObject& object);
    // The object's pairs are looked for again (its shapes or their filtering changed).
    void refreshObject(btCollisionObject& object);
    // The shape's filter data changed: its pairs are asked again, pairs its object was refused
    // are looked for again, and what touches it is woken so that its contacts are found again.
    void refilterShape(PxShape& shape);

    // Readies the bodies (kinematic targets, damping, continuous detection, solver iterations)
    // and hands the step to the dispatcher.
    void startStep(PxReal elapsedTime, PxBaseTask* completionTask);
    bool isStepDone();
    void waitForStep();

    // Whether two collision objects can meet at all (the broadphase asks).
    bool objectsMayInteract(const btCollisionObject& a, const btCollisionObject& b);

private:
    class StepTask : public PxLightCpuTask
    {
    public:
        explicit StepTask(SceneSimulation& owner) : m_Owner(&owner) {}
        void run() override;
        const char* getName() const override { return "Scene Step"; }
        void release() override;

    private:
        SceneSimulation* m_Owner;
    };

    void step();
    void finishStep();

    PxScene* m_Scene;
    btCollisionConfiguration* m_Configuration = nullptr;
    btCollisionDispatcher* m_Dispatcher = nullptr;
    btHashedOverlappingPairCache* m_PairCache = nullptr;
    btBroadphaseInterface* m_Broadphase = nullptr;
    btSequentialImpulseConstraintSolver* m_Solver = nullptr;
    btDiscreteDynamicsWorld* m_World = nullptr;
    btOverlapFilterCallback* m_OverlapFilter = nullptr;
    PairTracker m_Pairs;
    // The trigger shapes' own objects in the world.
    int m_TriggerObjects = 0;
    StepTask m_StepTask;
    PxReal m_StepTime = 0;
    // Kinematic bodies end the step where their targets put them.
    Vector<std::pair<PxRigidActor*, PxTransform>> m_KinematicEnds;
    std::mutex m_StepMutex;
    std::condition_variable m_StepDone;
    bool m_StepRunning = false;
};
} // namespace physkit::detail
