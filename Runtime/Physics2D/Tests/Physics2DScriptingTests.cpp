#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace physics2d_tests
{
namespace te = TovraEngine;

// A script that records the 2D collisions its GameObject hears and, when asked, tries to destroy
// itself at once from the Enter.
class CollisionProbe2D : public te::QorvaxBehaviour
{
public:
    struct Heard
    {
        std::string message;
        std::string receiver;
        te::Collision2D* collision;
    };
    static std::vector<Heard>& Log()
    {
        static std::vector<Heard> log;
        return log;
    }
    static bool& DestroyOnEnter()
    {
        static bool destroy = false;
        return destroy;
    }

    void Hear(const char* message, te::Collision2D* collision)
    {
        Log().push_back({message, qorvax::StringToUTF8(get_name()), collision});
    }
    void OnCollisionEnter2D(te::Collision2D* collision)
    {
        Hear("Enter", collision);
        if (DestroyOnEnter())
            te::Object::DestroyImmediate(this);
    }
    void OnCollisionStay2D(te::Collision2D* collision) { Hear("Stay", collision); }
    void OnCollisionExit2D(te::Collision2D* collision) { Hear("Exit", collision); }

    QORVAX_CLASS(CollisionProbe2D, te::QorvaxBehaviour, "Physics2DTests.dll", "Physics2DTests", "CollisionProbe2D")
    {
        c.Method("OnCollisionEnter2D", &CollisionProbe2D::OnCollisionEnter2D);
        c.Method("OnCollisionStay2D", &CollisionProbe2D::OnCollisionStay2D);
        c.Method("OnCollisionExit2D", &CollisionProbe2D::OnCollisionExit2D);
    }
};

namespace
{
const float kNoDepthLimit = std::numeric_limits<float>::infinity();

void DeclarePhysics2DTestClasses()
{
    qorvax::ClassOf<CollisionProbe2D>();
}

class ManagedPhysics2DTest : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        static const bool started = [] {
            RegisterAllInternalCalls();
            qorvax::Initialize("Physics2DTests");
            RegisterTovraEngineAssembly();
            qorvax::RegisterAssemblyDefinition("Physics2DTests.dll", &DeclarePhysics2DTestClasses);
            return true;
        }();
        (void)started;
        InstallScriptingEngineSlots();
        Physics2DWorldTest::SetUp();
        m_Scripting = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripting->m_AssemblyNames = {"TovraEngine.dll", "Physics2DTests.dll"};
        SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
        m_Scripting->AwakeAfterLoad(0);
        CollisionProbe2D::Log().clear();
        CollisionProbe2D::DestroyOnEnter() = false;
    }
    void TearDown() override
    {
        CollisionProbe2D::Log().clear();
        Physics2DWorldTest::TearDown();
        SetGlobalManagerSlot(kQorvaxManager, nullptr);
        Object::DeleteObjectNow(m_Scripting);
    }

    template <class Managed>
    static Managed* ManagedOf(Object* native)
    {
        return reinterpret_cast<Managed*>(GetOrCreateScriptingWrapper(native));
    }
    void AddProbe(GameObject& gameObject)
    {
        EngineString error;
        ScriptingClassPtr probe = m_Scripting->FindClass("Physics2DTests.dll", "Physics2DTests", "CollisionProbe2D");
        ASSERT_NE(AddComponent(gameObject, QorvaxBehaviour::kClassID, probe, &error), nullptr) << error.c_str();
    }
    static std::string Raised(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const qorvax::ManagedException& e)
        {
            return e.Get()->GetClass()->GetFullName();
        }
        return {};
    }
    static int Heard(const std::string& message, const std::string& receiver)
    {
        int count = 0;
        for (const CollisionProbe2D::Heard& heard : CollisionProbe2D::Log())
            count += heard.message == message && heard.receiver == receiver;
        return count;
    }

    QorvaxManager* m_Scripting = nullptr;
};

// Two balls driven into each other: the scripts on both hear Enter, each Collision2D naming the
// other side, its normal away from the other collider and the velocity the receiver's minus the
// other's; then Stay while they touch and are awake, and Exit once they are pushed apart.
TEST_F(ManagedPhysics2DTest, ScriptsOnTwoCollidingBallsHearEnterStayAndExit)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    m_Settings->ApplyGravity();
    const float speed = 4.0f;
    TestRigidbody2D* balls[2] = {&MakeBall("Left", Vector3f(-2, 0, 0), 0.5f),
                                 &MakeBall("Right", Vector3f(2, 0, 0), 0.5f)};
    AddProbe(balls[0]->GetGameObject());
    AddProbe(balls[1]->GetGameObject());
    balls[0]->GetBody()->SetLinearVelocity(b2Vec2(speed, 0));
    balls[1]->GetBody()->SetLinearVelocity(b2Vec2(-speed, 0));
    for (int steps = 0; CollisionProbe2D::Log().empty() && steps < 100; ++steps)
        Step();
    ASSERT_EQ(CollisionProbe2D::Log().size(), 2u);
    for (const CollisionProbe2D::Heard& heard : CollisionProbe2D::Log())
    {
        SCOPED_TRACE(heard.receiver);
        EXPECT_EQ(heard.message, "Enter");
        const int self = heard.receiver == "Left" ? 0 : 1;
        TestRigidbody2D& other = *balls[1 - self];
        const float sign = self == 0 ? 1.0f : -1.0f;
        te::Collision2D& collision = *heard.collision;
        EXPECT_EQ(collision.get_rigidbody(), ManagedOf<te::Rigidbody2D>(&other));
        te::Collider2D* otherCollider = ManagedOf<te::Collider2D>(
            other.GetGameObject().QueryComponentExactClassID(CircleCollider2D::kClassID));
        EXPECT_EQ(collision.get_collider(), otherCollider);
        EXPECT_NEAR(collision.get_relativeVelocity().x, sign * 2.0f * speed, 1e-4f);
        EXPECT_NEAR(collision.get_relativeVelocity().y, 0.0f, 1e-4f);
        EXPECT_TRUE(collision.get_enabled());
        ASSERT_EQ(collision.get_contacts()->GetLength(), 1u);
        const te::ContactPoint2D& contact = (*collision.get_contacts())[0];
        EXPECT_NEAR(contact.m_Normal.x, -sign, 1e-5f);
        EXPECT_NEAR(contact.m_Point.x, 0.0f, 0.05f);
        EXPECT_EQ(contact.m_Collider, otherCollider);
        EXPECT_EQ(contact.m_OtherCollider, ManagedOf<te::Collider2D>(balls[self]->GetGameObject().QueryComponentExactClassID(
                                               CircleCollider2D::kClassID)));
    }
    Step(2);
    EXPECT_EQ(Heard("Stay", "Left"), 2);
    EXPECT_EQ(Heard("Stay", "Right"), 2);
    balls[0]->GetBody()->SetLinearVelocity(b2Vec2(-speed, 0));
    balls[1]->GetBody()->SetLinearVelocity(b2Vec2(speed, 0));
    Step(3);
    EXPECT_EQ(Heard("Exit", "Left"), 1);
    EXPECT_EQ(Heard("Exit", "Right"), 1);
    EXPECT_EQ(Heard("Enter", "Left"), 1);
}

// Immediate destruction from a contact message is refused with its message; the script lives.
TEST_F(ManagedPhysics2DTest, DestroyImmediateDuringTheDispatchIsRefused)
{
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0.8f, 0, 0), 0.5f);
    MakeCircle("Post", Vector3f(0, 0, 0), 0.5f);
    AddProbe(ball.GetGameObject());
    CollisionProbe2D::DestroyOnEnter() = true;
    const int id = ball.GetGameObject().QueryComponentExactClassID(QorvaxBehaviour::kClassID)->GetInstanceID();
    LogCapture log;
    Step();
    EXPECT_EQ(Heard("Enter", "Ball"), 1);
    int refusals = 0;
    for (const std::string& message : log.Messages())
        refusals += message.find("Destroying components immediately is not permitted during physics trigger/contact, "
                                 "animation event callbacks or OnValidate. You must use Destroy instead.") !=
                    std::string::npos;
    EXPECT_EQ(refusals, 1);
    EXPECT_NE(FindInstanceIDInMap(id), nullptr);
    EXPECT_FALSE(GetDisallowDestroyImmediate());
}

// The 2D ray cast call: a hit writes the hit with the collider's managed object and answers 1;
// no hit answers 0 and leaves the hit as the caller passed it.
TEST_F(ManagedPhysics2DTest, TheRaycastCallWritesOnlyAHit)
{
    CircleCollider2D& target = MakeCircle("Target", Vector3f(3, 0, 0), 1.0f);
    te::RaycastHit2D hit = te::Physics2D::Raycast(te::Vector2{0, 0}, te::Vector2{1, 0}, 10.0f, -1);
    EXPECT_EQ(hit.get_collider(), ManagedOf<te::Collider2D>(&target));
    EXPECT_NEAR(hit.get_point().x, 2.0f, 1e-5f);
    EXPECT_NEAR(hit.m_Distance, 2.0f, 1e-5f);
    EXPECT_NEAR(hit.get_hitFraction(), 0.2f, 1e-6f);
    EXPECT_NEAR(hit.get_normal().x, -1.0f, 1e-5f);
    EXPECT_EQ(hit.get_transform(), ManagedOf<te::Transform>(&TransformOf(target)));

    te::RaycastHit2D passed{};
    passed.m_Distance = 42.0f;
    passed.m_Point = te::Vector2{7, 7};
    te::Vector2 origin{0, 5};
    te::Vector2 direction{1, 0};
    static qorvax::InternalCall<int32_t(te::Vector2*, te::Vector2*, float, int32_t, float, float, te::RaycastHit2D*)>
        s_Raycast("TovraEngine.Physics2D::INTERNAL_CALL_Internal_Raycast");
    EXPECT_EQ(s_Raycast(&origin, &direction, 10.0f, -1, -kNoDepthLimit, kNoDepthLimit, &passed), 0);
    EXPECT_EQ(passed.m_Distance, 42.0f);
    EXPECT_EQ(passed.m_Point.x, 7.0f);
    EXPECT_EQ(passed.m_Collider, nullptr);
    origin = te::Vector2{0, 0};
    EXPECT_EQ(s_Raycast(&origin, &direction, 10.0f, -1, 2.0f, 3.0f, &passed), 0);
    EXPECT_EQ(s_Raycast(&origin, &direction, 10.0f, -1, -1.0f, 1.0f, &passed), 1);
    EXPECT_EQ(passed.m_Collider, ManagedOf<te::Collider2D>(&target));
}

// The 3D ray call gives every hit in the planes' order, and an empty array (never null) without one.
TEST_F(ManagedPhysics2DTest, GetRayIntersectionAllGivesAnArrayEvenWithoutHits)
{
    CircleCollider2D& near = MakeCircle("Near", Vector3f(0, 0, 1), 1.0f);
    CircleCollider2D& far = MakeCircle("Far", Vector3f(0, 0, 4), 1.0f);
    te::Ray ray;
    ray.m_Origin = te::Vector3{0, 0, -5};
    ray.m_Direction = te::Vector3{0, 0, 1};
    qorvax::Array<te::RaycastHit2D>* hits = te::Physics2D::GetRayIntersectionAll(ray, kNoDepthLimit, -1);
    ASSERT_NE(hits, nullptr);
    ASSERT_EQ(hits->GetLength(), 2u);
    EXPECT_EQ((*hits)[0].get_collider(), ManagedOf<te::Collider2D>(&near));
    EXPECT_NEAR((*hits)[0].m_Distance, 6.0f, 1e-4f);
    EXPECT_EQ((*hits)[1].get_collider(), ManagedOf<te::Collider2D>(&far));
    EXPECT_NEAR((*hits)[1].m_Distance, 9.0f, 1e-4f);

    ray.m_Origin = te::Vector3{10, 10, -5};
    qorvax::Array<te::RaycastHit2D>* none = te::Physics2D::GetRayIntersectionAll(ray, kNoDepthLimit, -1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetLength(), 0u);
    EXPECT_EQ(reinterpret_cast<qorvax::Object*>(none)->GetClass()->GetElementClass(),
              qorvax::ClassOf<te::RaycastHit2D>());
}

// A collider's attached rigidbody is found up the hierarchy, null without one; a destroyed
// collider raises.
TEST_F(ManagedPhysics2DTest, AttachedRigidbodyIsSearchedUpTheHierarchyAndADestroyedColliderRaises)
{
    CircleCollider2D& alone = MakeCircle("Alone", Vector3f(5, 0, 0), 1.0f);
    EXPECT_EQ(ManagedOf<te::Collider2D>(&alone)->get_attachedRigidbody(), nullptr);

    GameObject& parent = MakeGameObject("Parent");
    TestRigidbody2D& body = Add<TestRigidbody2D>(parent);
    GameObject& child = MakeGameObject("Child", Vector3f::zero, &TransformOf(parent));
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    // Disabled, it holds no fixtures: the search finds the body all the same.
    circle.SetEnabled(false);
    parent.Activate();
    EXPECT_EQ(ManagedOf<te::Collider2D>(&circle)->get_attachedRigidbody(), ManagedOf<te::Rigidbody2D>(&body));

    te::Collider2D* managed = ManagedOf<te::Collider2D>(&alone);
    DestroyObjectWithChecks(&alone, true);
    EXPECT_EQ(Raised([&] { managed->get_attachedRigidbody(); }), "System.NullReferenceException");
}

// The class cache finds the three managed classes and is filled again after a domain reload.
TEST_F(ManagedPhysics2DTest, TheClassCacheIsFilledAgainAfterADomainReload)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    EXPECT_NE(classes.collision, nullptr);
    EXPECT_NE(classes.contactPoint, nullptr);
    EXPECT_GE(classes.collisionEnabled, 0);
    InvokeScriptingClassCacheFillCallbacks();
    const Physics2DScriptingClasses& again = GetPhysics2DScriptingClasses();
    EXPECT_EQ(again.raycastHit, ScriptingFindClass("TovraEngine.dll", "TovraEngine", "RaycastHit2D"));
    EXPECT_EQ(again.collision, ScriptingFindClass("TovraEngine.dll", "TovraEngine", "Collision2D"));
    EXPECT_EQ(sizeof(ScriptingRaycastHit2D), sizeof(te::RaycastHit2D));
}
} // namespace
} // namespace physics2d_tests
