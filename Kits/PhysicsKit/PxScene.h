#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxQuery.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxTask.h"

namespace physkit
{
class PxBaseTask;
class PxCloth;
class PxCpuDispatcher;
class PxPhysics;
class PxSimulationEventCallback;
struct PxTolerancesScale;

namespace detail
{
class SceneSimulation;
}

struct PxSceneFlag
{
    enum Enum : PxU32
    {
        // Bodies with the continuous-detection flag sweep a sphere along their motion.
        eENABLE_CCD = 1 << 2,
        // Kept for the caller; the solver has no such mode.
        eADAPTIVE_FORCE = 1 << 4,
    };
};
typedef PxU32 PxSceneFlags;

class PxSceneDesc
{
public:
    // Defaults for the scale: bounce threshold 0.2 speed, sleep after 0.4 s of rest.
    explicit PxSceneDesc(const PxTolerancesScale& scale);
    bool isValid() const;

    PxVec3 gravity;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxSimulationFilterShader filterShader = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxSceneFlags flags = 0;
    PxReal bounceThresholdVelocity;
    PxReal wakeCounterResetValue = 0.4f;
};

// The world actors live in. simulate starts one step as a task on the dispatcher and returns;
// fetchResults waits for it and delivers its reports on the calling thread. Between the two,
// nothing in the scene may change.
class PxScene
{
public:
    void release();
    PxPhysics& getPhysics() const { return *m_Physics; }

    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const { return m_Gravity; }
    // Contacts closing slower than this do not bounce.
    void setBounceThresholdVelocity(PxReal velocity);
    PxReal getBounceThresholdVelocity() const { return m_BounceThreshold; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback) { m_EventCallback = callback; }
    PxSimulationEventCallback* getSimulationEventCallback() const { return m_EventCallback; }
    PxSimulationFilterShader getFilterShader() const { return m_FilterShader; }
    PxSceneFlags getFlags() const { return m_Flags; }
    PxCpuDispatcher* getCpuDispatcher() const { return m_TaskManager.getCpuDispatcher(); }
    PxTaskManager* getTaskManager() { return &m_TaskManager; }

    void addActor(PxRigidActor& actor);
    // What touched the actor is told it lost the touch and, when asked, woken.
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    // Cloths step with the scene, after its bodies, under the scene's gravity.
    void addActor(PxCloth& cloth);
    void removeActor(PxCloth& cloth);
    // Cloths count as eCLOTH.
    PxU32 getNbActors(PxActorTypeFlags types) const;
    PxU32 getActors(PxActorTypeFlags types, PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    PxU32 getCloths(PxCloth** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    // Advances the scene by elapsedTime. The completion task (optional) loses one reference
    // when the step is done. Scratch memory is not needed: the kit allocates its own.
    void simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr,
                  PxU32 scratchMemBlockSize = 0, bool controlSimulation = true);
    // Without block, answers false while the step still runs. Answers true and delivers the
    // step's reports once it is done (also when nothing was simulated).
    bool fetchResults(bool block = false);

    // Casts the ray (unit direction) against the query shapes of the actors the filter data's
    // flags name: the closest blocking hit goes to the callback's block, touches nearer than it to
    // its touch buffer. True when anything was hit. Reads only: any number may run at once, on
    // any thread, while nothing changes the scene.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
                 PxHitFlags hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    // The query shapes whose world bounds meet the box's; the same rules otherwise.
    bool overlap(const PxBoxGeometry& box, const PxTransform& pose, PxOverlapCallback& hitCall,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;

    // The kit's own.
    detail::SceneSimulation& getSimulation() const { return *m_Simulation; }
    bool isSimulating() const { return m_Simulating; }
    const detail::Vector<PxRigidActor*>& getActorList() const { return m_Actors; }
    // Counts the changes of what stands still: actors added or removed, static ones moved or
    // reshaped. Controllers keep their surroundings while it stays.
    PxU32 getStaticGeneration() const { return m_StaticGeneration; }
    void staticsChanged() { ++m_StaticGeneration; }
    // The step task's: every cloth's step.
    void stepCloths(PxReal elapsedTime);
    static PxScene* create(PxPhysics& physics, const PxSceneDesc& desc);

private:
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);

    PxPhysics* m_Physics;
    detail::SceneSimulation* m_Simulation = nullptr;
    PxTaskManager m_TaskManager;
    PxSimulationEventCallback* m_EventCallback;
    PxSimulationFilterShader m_FilterShader;
    PxSceneFlags m_Flags;
    PxVec3 m_Gravity;
    PxReal m_BounceThreshold;
    detail::Vector<PxRigidActor*> m_Actors;
    detail::Vector<PxCloth*> m_Cloths;
    bool m_Simulating = false;
    PxU32 m_StaticGeneration = 0;
};
} // namespace physkit
