#include "Runtime/Particles/Legacy/Tests/LegacyParticleTestSupport.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace legacy_particle_tests
{
namespace
{
// Start-up as the engine runs it; the physics kit that class initialisation starts is stopped
// again, so that the tests' floor is the only raycast.
class LegacyParticleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        PhysicsManager::CleanupClass();
    }
    void TearDown() override { CleanupAllClasses(); }
};
::testing::Environment* const gLegacyParticleEnvironment =
    ::testing::AddGlobalTestEnvironment(new LegacyParticleEnvironment);

std::vector<std::pair<int, int>> gLegacyCollisionMessages;

void RecordLegacyCollision(Object* receiver, int, MessageData& data)
{
    const auto* transform = static_cast<Tovra::Component*>(receiver);
    gLegacyCollisionMessages.emplace_back(transform->GetGameObject().GetInstanceID(),
                                          data.GetObject() != nullptr ? data.GetObject()->GetInstanceID() : 0);
}
} // namespace

void TestEmitter::InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset,
                                         const Matrix3x3f& rotation, int firstNew)
{
    for (size_t i = static_cast<size_t>(firstNew); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        p.position = spawnPosition;
        p.velocity = rotation.MultiplyVector3(velocity) + velocityOffset;
        p.size = size;
        p.energy = p.startEnergy = energy;
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
}

bool FloorRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int, RaycastHit& hit) const
{
    ++calls;
    if ((layerMask & floorLayerMask) == 0 || ray.direction.y >= 0.0f || ray.origin.y < 0.0f)
        return false;
    const float t = -ray.origin.y / ray.direction.y;
    if (t > maxDistance)
        return false;
    hit.point = ray.GetPoint(t);
    hit.point.y = 0.0f;
    hit.normal = Vector3f::yAxis;
    hit.distance = t;
    return true;
}

void LegacyWorld::SetUp()
{
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Calls = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
    SetGlobalManagerSlot(kTimeManager, m_Time);
    SetGlobalManagerSlot(kDelayedCallManager, m_Calls);
    m_Time->ResetClocks(true);
    // The first update after a reset keeps the clock.
    m_Time->Update();
    ResetEmissionRandom();
}

void LegacyWorld::TearDown()
{
    if (m_FloorInstalled)
        SetPhysicsKitRaycast(nullptr);
    m_Calls->ClearAll();
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        if (Object* gameObject = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(gameObject, true);
    m_GameObjects.clear();
    StopBatchDeleteThread();
    SetGlobalManagerSlot(kDelayedCallManager, nullptr);
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Calls, kMemBaseObject);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
}

Tovra::GameObject& LegacyWorld::MakeGameObject(const Vector3f& position)
{
    auto* gameObject = static_cast<Tovra::GameObject*>(
        Object::Produce(Tovra::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    auto* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    transform->SetPosition(position);
    gameObject->Activate();
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

TestEmitter& LegacyWorld::AddEmitter(Tovra::GameObject& gameObject)
{
    TestEmitter* emitter = NewObjectWithLabel<TestEmitter>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(emitter);
    emitter->Reset();
    gameObject.AddComponentInternal(emitter);
    return *emitter;
}

LegacyParticleAnimator& LegacyWorld::AddAnimator(Tovra::GameObject& gameObject)
{
    auto* animator = static_cast<LegacyParticleAnimator*>(
        Object::Produce(LegacyParticleAnimator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->Reset();
    gameObject.AddComponentInternal(animator);
    return *animator;
}

LegacyParticleWorldCollider& LegacyWorld::AddCollider(Tovra::GameObject& gameObject)
{
    auto* collider = static_cast<LegacyParticleWorldCollider*>(
        Object::Produce(LegacyParticleWorldCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collider->Reset();
    gameObject.AddComponentInternal(collider);
    return *collider;
}

void LegacyWorld::Tick(float dt)
{
    // A frame after a pause takes the nominal step times the time scale, whatever the clock did.
    constexpr float kNominalStep = 0.02f;
    m_Time->SetTimeScale(dt / kNominalStep);
    m_Time->OnPauseStateChanged();
    m_Time->Update();
}

void LegacyWorld::InstallFloor(Tovra::GameObject& floor)
{
    m_Floor.floor = &floor;
    SetPhysicsKitRaycast(&m_Floor);
    m_FloorInstalled = true;
}

CollisionMessageLog::CollisionMessageLog() : m_Kept(TakeMessageRegistry())
{
    CreateMessageRegistry();
    RegisterMessageHandler(Transform::kClassID, kParticleCollision, &RecordLegacyCollision,
                           kParticleCollision.parameterClassID);
    BuildMessageHandlerTable();
    gLegacyCollisionMessages.clear();
}

CollisionMessageLog::~CollisionMessageLog()
{
    RestoreMessageRegistry(m_Kept);
}

std::vector<std::pair<int, int>>& CollisionMessageLog::Received()
{
    return gLegacyCollisionMessages;
}
} // namespace legacy_particle_tests
