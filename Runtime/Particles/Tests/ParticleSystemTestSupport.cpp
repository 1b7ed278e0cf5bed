#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace particle_tests
{
namespace
{
// Start-up as the engine runs it; the physics kit that class initialisation starts is stopped
// again, nothing here simulates.
class ParticleEnvironment : public ::testing::Environment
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
::testing::Environment* const gParticleEnvironment = ::testing::AddGlobalTestEnvironment(new ParticleEnvironment);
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
} // namespace particle_tests
