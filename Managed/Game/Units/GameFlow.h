#pragma once
// The run controller: the flow's state machine (start, play, level-up sequence, game over), the
// player's unit and the profile it was spawned with, the current level and its record, the pause
// flag every unit reads each tick, the per-run amounts and counts, and the follower ids carried
// into the next scene. Init spawns the player and starts a run; Tick steps the flow while the
// level's spawn director and play area exist. Amounts and the elapsed time never store a
// negative value.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Data/StateMachine.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class GameFlow : public Singleton<GameFlow>
{
public:
    using IdList = qorvax::List<int32_t>;

    // Without a level record the run has this much time left, whatever has elapsed.
    static constexpr float kRemainingTimeWithoutRecord = 100.0f;
    static constexpr int32_t kStartState = 0, kPlayState = 1, kLevelUpState = 2, kGameOverState = 3;

    StateMachine<int32_t>* stateMachine;
    PlayerCreature* PlayerUnit;
    int32_t levelIndex;
    CompositeRecord* levelRecord;
    bool paused;
    bool invertControls;
    Unit* targetUnit;
    bool hasTarget;
    int64_t runAmountA;
    int64_t runAmountB;
    float elapsed;
    bool effectFlag;
    bool starvationWarning;
    float starvationFraction;
    int32_t runCount0;
    int32_t runCount1;
    int32_t runCount2;
    int32_t runCount3;
    CreatureProfile* playerProfile;
    IdList* pendingIds;

    void ctor();

    // Spawns the player's unit at the stage's start and enters the start state.
    void Init();
    void Tick();
    void StartRun();
    // Also pauses or resumes the spawners' units and effects.
    void SetPaused(bool value);
    void SetTarget(Unit* unit)
    {
        targetUnit = unit;
        if (unit != nullptr)
            hasTarget = true;
    }
    // With a stage record, the play area shows the marker the record names at the index.
    void SetLevelIndex(int32_t index);
    void LoadLevelRecord(int32_t id);
    float get_RemainingTime();
    bool IsLevelGoalReached();
    bool IsLevelGoalNearlyReached();
    void SendInput(float x, float z, float strength) { stateMachine->SendValuesToCurrentState(x, z, strength); }
    void SendInputReleased() { stateMachine->NotifyCurrentState(); }
    // The joystick's direction callback: screen y is the ground's z.
    void OnStickDirection(TovraEngine::Vector2 direction, float strength)
    {
        SendInput(direction.x, direction.y, strength);
    }

    PlayerCreature* get_PlayerUnit() { return PlayerUnit; }
    bool get_Paused() { return paused; }
    Unit* get_Target() { return targetUnit; }
    bool get_HasTarget() { return hasTarget; }
    bool get_InvertControls() { return invertControls; }
    void set_InvertControls(bool value) { invertControls = value; }
    bool get_EffectFlag() { return effectFlag; }
    void set_EffectFlag(bool value) { effectFlag = value; }
    int64_t get_RunAmountA() { return runAmountA; }
    void set_RunAmountA(int64_t value) { runAmountA = value < 0 ? 0 : value; }
    int64_t get_RunAmountB() { return runAmountB; }
    void set_RunAmountB(int64_t value) { runAmountB = value < 0 ? 0 : value; }
    float get_Elapsed() { return elapsed; }
    void set_Elapsed(float value) { elapsed = value < 0.0f ? 0.0f : value; }
    CompositeRecord* get_LevelRecord() { return levelRecord; }
    void set_LevelRecord(CompositeRecord* value) { levelRecord = value; }
    int32_t get_LevelIndex() { return levelIndex; }
    float get_LevelIndexAsFloat() { return float(levelIndex); }
    StateMachine<int32_t>* get_StateMachine() { return stateMachine; }

    QORVAX_CLASS(GameFlow, Singleton<GameFlow>, "Game.dll", "Game", "GameFlow")
    {
        c.Field("stateMachine", &GameFlow::stateMachine, qorvax::kFieldPrivate);
        c.Field("PlayerUnit", &GameFlow::PlayerUnit);
        c.Field("levelIndex", &GameFlow::levelIndex, qorvax::kFieldPrivate);
        c.Field("levelRecord", &GameFlow::levelRecord, qorvax::kFieldPrivate);
        c.Field("paused", &GameFlow::paused, qorvax::kFieldPrivate);
        c.Field("invertControls", &GameFlow::invertControls, qorvax::kFieldPrivate);
        c.Field("targetUnit", &GameFlow::targetUnit, qorvax::kFieldPrivate);
        c.Field("hasTarget", &GameFlow::hasTarget, qorvax::kFieldPrivate);
        c.Field("runAmountA", &GameFlow::runAmountA, qorvax::kFieldPrivate);
        c.Field("runAmountB", &GameFlow::runAmountB, qorvax::kFieldPrivate);
        c.Field("elapsed", &GameFlow::elapsed, qorvax::kFieldPrivate);
        c.Field("effectFlag", &GameFlow::effectFlag, qorvax::kFieldPrivate);
        c.Field("starvationWarning", &GameFlow::starvationWarning);
        c.Field("starvationFraction", &GameFlow::starvationFraction);
        c.Field("runCount0", &GameFlow::runCount0);
        c.Field("runCount1", &GameFlow::runCount1);
        c.Field("runCount2", &GameFlow::runCount2);
        c.Field("runCount3", &GameFlow::runCount3);
        c.Field("playerProfile", &GameFlow::playerProfile, qorvax::kFieldPrivate);
        c.Field("pendingIds", &GameFlow::pendingIds, qorvax::kFieldPrivate);
        c.Constructor(&GameFlow::ctor);
        c.Method("Init", &GameFlow::Init);
        c.Method("Tick", &GameFlow::Tick);
        c.Method("StartRun", &GameFlow::StartRun);
        c.Method("SetPaused", &GameFlow::SetPaused);
        c.Method("SetTarget", &GameFlow::SetTarget);
        c.Method("SetLevelIndex", &GameFlow::SetLevelIndex);
        c.Method("LoadLevelRecord", &GameFlow::LoadLevelRecord);
        c.Property("RemainingTime", &GameFlow::get_RemainingTime);
        c.Method("IsLevelGoalReached", &GameFlow::IsLevelGoalReached);
        c.Method("IsLevelGoalNearlyReached", &GameFlow::IsLevelGoalNearlyReached);
        c.Method("SendInput", &GameFlow::SendInput);
        c.Method("SendInputReleased", &GameFlow::SendInputReleased);
        c.Method("OnStickDirection", &GameFlow::OnStickDirection);
        c.Property("PlayerUnit", &GameFlow::get_PlayerUnit);
        c.Property("Paused", &GameFlow::get_Paused);
        c.Property("Target", &GameFlow::get_Target);
        c.Property("HasTarget", &GameFlow::get_HasTarget);
        c.Property("InvertControls", &GameFlow::get_InvertControls, &GameFlow::set_InvertControls);
        c.Property("EffectFlag", &GameFlow::get_EffectFlag, &GameFlow::set_EffectFlag);
        c.Property("RunAmountA", &GameFlow::get_RunAmountA, &GameFlow::set_RunAmountA);
        c.Property("RunAmountB", &GameFlow::get_RunAmountB, &GameFlow::set_RunAmountB);
        c.Property("Elapsed", &GameFlow::get_Elapsed, &GameFlow::set_Elapsed);
        c.Property("LevelRecord", &GameFlow::get_LevelRecord, &GameFlow::set_LevelRecord);
        c.Property("LevelIndex", &GameFlow::get_LevelIndex);
        c.Property("LevelIndexAsFloat", &GameFlow::get_LevelIndexAsFloat);
        c.Property("StateMachine", &GameFlow::get_StateMachine);
    }

private:
    // The player creature's level number; 0 without a creature or profile.
    int32_t PlayerLevel();
    void BindStick();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameFlow);
