// The moving platform on a live object: its shuttle with waits, the pause, the kinematic bodies of
// its colliders and its area test.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/Game/Screens/MovingPlatform.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;

class MovingPlatforms : public game_tests::UnitWorld
{
protected:
    // A platform at (0, 1, 0) with its far end at (4, 1, 0), 2 a second, and a collider on a child.
    Game::MovingPlatform* Platform(bool autoReturn)
    {
        Tovra::GameObject& root = NewGameObject("Platform");
        Tovra::GameObject& deck = NewGameObject("Deck");
        static_cast<Transform*>(deck.QueryTransform())->SetParent(static_cast<Transform*>(root.QueryTransform()));
        m_Deck = &deck;
        AddComponent(deck, BoxCollider::kClassID, nullptr, nullptr);
        Game::MovingPlatform* platform = AddScript<Game::MovingPlatform>(root);
        platform->get_transform()->set_localPosition({0.0f, 1.0f, 0.0f});
        platform->endPoint = {4.0f, 1.0f, 0.0f};
        platform->speed = 2.0f;
        platform->autoReturn = autoReturn;
        platform->Start();
        return platform;
    }
    // Frames of an eighth of a second; the platform's x after each.
    std::vector<float> Run(Game::MovingPlatform* platform, int frames)
    {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i)
        {
            Frame(0.125);
            platform->Update();
            xs.push_back(platform->get_transform()->get_localPosition().x);
        }
        return xs;
    }
    Tovra::GameObject* m_Deck = nullptr;
};

TEST_F(MovingPlatforms, AutoReturnLeavesAfterTheWaitAndReversesAWaitAfterEachArrival)
{
    Game::MovingPlatform* platform = Platform(true);
    EXPECT_EQ(platform->waitTime, 1.0f);
    // Frame 1 finds the new motion standing and starts the wait; eight more make the second, the
    // eighth setting out.
    const std::vector<float> xs = Run(platform, 48);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(xs[size_t(i)], 0.0f) << "frame " << i + 1;
    // 4 units at 0.25 a frame: sixteen frames out, the last at the end point.
    for (int i = 9; i < 25; ++i)
        EXPECT_NEAR(xs[size_t(i)], 0.25 * (i - 8), 1e-5) << "frame " << i + 1;
    // A second at the end (eight frames, the eighth turning it round), then the way back.
    for (int i = 25; i < 33; ++i)
        EXPECT_NEAR(xs[size_t(i)], 4.0, 1e-5) << "frame " << i + 1;
    for (int i = 33; i < 48; ++i)
        EXPECT_NEAR(xs[size_t(i)], 4.0 - 0.25 * (i - 32), 1e-5) << "frame " << i + 1;
    EXPECT_EQ(platform->get_Direction(), 0);
    EXPECT_NEAR(platform->get_transform()->get_localPosition().y, 1.0, 1e-6);
}

TEST_F(MovingPlatforms, ThePauseFreezesItMidWayAndItResumesWhereItStopped)
{
    Game::MovingPlatform* platform = Platform(true);
    Run(platform, 15);
    const float halted = platform->get_transform()->get_localPosition().x;
    EXPECT_NEAR(halted, 0.25 * 6, 1e-5);
    Game::GameFlow::get_Instance()->SetPaused(true);
    for (float x : Run(platform, 10))
        EXPECT_EQ(x, halted);
    Game::GameFlow::get_Instance()->SetPaused(false);
    const std::vector<float> after = Run(platform, 2);
    EXPECT_NEAR(after[0], halted + 0.25, 1e-5);
    EXPECT_NEAR(after[1], halted + 0.5, 1e-5);
}

TEST_F(MovingPlatforms, WithoutAutoReturnItStaysInItsFirstWait)
{
    Game::MovingPlatform* platform = Platform(false);
    Run(platform, 1);
    ASSERT_TRUE(platform->get_Waiting());
    platform->Activate();
    for (float x : Run(platform, 30))
        EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(platform->get_Waiting());
}

TEST_F(MovingPlatforms, ChildCollidersGetKinematicBodiesAndTheAreaIsTheColliderBox)
{
    Game::MovingPlatform* platform = Platform(true);
    auto* body = static_cast<Rigidbody*>(m_Deck->QueryComponentExactClassID(Rigidbody::kClassID));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_FALSE(platform->IsInside(0.0f, 0.0f));
    Tovra::GameObject& zone = NewGameObject("Zone");
    auto* box = static_cast<BoxCollider*>(AddComponent(zone, BoxCollider::kClassID, nullptr, nullptr));
    box->SetSize(Vector3f(4.0f, 1.0f, 2.0f));
    platform->area = Managed(zone)->GetComponent<te::Collider>();
    struct Case
    {
        float x, z;
        bool inside;
    };
    for (const Case& c : {Case{0.0f, 0.0f, true}, Case{2.0f, 1.0f, true}, Case{-2.0f, -1.0f, true},
                          Case{2.1f, 0.0f, false}, Case{0.0f, -1.1f, false}})
        EXPECT_EQ(platform->IsInside(c.x, c.z), c.inside) << c.x << ", " << c.z;
}
} // namespace
