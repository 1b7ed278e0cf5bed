#pragma once
// A sample script of the game's "Reports" scene: its object walks the `points` in turn with a
// straight motion at `walkSpeed`, driven by a state machine as a unit is. Each arrival is the
// shared move-ended message; it feeds the next of `gains` into a level state over the registry's
// tables, and a smoothed value glides from the camera value of the former level's record to the
// new one's; after the last glide the object flies an arc to `flightTarget` at `flightSpeed`.
// Every step of the way is printed: where each leg ended and when, the facing, the level, the
// glides, the flight's frames and highest point, and `amount` in the device's language.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/StateMachine.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Units/LevelState.h"
#include "Managed/Game/Units/StateBase.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
enum class MotionReportCode : int32_t
{
    None = 0,
    Walk = 1,
    Glide = 2,
    Fly = 3,
    Done = 4,
};
QORVAX_ENUM(MotionReportCode, "SampleScripts.dll", "SampleScripts", "MotionReportCode")
{
    c.Value("None", MotionReportCode::None);
    c.Value("Walk", MotionReportCode::Walk);
    c.Value("Glide", MotionReportCode::Glide);
    c.Value("Fly", MotionReportCode::Fly);
    c.Value("Done", MotionReportCode::Done);
}

class MotionReporter : public TovraEngine::QorvaxBehaviour
{
public:
    using Machine = Game::StateMachine<MotionReportCode>;

    float walkSpeed;
    qorvax::Array<TovraEngine::Vector3>* points;
    qorvax::Array<int32_t>* gains;
    float flightSpeed;
    TovraEngine::Vector3 flightTarget;
    int64_t amount;

    Machine* machine;
    Game::StraightMotion* walk;
    Game::ArcMotion* flight;
    Game::LevelState* levelState;
    Game::SmoothedValue* glide;
    // The leg being walked, counted from 0.
    int32_t leg;

    void Start();
    void Update();

    QORVAX_CLASS(MotionReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "MotionReporter")
    {
        c.Field("walkSpeed", &MotionReporter::walkSpeed);
        c.Field("points", &MotionReporter::points);
        c.Field("gains", &MotionReporter::gains);
        c.Field("flightSpeed", &MotionReporter::flightSpeed);
        c.Field("flightTarget", &MotionReporter::flightTarget);
        c.Field("amount", &MotionReporter::amount);
        c.Field("machine", &MotionReporter::machine, qorvax::kFieldPrivate);
        c.Field("walk", &MotionReporter::walk, qorvax::kFieldPrivate);
        c.Field("flight", &MotionReporter::flight, qorvax::kFieldPrivate);
        c.Field("levelState", &MotionReporter::levelState, qorvax::kFieldPrivate);
        c.Field("glide", &MotionReporter::glide, qorvax::kFieldPrivate);
        c.Field("leg", &MotionReporter::leg, qorvax::kFieldPrivate);
        c.Method("Start", &MotionReporter::Start);
        c.Method("Update", &MotionReporter::Update);
    }
};

// The reporter's states: each counts the frames and seconds it has been current.
class MotionReportState : public Game::StateBase
{
public:
    MotionReporter* owner;
    int32_t frames;
    float seconds;

    void ctor(MotionReporter* reporter) { owner = reporter; }
    void Enter(qorvax::Object* argument) override;
    // One more frame of the current state; the frame's time step.
    float CountFrame();

    QORVAX_CLASS(MotionReportState, Game::StateBase, "SampleScripts.dll", "SampleScripts",
                 "MotionReportState")
    {
        c.Field("owner", &MotionReportState::owner, qorvax::kFieldPrivate);
        c.Field("frames", &MotionReportState::frames, qorvax::kFieldPrivate);
        c.Field("seconds", &MotionReportState::seconds, qorvax::kFieldPrivate);
        c.Constructor(&MotionReportState::ctor);
        c.VirtualMethod("Enter", &MotionReportState::Enter);
    }
};

// Walks one leg; the move-ended message ends it.
class WalkReportState : public MotionReportState
{
public:
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(WalkReportState, MotionReportState, "SampleScripts.dll", "SampleScripts", "WalkReportState")
    {
        c.Constructor(&WalkReportState::ctor);
        c.VirtualMethod("Enter", &WalkReportState::Enter);
        c.VirtualMethod("Update", &WalkReportState::Update);
        c.VirtualMethod("OnMessage", &WalkReportState::OnMessage);
    }
};

// Glides the camera value to the current level's record.
class GlideReportState : public MotionReportState
{
public:
    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(GlideReportState, MotionReportState, "SampleScripts.dll", "SampleScripts",
                 "GlideReportState")
    {
        c.Constructor(&GlideReportState::ctor);
        c.VirtualMethod("Enter", &GlideReportState::Enter);
        c.VirtualMethod("Update", &GlideReportState::Update);
    }
};

// Flies the arc, keeping its highest point.
class FlyReportState : public MotionReportState
{
public:
    float highest;

    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(FlyReportState, MotionReportState, "SampleScripts.dll", "SampleScripts", "FlyReportState")
    {
        c.Field("highest", &FlyReportState::highest, qorvax::kFieldPrivate);
        c.Constructor(&FlyReportState::ctor);
        c.VirtualMethod("Enter", &FlyReportState::Enter);
        c.VirtualMethod("Update", &FlyReportState::Update);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::MotionReporter);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::MotionReportState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::WalkReportState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::GlideReportState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::FlyReportState);
