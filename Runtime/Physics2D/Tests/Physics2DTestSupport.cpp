#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"

namespace physics2d_tests
{
namespace
{
// Start-up as the engine runs it, with the test body and joint among the classes.
class Physics2DEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterGeneratedClassList();
        TestRigidbody2D::RegisterTestClass();
        TestJoint2D::RegisterTestClass();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        CreatePhysics2DManager();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        DestroyPhysics2DManager();
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Physics2DEnvironment);
} // namespace

void Physics2DWorldTest::SetUp()
{
    m_Manager = GetPhysics2DManagerImpl();
    m_Settings = static_cast<Physics2DSettings*>(
        Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Settings->Reset();
    SetGlobalManagerSlot(kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(0);
    m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->Reset();
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->ResetClocks(true);
    SetGlobalManagerSlot(kTimeManager, m_Time);
}

// The world and the manager are made again, as the start-up left them, for the next test.
void Physics2DWorldTest::TearDown()
{
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        if (Object* gameObject = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(gameObject, true);
    m_GameObjects.clear();
    StopBatchDeleteThread();
    SetGlobalManagerSlot(kTimeManager, nullptr);
    Object::DeleteObjectNow(m_Time);
    SetGlobalManagerSlot(kPhysics2DSettings, nullptr);
    Object::DeleteObjectNow(m_Settings);
    DestroyPhysics2DWorld();
    DestroyPhysics2DManager();
    CreatePhysics2DManager();
    CreatePhysics2DWorld();
}

GameObject& Physics2DWorldTest::MakeGameObject(const char* name, const Vector3f& position, Transform* parent,
                                               uint32_t layer)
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
    if (parent != nullptr)
    {
        transform->SetParent(parent, false);
        gameObject->Activate();
    }
    transform->SetLocalPosition(position);
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

CircleCollider2D& Physics2DWorldTest::MakeCircle(const char* name, const Vector3f& position, float radius,
                                                 uint32_t layer)
{
    GameObject& gameObject = MakeGameObject(name, position, nullptr, layer);
    CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
    circle.SetRadius(radius);
    gameObject.Activate();
    return circle;
}

TestRigidbody2D& Physics2DWorldTest::MakeBall(const char* name, const Vector3f& position, float radius,
                                              int interpolation, uint32_t layer)
{
    CircleCollider2D& circle = MakeCircle(name, position, radius, layer);
    TestRigidbody2D& body = Add<TestRigidbody2D>(circle.GetGameObject());
    body.MakeBody(interpolation);
    return body;
}

void Physics2DWorldTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        m_Manager->FixedUpdate();
}
} // namespace physics2d_tests
