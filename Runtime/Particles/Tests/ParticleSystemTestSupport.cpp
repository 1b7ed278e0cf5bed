#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace particle_tests
{
namespace
{
::testing::Environment* const gParticleEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
} // namespace

void ParticleWorld::TearDown()
{
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        if (Object* gameObject = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(gameObject, true);
    m_GameObjects.clear();
    StopBatchDeleteThread();
}

GameObject& ParticleWorld::MakeGameObject(Transform* parent)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    if (parent != nullptr)
    {
        transform->SetParent(parent, false);
        gameObject->Activate();
    }
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

ParticleSystem& ParticleWorld::AddSystem(GameObject& gameObject)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    system->Reset();
    system->GetReadOnlyState().playOnAwake = false;
    gameObject.AddComponentInternal(system);
    return *system;
}
ParticleSystemRenderer& AddRenderer(GameObject& gameObject)
{
    if (Tovra::Component* existing = gameObject.QueryComponentExactClassID(ParticleSystemRenderer::kClassID))
        return *static_cast<ParticleSystemRenderer*>(existing);
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->Reset();
    gameObject.AddComponentInternal(renderer);
    return *renderer;
}

void MakePlain(ParticleSystem& system, float rate, uint32_t seed)
{
    ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    rs.randomSeed = seed;
    system.GetShapeModule().enabled = false;
    InitialModule& initial = system.GetInitialModule();
    initial.gravityModifier = 0.0f;
    initial.startSpeed.scalar = 1.0f;
    initial.startLifetime.scalar = 5.0f;
    initial.startSpeed.RebuildPolynomial();
    initial.startLifetime.RebuildPolynomial();
    EmissionModule& emission = system.GetEmissionModule();
    emission.enabled = rate > 0.0f;
    emission.rate.scalar = rate;
    emission.rate.RebuildPolynomial();
    initial.Reseed(rs);
    emission.Reseed(rs);
    system.GetShapeModule().Seed(rs);
}

size_t AddParticle(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity, float lifetime)
{
    ParticleSystemParticles& ps = system.GetParticles();
    const size_t i = system.AddParticles(ps, 1);
    system.GetInitialModule().Start(system.GetReadOnlyState(), system.GetState(), ps, Matrix4x4f(), i, 0.0f);
    ps.position[i] = position;
    ps.velocity[i] = velocity;
    ps.invStartLifetime[i] = 1.0f / lifetime;
    return i;
}

void ParticleFrameWorld::SetUp()
{
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    SetGlobalManagerSlot(kTimeManager, m_Time);
    m_Time->ResetClocks(true);
    // The first update after a reset keeps the clock.
    m_Time->Update();
}

void ParticleFrameWorld::TearDown()
{
    ParticleSystem::SyncJobs();
    ParticleWorld::TearDown();
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
}

void ParticleFrameWorld::Tick(float dt)
{
    // A frame after a pause takes the nominal step times the time scale, whatever the clock did.
    constexpr float kNominalStep = 0.02f;
    m_Time->SetTimeScale(dt / kNominalStep);
    m_Time->OnPauseStateChanged();
    m_Time->Update();
}

void ParticleFrameWorld::Frame(float dt, void (*lateUpdate)(void*), void* user)
{
    Tick(dt);
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.ParticleSystemUpdate();
    if (lateUpdate != nullptr)
        lateUpdate(user);
    loop.ParticleSystemEndUpdate();
    if (IParticleSystem* particles = GetParticlesModule())
        particles->SyncJobs();
}
} // namespace particle_tests
