// The mover on units with a character controller standing on flat ground: its modes, arrivals,
// turning, the hop's arc and the heading motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/HeadingMotion.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
using game_tests::UnitLog;
namespace te = TovraEngine;

int Arrivals()
{
    int count = 0;
    for (const std::string& line : UnitLog())
        count += line == "message 1" ? 1 : 0;
    return count;
}

class UnitMoving : public game_tests::UnitWorld
{
protected:
    game_tests::TestUnit* Walker(te::Vector3 at = {0.0f, 1.08f, 0.0f})
    {
        MakeGround(0.0f);
        game_tests::TestUnit* unit = MakeUnit("Walker", at, true);
        // Half a unit a frame over the frames of an eighth of a second the tests run.
        unit->get_Mover()->get_Motion()->SetSpeed(4.0f);
        // Settle on the ground and enter the first state.
        Frame(0.125);
        unit->Tick();
        UnitLog().clear();
        return unit;
    }
    // Ticks the unit over frames of the seconds until the predicate holds or the count runs out;
    // the frames run.
    int TickUntil(game_tests::TestUnit* unit, double seconds, int most, bool (*done)())
    {
        for (int frame = 1; frame <= most; ++frame)
        {
            Frame(seconds);
            unit->Tick();
            if (done())
                return frame;
        }
        return -1;
    }
};

TEST_F(UnitMoving, MoveToTargetsThePointOnTheGroundPlane)
{
    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    mover->MoveTo(3.0f, 7.0f, 4.0f);
    EXPECT_EQ(mover->get_Motion()->GetTargetPoint(), (te::Vector3{3.0f, 0.0f, 4.0f}));
    EXPECT_EQ(mover->get_Mode(), 1);
    EXPECT_FALSE(mover->get_Motion()->get_IsIdle());
}

TEST_F(UnitMoving, AMoveToAPointWalksAtTheUnitsSpeedAndArrivesOnce)
{
    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    const te::Vector3 start = mover->GetPosition();
    mover->MoveTo(4.0f, 0.0f, 0.0f);
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.125);
        unit->Tick();
        EXPECT_NEAR(mover->GetPosition().x - start.x, 0.5 * frame, 1e-2) << frame;
        EXPECT_NEAR(mover->GetPosition().y, start.y, 1e-2) << frame;
    }
    EXPECT_EQ(Arrivals(), 0);
    const int arrived = TickUntil(unit, 0.125, 20, [] { return Arrivals() > 0; });
    // 4 units at 0.5 a frame: the eighth frame reaches the point and sends the arrival (the body's
    // contact offsets may leave a sliver for one more).
    EXPECT_GE(arrived, 4);
    EXPECT_LE(arrived, 5);
    EXPECT_NEAR(mover->GetPosition().x, 4.0, 1e-2);
    EXPECT_EQ(mover->get_Mode(), 0);
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.125);
        unit->Tick();
    }
    EXPECT_EQ(Arrivals(), 1);
    // Facing +x now: the turn follows the way it went.
    EXPECT_NEAR(unit->get_transform()->get_forward().x, 1.0, 1e-2);
}

TEST_F(UnitMoving, AUnitRisingOrHeldNeitherMovesNorTurns)
{
    for (int32_t code : {21, 11})
    {
        game_tests::TestUnit::Codes() = {1, code};
        game_tests::TestUnit* unit = Walker();
        unit->ChangeState(code, nullptr);
        unit->Tick();
        Game::UnitMover* mover = unit->get_Mover();
        mover->MoveTo(10.0f, 0.0f, 10.0f);
        mover->get_Motion()->SetPosition(1.0f, 0.0f, 0.0f);
        const te::Vector3 step{0.25f, 0.0f, 0.5f};
        mover->get_Motion()->facing = step;
        const te::Vector3 at = mover->GetPosition();
        const te::Quaternion facing = mover->GetRotation();
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame(0.125);
            mover->Update();
        }
        EXPECT_EQ(mover->GetPosition(), at) << code;
        EXPECT_FALSE(te::Quaternion::op_Inequality(mover->GetRotation(), facing)) << code;
        EXPECT_EQ(mover->get_Motion()->GetFacing(), step) << code;
    }
}

TEST_F(UnitMoving, AHaltDuringAMoveSendsExactlyOneArrival)
{
    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    mover->MoveTo(20.0f, 0.0f, 0.0f);
    Frame(0.125);
    unit->Tick();
    mover->Halt();
    EXPECT_EQ(mover->get_Mode(), 0);
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.125);
        unit->Tick();
    }
    EXPECT_EQ(Arrivals(), 1);
}

TEST_F(UnitMoving, AThreePointPathSendsOneArrivalAfterTheThirdPoint)
{
    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    qorvax::Array<te::Vector3>* points = qorvax::NewArray<te::Vector3>(3);
    points->Data()[0] = {2.0f, 0.0f, 0.0f};
    points->Data()[1] = {2.0f, 0.0f, 2.0f};
    points->Data()[2] = {0.0f, 0.0f, 2.0f};
    mover->FollowPath(points);
    EXPECT_EQ(mover->get_Mode(), 2);
    // Six units at half a unit a frame: twelve frames, and a sliver more at each point at most.
    const int arrived = TickUntil(unit, 0.125, 40, [] { return Arrivals() > 0; });
    EXPECT_GE(arrived, 12);
    EXPECT_LE(arrived, 15);
    EXPECT_NEAR(mover->GetPosition().x, 0.0, 1e-2);
    EXPECT_NEAR(mover->GetPosition().z, 2.0, 1e-2);
    TickUntil(unit, 0.125, 5, [] { return false; });
    EXPECT_EQ(Arrivals(), 1);
    // An empty or missing list changes nothing.
    mover->FollowPath(qorvax::NewArray<te::Vector3>(0));
    mover->FollowPath(nullptr);
    EXPECT_EQ(mover->get_Mode(), 0);
}

TEST_F(UnitMoving, CirclingForTenSecondsArrivesAtTenSecondsAndTurnsWithoutMoving)
{
    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    const te::Vector3 start = mover->GetPosition();
    mover->Circle(0.0f, 0.0f, 5.0f, 10.0f, 3.0f);
    EXPECT_EQ(mover->get_Mode(), 3);
    // Quarter seconds add up exactly: the fortieth frame counts the tenth second.
    const int arrived = TickUntil(unit, 0.25, 60, [] { return Arrivals() > 0; });
    EXPECT_EQ(arrived, 40);
    EXPECT_NEAR(mover->GetPosition().x, start.x, 1e-2);
    EXPECT_NEAR(mover->GetPosition().z, start.z, 1e-2);
    // Away from the centre along -z, the way around is cross((0, 0, -1), up) = (1, 0, 0).
    EXPECT_NEAR(unit->get_transform()->get_forward().x, 1.0, 1e-2);
}

TEST_F(UnitMoving, AHopFollowsAnUpwardArcThatPeaksHalfWayToItsControlPoint)
{
    const te::Vector3 from{0.0f, 0.0f, 0.0f};
    const te::Vector3 to{20.0f, 0.0f, 0.0f};
    qorvax::Array<te::Vector3>* arc = Game::UnitMover::HopArc(from, to);
    ASSERT_EQ(arc->Length(), 10);
    // Level flight: the control point is ten above the middle.
    const double cx = 10.0, cy = 10.0;
    int highest = 0;
    for (int i = 0; i < 10; ++i)
    {
        const double t = (i + 1) * 0.1, s = 1.0 - t;
        EXPECT_NEAR(arc->Data()[i].x, 2.0 * t * s * cx + t * t * 20.0, 1e-4) << i;
        EXPECT_NEAR(arc->Data()[i].y, 2.0 * t * s * cy, 1e-4) << i;
        EXPECT_NEAR(arc->Data()[i].z, 0.0, 1e-6) << i;
        if (arc->Data()[i].y > arc->Data()[highest].y)
            highest = i;
    }
    EXPECT_NEAR(arc->Data()[highest].x, 10.0, 1e-4);
    EXPECT_NEAR(arc->Data()[highest].y, 5.0, 1e-4);
    EXPECT_EQ(arc->Data()[9], to);

    game_tests::TestUnit* unit = Walker();
    Game::UnitMover* mover = unit->get_Mover();
    mover->Hop(6.0f, 3.0f, 0.0f);
    EXPECT_EQ(mover->get_Mode(), 4);
    const int arrived = TickUntil(unit, 0.125, 80, [] { return Arrivals() > 0; });
    EXPECT_GT(arrived, 0);
    EXPECT_NEAR(mover->GetPosition().x, 6.0, 1e-2);
    EXPECT_EQ(Arrivals(), 1);
}

TEST_F(UnitMoving, AHeadingMotionKeepsGoingAndNeverArrives)
{
    game_tests::UnitWorld::Frame(0.5);
    auto* motion = qorvax::New<Game::HeadingMotion>();
    motion->SetSpeed(2.0f);
    motion->SetPosition(1.0f, 0.0f, 1.0f);
    motion->SetTarget(1.0f, 0.0f, 5.0f);
    EXPECT_EQ(motion->get_Heading(), (te::Vector3{0.0f, 0.0f, 1.0f}));
    motion->Step();
    // Standing: no step.
    EXPECT_EQ(motion->GetPosition(), (te::Vector3{1.0f, 0.0f, 1.0f}));
    motion->Resume();
    for (int i = 0; i < 10; ++i)
        motion->Step();
    // 2 a second over ten half-second frames, past the target point and on.
    EXPECT_NEAR(motion->GetPosition().z, 1.0 + 2.0 * 0.5 * 10, 1e-4);
    EXPECT_FALSE(motion->get_IsIdle());
    EXPECT_NEAR(motion->GetFacing().z, 1.0, 1e-6);
}
} // namespace
