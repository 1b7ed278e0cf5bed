// The level camera's rig on live objects: sizes applied with their near plane and offset, the
// accelerating zoom frame by frame, the target taken from the player's level, the rig standing on
// the player, and the freeze while the player is held.
#include <gtest/gtest.h>

#include <algorithm>

#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Tests/CreatureTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
namespace te = TovraEngine;
using game_tests::CreatureWorld;
using game_tests::kCreatureLevels;

class CameraRig : public CreatureWorld
{
protected:
    void SetUp() override
    {
        CreatureWorld::SetUp();
        // Looking straight down at the ground.
        m_Camera = MakeMainCamera({}, {90.0f, 0.0f, 0.0f});
        m_Rig = AddScript<Game::CameraFollowZoom>(NewGameObject("Camera Rig"));
    }

    te::Camera* m_Camera = nullptr;
    Game::CameraFollowZoom* m_Rig = nullptr;
};

TEST_F(CameraRig, ASizePutsTheNearPlaneBehindAndTheCameraTenUnitsPerSizeBack)
{
    for (float size : {2.0f, 6.0f, 0.5f})
    {
        m_Rig->SetSizeNow(size);
        EXPECT_TRUE(m_Rig->IsAtTarget()) << size;
        EXPECT_FLOAT_EQ(m_Camera->get_orthographicSize(), size);
        EXPECT_FLOAT_EQ(m_Camera->get_nearClipPlane(), -3.0f * size);
        // Behind the rig against the view direction.
        const te::Vector3 back = m_Camera->get_transform()->get_forward() * (-10.0f * size);
        game_tests::ExpectVectorNear(m_Rig->get_CameraOffset(), back, 1e-4f);
    }
    m_Rig->SetSizeNow(2.0f);
    EXPECT_FLOAT_EQ(m_Camera->get_nearClipPlane(), -6.0f);
    game_tests::ExpectVectorNear(m_Rig->get_CameraOffset(), {0.0f, 20.0f, 0.0f}, 1e-4f);
}

TEST_F(CameraRig, TheZoomStepGrowsWithTheTimeTheChangeHasRun)
{
    const struct
    {
        float from, to;
    } cases[] = {{3.0f, 5.0f}, {5.0f, 3.0f}};
    for (const auto& c : cases)
    {
        m_Rig->SetSizeNow(c.from);
        m_Rig->SetTargetSize(c.to);
        EXPECT_FALSE(m_Rig->IsAtTarget());
        float size = c.from, elapsed = 0.0f;
        int frames = 0;
        while (size != c.to && frames < 1000)
        {
            Frame(1.0 / 60.0);
            const float frame = te::Time::get_deltaTime();
            m_Rig->Zoom();
            elapsed += frame;
            const float step = elapsed * frame * 5.0f;
            size = c.from < c.to ? std::min(size + step, c.to) : std::max(size - step, c.to);
            ASSERT_FLOAT_EQ(m_Camera->get_orthographicSize(), size) << frames;
            if (frames == 0)
                EXPECT_NEAR(std::fabs(size - c.from), (1.0f / 60.0f) * (1.0f / 60.0f) * 5.0f, 1e-6f);
            ++frames;
        }
        EXPECT_TRUE(m_Rig->IsAtTarget());
        // About sqrt(2 * 2 / 5) seconds of frames.
        EXPECT_GT(frames, 40);
        EXPECT_LT(frames, 70);
    }
}

TEST_F(CameraRig, TheRigStandsOnThePlayerAndZoomsToItsLevelsCameraValue)
{
    game_tests::LoggedCreature* creature = MakeCreature("Creature", {3.0f, 0.0f, -4.0f}, ProfileAt(2));
    m_Rig->SetSizeNow(kCreatureLevels[0].camera);
    Frame(0.1);
    m_Rig->Update();
    EXPECT_FLOAT_EQ(m_Rig->get_TargetSize(), kCreatureLevels[1].camera);
    EXPECT_FLOAT_EQ(m_Rig->zoomElapsed, te::Time::get_deltaTime());
    game_tests::ExpectVectorNear(m_Rig->get_transform()->get_localPosition(), {3.0f, 0.0f, -4.0f});
    game_tests::ExpectVectorNear(m_Camera->get_transform()->get_localPosition(), m_Rig->get_CameraOffset());
    // Held by another unit: neither the rig nor the zoom moves.
    creature->ChangeState(11, nullptr);
    creature->get_StateMachine()->Update();
    creature->get_Mover()->SetPosition(9.0f, 0.0f, 9.0f);
    const float size = m_Camera->get_orthographicSize();
    Frame(0.1);
    m_Rig->Update();
    EXPECT_FLOAT_EQ(m_Camera->get_orthographicSize(), size);
    game_tests::ExpectVectorNear(m_Rig->get_transform()->get_localPosition(), {3.0f, 0.0f, -4.0f});
}
} // namespace
