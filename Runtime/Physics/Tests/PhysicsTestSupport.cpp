#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace physics_tests
{
namespace
{
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment());
} // namespace

int CountContaining(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const std::string& message : log.Messages())
        count += message.find(text) != std::string::npos;
    return count;
}

void PhysicsWorld::SetUp()
{
    PhysicsManager::InitializeClass();
    m_Manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kPhysicsManager, m_Manager);
    m_Manager->AwakeAfterLoad(0);
}

void PhysicsWorld::TearDown()
{
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        if (Object* gameObject = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(gameObject, true);
    m_GameObjects.clear();
    // The deleting thread finishes here: it reads the platform layer, which a fixture may replace
    // only for its own lifetime.
    StopBatchDeleteThread();
    Object::DeleteObjectNow(m_Manager);
    PhysicsManager::CleanupClass();
}

GameObject& PhysicsWorld::MakeGameObject(const char* name, Transform* parent, uint32_t layer)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->SetLayer(layer);
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    // A child is active itself and wakes with its parent.
    if (parent != nullptr)
    {
        transform->SetParent(parent, false);
        gameObject->Activate();
    }
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

MessageMaskComponent& PhysicsWorld::AddMessageMask(GameObject& gameObject, uint32_t mask)
{
    MessageMaskComponent* component = NewObjectWithLabel<MessageMaskComponent>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(component);
    component->mask = mask;
    gameObject.AddComponentInternal(component);
    return *component;
}

BoxCollider& PhysicsWorld::MakeActiveBox(const char* name)
{
    GameObject& gameObject = MakeGameObject(name);
    BoxCollider& box = Add<BoxCollider>(gameObject);
    gameObject.Activate();
    return box;
}

FixedStepClock::FixedStepClock()
    : m_Time(static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)))
{
    m_Time->Reset();
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->ResetClocks(true);
    SetGlobalManagerSlot(kTimeManager, m_Time);
}

FixedStepClock::~FixedStepClock()
{
    SetGlobalManagerSlot(kTimeManager, nullptr);
    Object::DeleteObjectNow(m_Time);
}

void PhysicsMeshWorld::SetUp()
{
    PhysicsWorld::SetUp();
    m_MadeModule = GetPhysicsModule() == nullptr;
    if (m_MadeModule)
        CreatePhysicsModule();
}

void PhysicsMeshWorld::TearDown()
{
    for (int id : m_Meshes)
        if (Object* mesh = FindInstanceIDInMap(id))
            Object::DeleteObjectNow(mesh);
    m_Meshes.clear();
    if (m_MadeModule)
        DestroyPhysicsModule();
    PhysicsWorld::TearDown();
}

Mesh& PhysicsMeshWorld::MakeMesh(const char* name, const std::vector<Vector3f>& positions,
                                 const std::vector<uint16_t>& indices, int topology)
{
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetIndexData(indices.data(), uint32_t(indices.size()));
    SubMesh subMesh;
    subMesh.topology = topology;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = uint32_t(positions.size());
    mesh->SetSubMeshes(&subMesh, 1);
    m_Meshes.push_back(mesh->GetInstanceID());
    return *mesh;
}

std::vector<physkit::PxRigidActor*> StaticActors()
{
    physkit::PxScene* scene = PhysicsManager::GetKitScene();
    std::vector<physkit::PxRigidActor*> actors(scene->getNbActors(physkit::PxActorTypeFlag::eRIGID_STATIC));
    scene->getActors(physkit::PxActorTypeFlag::eRIGID_STATIC, actors.data(), physkit::PxU32(actors.size()));
    return actors;
}
} // namespace physics_tests

namespace physics_tests
{
void ManagedPhysicsWorld::SetUp()
{
    static const bool started = [] {
        RegisterAllInternalCalls();
        qorvax::Initialize("PhysicsTests");
        RegisterTovraEngineAssembly();
        return true;
    }();
    (void)started;
    InstallScriptingEngineSlots();
    PhysicsWorld::SetUp();
    m_Scripting = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Scripting->m_AssemblyNames = {"TovraEngine.dll"};
    SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
    m_Scripting->AwakeAfterLoad(0);
}

void ManagedPhysicsWorld::TearDown()
{
    PhysicsWorld::TearDown();
    SetGlobalManagerSlot(kQorvaxManager, nullptr);
    Object::DeleteObjectNow(m_Scripting);
}
} // namespace physics_tests
