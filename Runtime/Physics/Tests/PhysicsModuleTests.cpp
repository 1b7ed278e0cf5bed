#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Physics.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsClassCache.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

using namespace physics_tests;

namespace
{
class PhysicsModuleTest : public ManagedPhysicsWorld
{
protected:
    BoxCollider& BoxAt(const char* name, const Vector3f& position, uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject(name, nullptr, layer);
        TransformOf(gameObject).SetPosition(position);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        gameObject.Activate();
        return box;
    }
    Rigidbody& BodyAt(const char* name, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject(name);
        TransformOf(gameObject).SetPosition(position);
        Rigidbody& body = Add<Rigidbody>(gameObject);
        Add<BoxCollider>(gameObject);
        gameObject.Activate();
        return body;
    }
    template <class Managed>
    static Managed* ManagedOf(Object* native)
    {
        return reinterpret_cast<Managed*>(GetOrCreateScriptingWrapper(native));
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
    static TovraEngine::Ray RayAlongX(float fromX)
    {
        TovraEngine::Ray ray;
        ray.m_Origin = TovraEngine::Vector3{fromX, 0.0f, 0.0f};
        ray.m_Direction = TovraEngine::Vector3{1.0f, 0.0f, 0.0f};
        return ray;
    }
};
} // namespace

TEST(PhysicsModule, TheEngineModuleCallbacksMakeInstallAndFreeIt)
{
    EXPECT_TRUE(GetEngineModuleCallbacks().preparation.IsRegistered(&RegisterPhysicsModuleCallbacks));
    IPhysics* saved = GetPhysicsModule();
    SetPhysicsModule(nullptr);
    CreatePhysicsModule();
    ASSERT_NE(dynamic_cast<PhysicsModule*>(GetPhysicsModule()), nullptr);
    DestroyPhysicsModule();
    EXPECT_EQ(GetPhysicsModule(), nullptr);
    SetPhysicsModule(saved);
}

TEST_F(PhysicsModuleTest, RigidbodyStateGoesInAsRootMotionAndComesBackFromTheActor)
{
    PhysicsModule module;
    for (bool kinematic : {false, true})
    {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        Rigidbody& body = BodyAt("Body", Vector3f(0, 5, 0));
        body.SetIsKinematic(kinematic);
        RigidbodyState state;
        state.position = Vector3f(1, 2, 3);
        state.velocity = kinematic ? Vector3f::zero : Vector3f(0, 0, 4);
        module.SetRigidbodyState(body, state);
        RigidbodyState read;
        module.GetRigidbodyState(body, read);
        EXPECT_EQ(read.position, Vector3f(1, 2, 3));
        EXPECT_EQ(module.GetRigidbodyVelocity(body), state.velocity);
    }
    EXPECT_EQ(module.GetGravity(), m_Manager->GetGravity());
    EXPECT_LT(module.GetGravity().y, 0.0f);
}

TEST_F(PhysicsModuleTest, RaysWithoutADirectionAskNothing)
{
    BoxCollider& box = BoxAt("Box", Vector3f(5, 0, 0));
    TovraEngine::RaycastHit hit{};
    hit.m_Collider = ManagedOf<TovraEngine::Collider>(&box);
    TovraEngine::Ray ray = RayAlongX(0.0f);
    ray.m_Direction = TovraEngine::Vector3{0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(TovraEngine::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.m_Collider, nullptr);
    EXPECT_FALSE(TovraEngine::Physics::Raycast(ray, 100.0f, -1));

    ray.m_Direction = TovraEngine::Vector3{0.000001f, 0.0f, 0.0f};
    qorvax::Array<TovraEngine::RaycastHit>* all = TovraEngine::Physics::RaycastAll(ray, 100.0f, -1);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Length(), 0);
    EXPECT_EQ(all->GetClass()->GetElementClass(),
              qorvax::ClassOf<TovraEngine::RaycastHit>());
}

TEST_F(PhysicsModuleTest, ShortRaysSkipLayerTwoAndStopAtTheirDistance)
{
    BoxAt("Ignored", Vector3f(3, 0, 0), 2);
    BoxCollider& behind = BoxAt("Behind", Vector3f(6, 0, 0));
    TovraEngine::RaycastHit hit{};
    ASSERT_TRUE(TovraEngine::Physics::Raycast(RayAlongX(0.0f), hit));
    EXPECT_EQ(hit.get_collider(), ManagedOf<TovraEngine::Collider>(&behind));
    EXPECT_FLOAT_EQ(hit.get_distance(), 5.5f);
    EXPECT_EQ(hit.get_transform(), ManagedOf<TovraEngine::Transform>(behind.GetGameObject().QueryTransform()));
    EXPECT_FALSE(TovraEngine::Physics::Raycast(RayAlongX(0.0f), hit, 5.0f));
    // An explicit mask with layer 2 sees the nearer box.
    ASSERT_TRUE(TovraEngine::Physics::Raycast(RayAlongX(0.0f), hit, 100.0f, -1));
    EXPECT_FLOAT_EQ(hit.get_distance(), 2.5f);

    // Without a distance the ray reaches as far as the scene goes.
    BoxCollider& far = BoxAt("Far", Vector3f(0, 0, -100000.0f));
    TovraEngine::Ray back = RayAlongX(0.0f);
    back.m_Direction = TovraEngine::Vector3{0.0f, 0.0f, -1.0f};
    ASSERT_TRUE(TovraEngine::Physics::Raycast(back, hit));
    EXPECT_EQ(hit.get_collider(), ManagedOf<TovraEngine::Collider>(&far));

    qorvax::Array<TovraEngine::RaycastHit>* all = TovraEngine::Physics::RaycastAll(RayAlongX(0.0f), 100.0f, -1);
    ASSERT_EQ(all->Length(), 2);
    for (const TovraEngine::RaycastHit& each : *all)
        EXPECT_NE(each.get_collider(), nullptr);
}

TEST_F(PhysicsModuleTest, RaycastHitTransformOfADestroyedColliderIsNull)
{
    BoxCollider& box = BoxAt("Box", Vector3f(3, 0, 0));
    TovraEngine::RaycastHit hit{};
    ASSERT_TRUE(TovraEngine::Physics::Raycast(RayAlongX(0.0f), hit));
    DestroyObjectWithChecks(&box, true);
    EXPECT_EQ(hit.get_transform(), nullptr);
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
}

TEST_F(PhysicsModuleTest, ComponentCallsReachTheNativeObjectOrRaise)
{
    Rigidbody& body = BodyAt("Body", Vector3f(0, 1, 0));
    auto* managedBody = ManagedOf<TovraEngine::Rigidbody>(&body);
    managedBody->set_isKinematic(true);
    EXPECT_TRUE(body.GetIsKinematic());
    managedBody->set_useGravity(false);
    EXPECT_FALSE(body.GetUseGravity());

    BoxCollider& alone = BoxAt("Alone", Vector3f(5, 0, 0));
    EXPECT_EQ(ManagedOf<TovraEngine::Collider>(&alone)->get_attachedRigidbody(), nullptr);
    auto* attached = ManagedOf<TovraEngine::Collider>(body.GetGameObject().QueryComponentDerivedFrom(Collider::kClassID));
    EXPECT_EQ(attached->get_attachedRigidbody(), managedBody);

    DestroyObjectWithChecks(&body, true);
    EXPECT_EQ(Raised([&] { managedBody->set_isKinematic(false); }), "System.NullReferenceException");
}

TEST_F(PhysicsModuleTest, CapsuleBoundsFollowTheScaledAxis)
{
    GameObject& gameObject = MakeGameObject("Capsule");
    TransformOf(gameObject).SetPosition(Vector3f(1, 2, 3));
    TransformOf(gameObject).SetLocalScale(Vector3f(2, 3, 1));
    CapsuleCollider& capsule = Add<CapsuleCollider>(gameObject);
    capsule.SetRadius(0.5f);
    capsule.SetCenter(Vector3f(0, 1, 0));
    gameObject.Activate();
    auto* managed = ManagedOf<TovraEngine::CapsuleCollider>(&capsule);
    managed->set_height(4.0f);
    EXPECT_FLOAT_EQ(capsule.GetHeight(), 4.0f);

    const TovraEngine::Bounds bounds = managed->get_bounds();
    // Radius scaled by the larger other axis (2), half-height by 3 less the scaled radius.
    const float radius = 0.5f * 2.0f;
    const float halfAxis = std::max(4.0f * 0.5f * 3.0f - radius, 0.0f);
    EXPECT_NEAR(bounds.m_Center.y, 2.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Extents.x, radius, 1e-4f);
    EXPECT_NEAR(bounds.m_Extents.y, halfAxis + radius, 1e-4f);
}

TEST_F(PhysicsModuleTest, CollisionTransformPrefersALiveBody)
{
    BoxCollider& wall = BoxAt("Wall", Vector3f(5, 0, 0));
    Rigidbody& body = BodyAt("Body", Vector3f(0, 1, 0));
    auto* collision = qorvax::New<TovraEngine::Collision>();
    collision->collider = ManagedOf<TovraEngine::Collider>(&wall);
    auto* wallTransform = ManagedOf<TovraEngine::Transform>(wall.GetGameObject().QueryTransform());
    EXPECT_EQ(collision->get_transform(), wallTransform);
    EXPECT_EQ(collision->get_other(), collision->collider);

    collision->rigidbody = ManagedOf<TovraEngine::Rigidbody>(&body);
    EXPECT_EQ(collision->get_transform(), ManagedOf<TovraEngine::Transform>(body.GetGameObject().QueryTransform()));
    EXPECT_EQ(collision->get_other(), collision->rigidbody);
    DestroyObjectWithChecks(&body, true);
    EXPECT_EQ(collision->get_gameObject(), ManagedOf<TovraEngine::GameObject>(&wall.GetGameObject()));

    collision->relativeVelocity = TovraEngine::Vector3{1, 2, 3};
    EXPECT_EQ(collision->get_other_relativeVelocity().y, 2.0f);
    EXPECT_EQ(collision->get_zero().x, 0.0f);
    collision->collider = nullptr;
    EXPECT_EQ(Raised([&] { collision->get_transform(); }), "System.NullReferenceException");
}

TEST_F(PhysicsModuleTest, CollisionEnumeratesItsContacts)
{
    auto* collision = qorvax::New<TovraEngine::Collision>();
    EXPECT_EQ(Raised([&] { collision->GetEnumerator(); }), "System.NullReferenceException") << "no contacts yet";
    collision->contacts = qorvax::NewArray<TovraEngine::ContactPoint>(2);
    collision->contacts->Data()[0].m_Point = TovraEngine::Vector3{1, 0, 0};
    collision->contacts->Data()[1].m_Point = TovraEngine::Vector3{2, 0, 0};
    qorvax::IEnumerator* contacts = collision->GetEnumerator();
    std::vector<float> xs;
    while (contacts->MoveNext())
        xs.push_back(qorvax::UnboxValue<TovraEngine::ContactPoint>(contacts->get_Current()).m_Point.x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2}));
}

TEST_F(PhysicsModuleTest, ControllerHitPushIsAWordOnTheManagedSide)
{
    auto* hit = qorvax::New<TovraEngine::ControllerColliderHit>();
    hit->m_Push = 7;
    EXPECT_TRUE(hit->get_push());
    hit->set_push(false);
    EXPECT_EQ(hit->m_Push, 0);
    hit->set_push(true);
    EXPECT_EQ(hit->m_Push, 1);
    EXPECT_EQ(Raised([&] { hit->get_transform(); }), "System.NullReferenceException");
}

TEST_F(PhysicsModuleTest, TheClassCacheIsFilledAgainAfterADomainReload)
{
    const PhysicsClassCache& cache = GetPhysicsClassCache();
    EXPECT_NE(cache.raycastHit, nullptr);
    EXPECT_NE(cache.controllerColliderHit, nullptr);
    EXPECT_GE(cache.collisionContacts, 0);
    InvokeScriptingClassCacheFillCallbacks();
    const PhysicsClassCache& again = GetPhysicsClassCache();
    EXPECT_EQ(again.raycastHit, ScriptingFindClass("TovraEngine.dll", "TovraEngine", "RaycastHit"));
    EXPECT_EQ(again.collision, ScriptingFindClass("TovraEngine.dll", "TovraEngine", "Collision"));
}
