// Projectiles, timed effects, trigger relays and the trigger body setup on live objects: the
// flight along the arc a test computes itself, facing the travel and ending in the frame the path
// ends, the side flags, the relays' phases in contact order, the bodies, and the timed end.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/Projectile.h"
#include "Managed/Game/Screens/TimedEffect.h"
#include "Managed/Game/Screens/TriggerBodySetup.h"
#include "Managed/Game/Screens/TriggerRelay.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
namespace te = TovraEngine;
using game_tests::UnitWorld;

std::vector<std::tuple<te::Collider*, int32_t>> g_Contacts;

// A projectile kind that records what its relays report.
class RecordingProjectile : public Game::Projectile
{
public:
    void OnHit(te::Collider* other, int32_t phase) override { g_Contacts.emplace_back(other, phase); }
    static void Heard(te::Collider* other, int32_t phase) { g_Contacts.emplace_back(other, phase); }
    QORVAX_CLASS(RecordingProjectile, Game::Projectile, "GameTests.dll", "GameTests", "RecordingProjectile")
    {
        c.VirtualMethod("OnHit", &RecordingProjectile::OnHit);
        c.Method("Heard", &RecordingProjectile::Heard);
    }
};
const game_tests::DeclareForTests<RecordingProjectile> kDeclaredProjectile;

class Projectiles : public UnitWorld
{
protected:
    static constexpr int kTriggerLayer = 9;

    void SetUp() override
    {
        UnitWorld::SetUp();
        static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager))
            ->RegisterDefaultLayer(kTriggerLayer, Game::Literals::kLayerTrigger);
        g_Contacts.clear();
        OwnScriptOf<Game::TriggerRelay>(); // the relays projectiles add by type
    }
    // An object with a box collider, maybe a body, and script T.
    template <class T> T* Fired(const char* name, bool withBody = false)
    {
        Tovra::GameObject& gameObject = NewGameObject(name);
        AddComponent(gameObject, BoxCollider::kClassID, nullptr, nullptr);
        if (withBody)
            AddComponent(gameObject, Rigidbody::kClassID, nullptr, nullptr);
        return AddScript<T>(gameObject);
    }
    te::Collider* ColliderOf(te::Component* component) { return component->GetComponent<te::Collider>(); }
    // An arc motion from `from` to `to` at the speed, started as the spawner starts it.
    static Game::ArcMotion* Arc(te::Vector3 from, te::Vector3 to, float speed)
    {
        auto* motion = qorvax::New<Game::ArcMotion>();
        motion->SetPosition(from.x, from.y, from.z);
        motion->SetTarget(to.x, to.y, to.z);
        motion->SetSpeed(speed);
        motion->Resume();
        return motion;
    }
    bool Alive(te::Component* component)
    {
        EndFrame();
        return !te::Object::op_Equality(component, nullptr);
    }
    static Tovra::GameObject& NativeGameObject(te::Component* component);
};

// The arc's points as its formula gives them: control 2 units above the middle of a level flight.
std::vector<te::Vector3> ArcPoints(te::Vector3 p0, te::Vector3 target)
{
    const te::Vector3 control{(p0.x + target.x) / 2, (p0.y + target.y) / 2 + 2.0f, (p0.z + target.z) / 2};
    std::vector<te::Vector3> points;
    for (int i = 0; i < 10; ++i)
    {
        const double t = (i + 1) * 0.1, s = 1 - t;
        points.push_back({float(target.x * t * t + control.x * 2 * t * s + p0.x * s * s),
                          float(target.y * t * t + control.y * 2 * t * s + p0.y * s * s),
                          float(target.z * t * t + control.z * 2 * t * s + p0.z * s * s)});
    }
    return points;
}

TEST_F(Projectiles, AFlightFollowsTheArcFacingItsTravelAndEndsInTheFrameItSeesTheEnd)
{
    auto* projectile = Fired<RecordingProjectile>("Shot");
    projectile->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    // Fast enough to reach one arc point a frame: each point is less than 4 units from the next.
    projectile->motion = Arc({0, 0, 0}, {0, 0, 20}, 400.0f);
    const std::vector<te::Vector3> points = ArcPoints({0, 0, 0}, {0, 0, 20});
    for (size_t i = 0; i < points.size(); ++i)
    {
        Frame(0.02);
        const te::Vector3 before = projectile->get_transform()->get_position();
        projectile->Update();
        const te::Vector3 at = projectile->get_transform()->get_position();
        EXPECT_NEAR(at.x, points[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(at.y, points[i].y, 1e-4) << "point " << i;
        EXPECT_NEAR(at.z, points[i].z, 1e-4) << "point " << i;
        // Travelling along +z: the yaw is that of +z, 0 degrees.
        const te::Vector3 forward = projectile->get_transform()->get_forward();
        EXPECT_NEAR(forward.x, 0.0f, 1e-4) << "point " << i;
        EXPECT_NEAR(forward.z, 1.0f, 1e-4) << "point " << i;
        EXPECT_GT(at.z, before.z);
        ASSERT_TRUE(Alive(projectile)) << "still under way after point " << i;
    }
    // The last point made the motion idle; the next frame sees it and the projectile goes.
    Frame(0.02);
    projectile->Update();
    EXPECT_FALSE(Alive(projectile));
}

TEST_F(Projectiles, ATurnFacesTheTravelAboutTheVerticalAxisOnly)
{
    auto* projectile = Fired<RecordingProjectile>("Shot");
    projectile->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    projectile->motion = Arc({0, 0, 0}, {10, 0, 0}, 1.0f);
    Frame(0.5);
    projectile->Update();
    const te::Vector3 angles = projectile->get_transform()->get_eulerAngles();
    EXPECT_NEAR(angles.y, 90.0f, 1e-3) << "toward +x";
    EXPECT_NEAR(angles.x, 0.0f, 1e-3) << "no pitch although the arc climbs";
    EXPECT_NEAR(angles.z, 0.0f, 1e-3);
}

TEST_F(Projectiles, WithoutAMotionAProjectileLogsAndGoes)
{
    auto* projectile = Fired<RecordingProjectile>("Lost");
    managed_api_tests::ManagedApiLogRecorder log;
    projectile->Update();
    EXPECT_FALSE(Alive(projectile));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("no flight motion"), std::string::npos);
}

TEST_F(Projectiles, SideFlagsReadFalseBeyondTheArray)
{
    auto* projectile = Fired<RecordingProjectile>("Flags");
    projectile->SetSideFlag(1);
    const std::tuple<int32_t, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {3, false}, {100, false}};
    for (const auto& [index, expected] : cases)
        EXPECT_EQ(projectile->GetSideFlag(index), expected) << index;
}

TEST_F(Projectiles, RelaysReportEnterStayExitAsPhasesZeroOneTwoInContactOrder)
{
    auto* projectile = Fired<RecordingProjectile>("Relayed");
    Tovra::GameObject& part = NewGameObject("Part");
    AddComponent(part, BoxCollider::kClassID, nullptr, nullptr);
    te::GameObject* partObject = Managed(part);
    partObject->get_transform()->SetParent(projectile->get_transform(), false);
    projectile->InvokeHookA();
    auto* relay = partObject->GetComponent<Game::TriggerRelay>();
    ASSERT_NE(relay, nullptr);
    ASSERT_NE(projectile->GetComponent<Game::TriggerRelay>(), nullptr) << "the projectile's own collider too";
    auto* a = ColliderOf(MakeUnit("A", {0, 0, 0}, true));
    auto* b = ColliderOf(MakeUnit("B", {0, 0, 0}, true));
    relay->OnTriggerEnter(a);
    relay->OnTriggerStay(a);
    relay->OnTriggerEnter(b);
    relay->OnTriggerExit(a);
    relay->OnTriggerExit(b);
    const std::vector<std::tuple<te::Collider*, int32_t>> expected = {{a, 0}, {a, 1}, {b, 0}, {a, 2}, {b, 2}};
    EXPECT_EQ(g_Contacts, expected);
}

TEST_F(Projectiles, ARelayWithoutACallbackIgnoresContacts)
{
    auto* relay = Fired<Game::TriggerRelay>("Silent");
    auto* other = ColliderOf(MakeUnit("A", {0, 0, 0}, true));
    relay->OnTriggerEnter(other);
    relay->OnTriggerStay(other);
    relay->OnTriggerExit(other);
    EXPECT_TRUE(g_Contacts.empty());
    relay->set_Callback(qorvax::NewAction<te::Collider*, int32_t>(
        nullptr, qorvax::ClassOf<RecordingProjectile>()->GetMethod("Heard")));
    relay->OnTriggerStay(other);
    EXPECT_EQ(g_Contacts.size(), 1u);
}

TEST_F(Projectiles, TheBodySetupAddsAKinematicBodyOnlyWhereNoneExistsAndSetsTheTriggerLayer)
{
    struct Case
    {
        bool collider, body;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}})
    {
        Tovra::GameObject& gameObject = NewGameObject("Body");
        if (c.collider)
            AddComponent(gameObject, BoxCollider::kClassID, nullptr, nullptr);
        if (c.body)
            AddComponent(gameObject, Rigidbody::kClassID, nullptr, nullptr);
        AddScript<Game::TriggerBodySetup>(gameObject)->Start();
        auto* body = static_cast<Rigidbody*>(gameObject.QueryComponentExactClassID(Rigidbody::kClassID));
        EXPECT_EQ(body != nullptr, c.collider) << c.collider << c.body;
        if (body != nullptr)
            EXPECT_EQ(body->GetIsKinematic(), !c.body) << "an existing body is left as it is";
        EXPECT_EQ(gameObject.GetLayer(), c.collider ? kTriggerLayer : 0) << c.collider << c.body;
    }
}

class TimedEffects : public Projectiles
{
protected:
    Game::TimedEffect* Effect(Game::Unit* owner)
    {
        auto* effect = Fired<Game::TimedEffect>("Area");
        effect->owner = owner;
        effect->Start();
        return effect;
    }
    void MainCamera()
    {
        Tovra::GameObject& camera =
            *CreateGameObjectWithHideFlags("Main Camera", true, 0, "Transform", "Camera", nullptr);
        m_Objects.push_back(camera.GetInstanceID());
        camera.SetTag(kMainCameraTag);
    }
    // Frames of a quarter second until the effect goes; the seconds it lived, or -1.
    float LifeOf(Game::TimedEffect* effect, int frames)
    {
        for (int i = 1; i <= frames; ++i)
        {
            Frame(0.25);
            effect->Update();
            if (!Alive(effect))
                return 0.25f * float(i);
        }
        return -1.0f;
    }
};

TEST_F(TimedEffects, AnEffectEndsAfterItsLifetimeWhileACameraShowsItAndItsOwnerFlagIsClear)
{
    MainCamera();
    auto* effect = Effect(MakeUnit("Owner", {0, 0, 0}, false));
    EXPECT_EQ(effect->lifetime, 3.0f);
    ASSERT_NE(effect->GetComponent<Game::TriggerRelay>(), nullptr) << "its start attaches the relays";
    EXPECT_EQ(LifeOf(effect, 20), 3.0f);
}

TEST_F(TimedEffects, WithoutACameraOrWithTheOwnersFlagSetTheEndWaitsOneMoreLifetimeAtMost)
{
    for (bool camera : {false, true})
    {
        if (camera)
            MainCamera();
        game_tests::TestUnit* owner = MakeUnit("Owner", {0, 0, 0}, false);
        owner->get_Data()->value2 = camera ? 1 : 0;
        auto* effect = Effect(owner);
        EXPECT_EQ(LifeOf(effect, 40), 6.0f) << camera;
    }
}

TEST_F(TimedEffects, AnEffectWhoseOwnerIsGoneEndsAtOnce)
{
    MainCamera();
    game_tests::TestUnit* owner = MakeUnit("Owner", {0, 0, 0}, false);
    auto* effect = Effect(owner);
    te::Object::DestroyImmediate(owner->get_gameObject());
    EXPECT_EQ(LifeOf(effect, 2), 0.25f);
}
} // namespace
