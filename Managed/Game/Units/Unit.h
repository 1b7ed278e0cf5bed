#pragma once
// The game's AI-driven actor. It owns its parts (view, mover with its motion, animation
// controller, state machine, brain, stats, tally, targeting) and advances them once a frame in a
// fixed order, then checks whether it has died. Each unit kind derives, registers its states in
// Init and requests its first state; states change only through ChangeState, at the machine's next
// update.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitAnimator.h"
#include "Managed/Game/Units/UnitBrain.h"
#include "Managed/Game/Units/UnitDataRecord.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Units/UnitState.h"
#include "Managed/Game/Units/UnitStateMachine.h"
#include "Managed/Game/Units/UnitStats.h"
#include "Managed/Game/Units/UnitTally.h"
#include "Managed/Game/Units/UnitTargeting.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class Unit : public TovraEngine::QorvaxBehaviour
{
public:
    UnitView* view;
    UnitMover* mover;
    UnitAnimatorBase* animator;
    UnitDataRecord* data;
    UnitStateMachine* stateMachine;
    UnitBrain* brain;
    TovraEngine::Vector3 anchor;
    int32_t kindId;
    UnitStats* stats;
    UnitTally* tally;
    UnitTargeting* targeting;

    void ctor()
    {
        kindId = 1;
        tally = qorvax::New<UnitTally>();
    }

    // Stores the record and settings, sets the unit up, registers the kind's states and requests
    // the first one; false for a missing record (the spawner then destroys the object).
    virtual bool Init(UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
                      float ry, float rz, float rw) = 0;
    virtual bool Setup(int32_t kind, float px, float py, float pz, float rx, float ry, float rz, float rw);
    virtual void Tick();
    virtual void SendToState(qorvax::Object* message);
    virtual void ChangeState(int32_t code, qorvax::Object* argument);
    void UpdateEffectsAndTally();

    UnitView* get_View() { return view; }
    UnitMover* get_Mover() { return mover; }
    UnitMover* GetMoverChecked();
    UnitAnimatorBase* get_Animator() { return animator; }
    UnitDataRecord* get_Data() { return data; }
    UnitStateMachine* get_StateMachine() { return stateMachine; }
    UnitBrain* get_Brain() { return brain; }
    UnitStats* get_Stats() { return stats; }
    UnitTargeting* get_Targeting() { return targeting; }
    UnitTally* get_Tally() { return tally; }
    int32_t get_KindId() { return kindId; }
    void set_KindId(int32_t value) { kindId = value; }
    TovraEngine::Vector3 GetAnchor() { return anchor; }
    void SetAnchor(float x, float y, float z) { anchor = {x, y, z}; }

    // False for a missing or destroyed unit and from the moment state 2 is requested.
    static bool IsAlive(Unit* unit);
    bool IsInState(int32_t code);
    bool IsCurrentState(int32_t code);
    bool IsEngaged();
    bool IsIdle();

    float get_Radius();
    float get_Reach();
    static float CombinedSize(Unit* a, Unit* b, float factor);
    float GetAnimationSpeedFactor();
    float GetTurnReach();
    float GetSpeedScale() { return 1.0f; }
    static void DestroyUnit(Unit* unit);
    void ShowText(qorvax::String*, float) {}
    void OnAttached(int32_t) {}

    void Update();
    void OnDrawGizmos();

    QORVAX_CLASS(Unit, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "Unit")
    {
        c.Abstract();
        c.Field("view", &Unit::view, qorvax::kFieldPrivate);
        c.Field("mover", &Unit::mover, qorvax::kFieldPrivate);
        c.Field("animator", &Unit::animator, qorvax::kFieldPrivate);
        c.Field("data", &Unit::data, qorvax::kFieldPrivate);
        c.Field("stateMachine", &Unit::stateMachine, qorvax::kFieldPrivate);
        c.Field("brain", &Unit::brain, qorvax::kFieldPrivate);
        c.Field("anchor", &Unit::anchor, qorvax::kFieldPrivate);
        c.Field("kindId", &Unit::kindId, qorvax::kFieldPrivate);
        c.Field("stats", &Unit::stats, qorvax::kFieldPrivate);
        c.Field("tally", &Unit::tally, qorvax::kFieldPrivate);
        c.Field("targeting", &Unit::targeting, qorvax::kFieldPrivate);
        c.Constructor(&Unit::ctor);
        c.VirtualMethod("Setup", &Unit::Setup);
        c.VirtualMethod("Tick", &Unit::Tick);
        c.VirtualMethod("SendToState", &Unit::SendToState);
        c.VirtualMethod("ChangeState", &Unit::ChangeState);
        c.VirtualMethod("Init", &Unit::Init);
        c.Method("UpdateEffectsAndTally", &Unit::UpdateEffectsAndTally);
        c.Property("View", &Unit::get_View);
        c.Property("Mover", &Unit::get_Mover);
        c.Method("GetMoverChecked", &Unit::GetMoverChecked);
        c.Property("Animator", &Unit::get_Animator);
        c.Property("Data", &Unit::get_Data);
        c.Property("StateMachine", &Unit::get_StateMachine);
        c.Property("Brain", &Unit::get_Brain);
        c.Property("Stats", &Unit::get_Stats);
        c.Property("Targeting", &Unit::get_Targeting);
        c.Property("Tally", &Unit::get_Tally);
        c.Property("KindId", &Unit::get_KindId, &Unit::set_KindId);
        c.Method("GetAnchor", &Unit::GetAnchor);
        c.Method("SetAnchor", &Unit::SetAnchor);
        c.Method("IsAlive", &Unit::IsAlive);
        c.Method("IsInState", &Unit::IsInState);
        c.Method("IsCurrentState", &Unit::IsCurrentState);
        c.Method("IsEngaged", &Unit::IsEngaged);
        c.Method("IsIdle", &Unit::IsIdle);
        c.Property("Radius", &Unit::get_Radius);
        c.Property("Reach", &Unit::get_Reach);
        c.Method("CombinedSize", &Unit::CombinedSize);
        c.Method("GetAnimationSpeedFactor", &Unit::GetAnimationSpeedFactor);
        c.Method("GetTurnReach", &Unit::GetTurnReach);
        c.Method("GetSpeedScale", &Unit::GetSpeedScale);
        c.Method("DestroyUnit", &Unit::DestroyUnit);
        c.Method("ShowText", &Unit::ShowText);
        c.Method("OnAttached", &Unit::OnAttached);
        c.Method("Update", &Unit::Update);
        c.Method("OnDrawGizmos", &Unit::OnDrawGizmos);
    }

private:
    UnitStateMachine* CheckedMachine();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::Unit);
