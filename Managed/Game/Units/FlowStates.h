#pragma once
// The run controller's flow states: start (0, one update), play (1: the stick steers the player,
// the HUD shows time, level and hunger), the level-up sequence (2: a 3-second pause with the
// level panel, then near a level's end a camera tour to the boss) and game over (3: the result
// screen).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/StateMachine.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/StateBase.h"

namespace Game
{
class Unit;

class FlowStartState : public StateBase
{
public:
    float timer;

    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(FlowStartState, StateBase, "Game.dll", "Game", "FlowStartState")
    {
        c.Field("timer", &FlowStartState::timer, qorvax::kFieldPrivate);
        c.Constructor(&StateBase::ctor);
        c.VirtualMethod("Enter", &FlowStartState::Enter);
        c.VirtualMethod("Update", &FlowStartState::Update);
    }
};

class FlowPlayState : public StateBase
{
public:
    // A stick this weak or weaker counts as let go.
    static constexpr float kReleaseStrength = 0.2f;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnInput(float x, float z, float strength) override;
    void OnInputReleased() override;

    QORVAX_CLASS(FlowPlayState, StateBase, "Game.dll", "Game", "FlowPlayState")
    {
        c.Constructor(&StateBase::ctor);
        c.VirtualMethod("Enter", &FlowPlayState::Enter);
        c.VirtualMethod("Update", &FlowPlayState::Update);
        c.VirtualMethod("OnInput", &FlowPlayState::OnInput);
        c.VirtualMethod("OnInputReleased", &FlowPlayState::OnInputReleased);
    }
};

class FlowLevelUpState : public StateBase
{
public:
    static constexpr int32_t kPause = 0, kBossTour = 1;
    // Followers smaller than this against the level's scale leave.
    static constexpr float kLeastFollowerRatio = 0.2f;
    static constexpr int32_t kScaleSettingId = 1;

    StateMachine<int32_t>* subMachine;

    void ctor();
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    // Sizes the followers for the level reached against the level's scale.
    void Rescale();
    StateMachine<int32_t>* get_SubMachine() { return subMachine; }

    QORVAX_CLASS(FlowLevelUpState, StateBase, "Game.dll", "Game", "FlowLevelUpState")
    {
        c.Field("subMachine", &FlowLevelUpState::subMachine, qorvax::kFieldPrivate);
        c.Constructor(&FlowLevelUpState::ctor);
        c.VirtualMethod("Enter", &FlowLevelUpState::Enter);
        c.VirtualMethod("Update", &FlowLevelUpState::Update);
        c.Method("Rescale", &FlowLevelUpState::Rescale);
        c.Property("SubMachine", &FlowLevelUpState::get_SubMachine);
    }
};

class FlowGameOverState : public StateBase
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(FlowGameOverState, StateBase, "Game.dll", "Game", "FlowGameOverState")
    {
        c.Constructor(&StateBase::ctor);
        c.VirtualMethod("Enter", &FlowGameOverState::Enter);
    }
};

// Everything stands for three seconds while the level panel shows; the spawners start again, or
// near the level's goal a boss tour follows.
class LevelUpPauseState : public StateBase
{
public:
    static constexpr float kSeconds = 3.0f;

    float timer;
    FlowLevelUpState* owner;

    void ctor(FlowLevelUpState* state)
    {
        StateBase::ctor();
        owner = state;
    }
    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(LevelUpPauseState, StateBase, "Game.dll", "Game", "LevelUpPauseState")
    {
        c.Field("timer", &LevelUpPauseState::timer, qorvax::kFieldPrivate);
        c.Field("owner", &LevelUpPauseState::owner, qorvax::kFieldPrivate);
        c.Constructor(&LevelUpPauseState::ctor);
        c.VirtualMethod("Enter", &LevelUpPauseState::Enter);
        c.VirtualMethod("Update", &LevelUpPauseState::Update);
    }
};

// The boss banner for 1.5 s, then the camera's aim glides to the boss and, once it has roared,
// back to the player (each leg 2 s); without a boss, play resumes after the banner.
class BossTourState : public StateBase
{
public:
    static constexpr float kBannerSeconds = 1.5f;
    static constexpr float kGlideRate = 0.5f;
    static constexpr int32_t kRoarState = 23;

    FlowLevelUpState* owner;
    SmoothedValue* smoothX;
    SmoothedValue* smoothZ;
    int32_t phase;
    float timer;

    void ctor(FlowLevelUpState* state);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    int32_t get_Phase() { return phase; }

    QORVAX_CLASS(BossTourState, StateBase, "Game.dll", "Game", "BossTourState")
    {
        c.Field("owner", &BossTourState::owner, qorvax::kFieldPrivate);
        c.Field("smoothX", &BossTourState::smoothX, qorvax::kFieldPrivate);
        c.Field("smoothZ", &BossTourState::smoothZ, qorvax::kFieldPrivate);
        c.Field("phase", &BossTourState::phase, qorvax::kFieldPrivate);
        c.Field("timer", &BossTourState::timer, qorvax::kFieldPrivate);
        c.Constructor(&BossTourState::ctor);
        c.VirtualMethod("Enter", &BossTourState::Enter);
        c.VirtualMethod("Update", &BossTourState::Update);
        c.Property("Phase", &BossTourState::get_Phase);
    }

private:
    void ShowBanner();
    void HideBanner();
    void Glide(float fromX, float fromZ, float toX, float toZ);
    // Both values advance and the camera aims at them; true once both arrived.
    bool Advance();
    void StepBanner();
    // The boss from the level's slots, or null.
    static Unit* SpawnBoss();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::FlowStartState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FlowPlayState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FlowLevelUpState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FlowGameOverState);
QORVAX_DESCRIBED_IN_SOURCE(Game::LevelUpPauseState);
QORVAX_DESCRIBED_IN_SOURCE(Game::BossTourState);
