#include "Managed/Game/Units/FollowerUnit.h"

#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/FollowerStates.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

bool FollowerUnit::Init(UnitDataRecord* data, qorvax::Object* settings, float px, float py, float pz, float rx,
                        float ry, float rz, float rw)
{
    record = bt::As<FollowerDataRecord>(data);
    spawnSettings = bt::As<FollowerSpawnSettings>(settings);
    this->data = record;
    if (record == nullptr || spawnSettings == nullptr)
    {
        te::Debug::LogError(qorvax::StringLiteral("FollowerUnit: no follower record or spawn settings"));
        return false;
    }
    if (!Setup(spawnSettings->kind, px, py + kSpawnLift, pz, rx, ry, rz, rw))
        return false;
    UnitStateMachine* machine = bt::Checked(stateMachine);
    machine->AddState(UnitState::Idle, qorvax::New<FollowerIdleState>(this));
    machine->AddState(UnitState::Moving, qorvax::New<FollowerMoveState>(this));
    machine->AddState(UnitState::Rising, qorvax::New<FollowerRiseState>(this));
    machine->AddState(UnitState::Dead, qorvax::New<FollowerDeathState>(this));
    machine->AddState(UnitState::Held, qorvax::New<FollowerHeldState>(this));
    view->SetSize(spawnSettings->size);
    mover->get_Motion()->SetSpeed(spawnSettings->speed);
    view->SetFade(1.0f);
    ChangeState(UnitState::Idle, nullptr);
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::FollowerUnit);
