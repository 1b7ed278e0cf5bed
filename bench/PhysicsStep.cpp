// Physics fixed steps: 1,000 rigidbodies with box colliders in ten stacks on a ground box, 300
// steps through the physics manager (simulation, pose write-back and reports), beside the same
// boxes in a bare world of the simulation library stepped once per fixed step, with the solver,
// sleep, friction and drag settings the manager gives them (and, for the record, with the
// library's own).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Kits/PhysicsKit/PxMaterial.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/RatioReporter.h"

namespace
{
const int kStacks = 10;
const int kBoxesPerStack = 100;
const int kSteps = 300;
const float kStepTime = 0.02f;

Vector3f BoxPosition(int stack, int level)
{
    return Vector3f(3.0f * float(stack), 0.5f + float(level), 0.0f);
}

GameObject& MakeBox(const Vector3f& position, const Vector3f& size, bool body)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    transform->SetPosition(position);
    BoxCollider* box =
        static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    box->Reset();
    box->SetSize(size);
    gameObject->AddComponentInternal(box);
    if (body)
    {
        Rigidbody* rigidbody =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        rigidbody->Reset();
        gameObject->AddComponentInternal(rigidbody);
    }
    gameObject->Activate();
    return *gameObject;
}

void BM_PhysicsManagerSteps(benchmark::State& state)
{
    PhysicsManager& manager = GetPhysicsManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        objects.push_back(&MakeBox(Vector3f(15.0f, -0.5f, 0.0f), Vector3f(60.0f, 1.0f, 20.0f), false));
        for (int stack = 0; stack < kStacks; ++stack)
            for (int level = 0; level < kBoxesPerStack; ++level)
                objects.push_back(&MakeBox(BoxPosition(stack, level), Vector3f::one, true));
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            manager.FixedUpdate();
        state.PauseTiming();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        state.ResumeTiming();
    }
}

// How a bare world steps its boxes.
struct WorldSettings
{
    int solverIterations;
    float sleepSpeed;
    bool splitEveryOverlap;
    // The friction of a contact (the library multiplies the two bodies' own) and the bodies'
    // drags: a stack's collapse, and so the pairs and contacts stepped, depend on them.
    float contactFriction;
    float drag;
    float angularDrag;
};
const WorldSettings kLibraryDefaults = {10, 0.8f, false, 0.5f * 0.5f, 0.0f, 0.0f};

// The boxes and the step in a world of the library.
void StepBareWorld(benchmark::State& state, const WorldSettings& settings)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        if (settings.splitEveryOverlap)
        {
            world.getSolverInfo().m_splitImpulse = 1;
            world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
            world.getSolverInfo().m_restitutionVelocityThreshold = 0;
        }
        btBoxShape ground(btVector3(30.0f, 0.5f, 10.0f));
        btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        const btScalar bodyFriction = std::sqrt(settings.contactFriction);
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &ground, btVector3(0, 0, 0))));
        bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(15.0f, -0.5f, 0.0f)));
        bodies.back()->setFriction(bodyFriction);
        for (int stack = 0; stack < kStacks; ++stack)
            for (int level = 0; level < kBoxesPerStack; ++level)
            {
                const Vector3f p = BoxPosition(stack, level);
                bodies.push_back(
                    std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &box, inertia)));
                bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                bodies.back()->setSleepingThresholds(settings.sleepSpeed, settings.sleepSpeed);
                bodies.back()->setFriction(bodyFriction);
                bodies.back()->setDamping(settings.drag, settings.angularDrag);
            }
        for (auto& body : bodies)
            world.addRigidBody(body.get());
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world.stepSimulation(kStepTime, 0);
        state.PauseTiming();
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        state.ResumeTiming();
    }
}

// The same boxes as the engine makes them (the manager's solver iterations, the speed of its sleep
// energy, overlaps split off by position, the friction of the default material, a new
// rigidbody's drags): the engine's cost is the rest.
void BM_BareWorldSteps(benchmark::State& state)
{
    const PhysicsManager& manager = GetPhysicsManager();
    // A box collider without a material of its own rubs with the kit's default material on both
    // sides; its two frictions are equal, so a contact's friction does not depend on its speed.
    const physkit::PxMaterial& material = *PhysicsManager::GetKitDefaultMaterial();
    if (material.getStaticFriction() != material.getDynamicFriction())
        state.SkipWithError("the default material's static and dynamic frictions differ");
    GameObject& probe = MakeBox(Vector3f::zero, Vector3f::one, true);
    const Rigidbody& body = *static_cast<Rigidbody*>(probe.QueryComponentExactClassID(Rigidbody::kClassID));
    const WorldSettings settings = {manager.GetSolverIterationCount(), std::sqrt(2.0f * manager.GetSleepThreshold()),
                                    true, material.getDynamicFriction(), body.GetDrag(), body.GetAngularDrag()};
    DestroyObjectWithChecks(&probe, true);
    StepBareWorld(state, settings);
}

// The library's own defaults: the boxes sleep sooner and the solver iterates more (the time a body
// rests before it sleeps is process-wide: the kit's scene set it for both).
void BM_LibraryDefaultsWorldSteps(benchmark::State& state)
{
    StepBareWorld(state, kLibraryDefaults);
}

BENCHMARK(BM_PhysicsManagerSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWorldSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryDefaultsWorldSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's start-up as far as physics needs it: classes, messages, the settings managers.
void StartPhysics()
{
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    if (!JobSystemExists())
        CreateJobSystem();
    PhysicsManager* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kPhysicsManager, manager);
    manager->AwakeAfterLoad(0);
    TimeManager* time =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(kStepTime);
    SetGlobalManagerSlot(kTimeManager, time);
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    StartPhysics();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_PhysicsManagerSteps", "BM_BareWorldSteps", 1.2, "300 fixed steps of 1,000 stacked boxes"}},
        {{"BM_PhysicsManagerSteps", "BM_LibraryDefaultsWorldSteps", "the same against the library's own defaults"}});
    return ran ? 0 : 1;
}
