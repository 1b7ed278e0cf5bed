#include "Managed/Game/Units/ActorUnit.h"

#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Units/ActorActionStates.h"
#include "Managed/Game/Units/ActorClipStates.h"
#include "Managed/Game/Units/ActorMotionStates.h"
#include "Managed/Game/Units/ActorSpawnStates.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

bool ActorUnit::Init(UnitDataRecord* data, qorvax::Object* spawnSettings, float px, float py, float pz, float rx,
                     float ry, float rz, float rw)
{
    record = bt::As<ActorKindRecord>(data);
    settings = bt::As<ActorSpawnSettings>(spawnSettings);
    if (record == nullptr || settings == nullptr)
    {
        te::Debug::LogError(qorvax::StringLiteral("ActorUnit: no actor kind record or spawn settings"));
        return false;
    }
    this->data = record;
    if (!Setup(settings->kind, px, py, pz, rx, ry, rz, rw))
        return false;
    UnitTargeting::ObjectList* candidates = targeting->get_Candidates();
    for (qorvax::Object* extra : *bt::Checked(record->get_Extras()))
        if (auto* key = bt::As<UnitKindKey>(extra))
            candidates->Add(qorvax::New<UnitKindRef>(key->first, key->second));
    targeting->SetSelection(targeting->GetFirstCandidate());
    if (record->appearanceId != 0)
        view->Wear(qorvax::New<ItemInstance>(record->appearanceId));
    mover->get_Motion()->SetSpeed(settings->speedBonus + record->speed);
    view->SetSize(settings->size * record->value3);
    AddActorStates();
    ChangeState(UnitState::Rising, nullptr);
    return true;
}

void ActorUnit::AddActorStates()
{
    UnitStateMachine* machine = bt::Checked(stateMachine);
    machine->AddState(UnitState::Idle, qorvax::New<RoamState>(this));
    machine->AddState(UnitState::Moving, qorvax::New<MoveState>(this));
    machine->AddState(UnitState::Rising, qorvax::New<RiseState>(this));
    machine->AddState(UnitState::EngageFirst, qorvax::New<FaceTargetState>(this));
    machine->AddState(UnitState::EngageSecond, qorvax::New<BiteState>(this));
    machine->AddState(UnitState::EngageThird, qorvax::New<ResumeState>(this));
    machine->AddState(UnitState::Held, qorvax::New<CaughtState>(this));
    machine->AddState(UnitState::SpawnBehind, qorvax::New<SpawnBehindState>(this));
    machine->AddState(UnitState::Roar, qorvax::New<RoarState>(this));
    machine->AddState(UnitState::Reaction, qorvax::New<ReactionState>(this));
    machine->AddState(UnitState::DeathClip, qorvax::New<DeathClipState>(this));
    machine->AddState(UnitState::Pickup, qorvax::New<PickupState>(this));
}

void ActorUnit::Tick()
{
    Unit::Tick();
    StepRoarTimer();
}

void ActorUnit::StepRoarTimer()
{
    if (GameFlow::get_Instance()->get_StateMachine()->get_CurrentStateCode() != 1 || record == nullptr ||
        record->actorKind != kRoaringKind)
        return;
    if (UnitSpawner::get_Instance()->get_MainGroup()->get_Count() > kRoarMostUnits ||
        bt::Checked(view)->get_Size() < kRoarLeastSize || !IsCurrentState(UnitState::Idle))
        return;
    roarTimer += te::Time::get_deltaTime();
    if (roarTimer <= kRoarIdleSeconds)
        return;
    ChangeState(UnitState::Roar, nullptr);
    roarTimer = 0.0f;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ActorUnit);
