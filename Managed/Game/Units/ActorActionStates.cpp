#include "Managed/Game/Units/ActorActionStates.h"

#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

void BiteState::ctor(ActorUnit* unit)
{
    ActorStateBase::ctor(unit);
    action = qorvax::New<ActionSequencePlayer>(static_cast<Unit*>(unit));
    catchCall = qorvax::New<DelayedCallBehaviour>(static_cast<Unit*>(unit));
    catchCall->SetCallback(BehaviourCallback::Create(this, qorvax::ClassOf<BiteState>()->GetMethod("Catch")));
    AddBehaviour(catchCall);
}

void BiteState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    if (!Unit::IsAlive(bt::TargetOf(owner)))
        return;
    // A kind or action missing from the tables bites without an action, caught at once.
    UnitAction* next = SelectAction(0, "BiteState");
    action->Begin(next);
    catchCall->SetDelay(next != nullptr ? next->duration : 0.0f);
}

void BiteState::Update()
{
    CompositeState::Update();
    action->Update();
}

void BiteState::Catch()
{
    if (Unit* target = bt::TargetOf(owner))
        bt::RequestState(target, UnitState::Held);
}

void BiteState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        bt::RequestState(owner, UnitState::EngageThird);
}

void BiteState::KeepPlayerRun()
{
    GameFlow* flow = GameFlow::get_Instance();
    PlayerCreature* player = flow->get_PlayerUnit();
    flow->playerProfile = player->get_Profile();
    flow->pendingIds->Clear();
    for (Unit* follower : *bt::Checked(player->get_Followers()))
        if (Unit::IsAlive(follower))
            flow->pendingIds->Add(bt::Checked(follower->get_Data())->id);
}

void BiteState::Exit()
{
    CompositeState::Exit();
    Unit* target = bt::TargetOf(owner);
    const bool bitPlayer = target != nullptr && target == PlayerUnit();
    if (bitPlayer)
        KeepPlayerRun();
    // The hunter's catch ends the run: the result screen follows, the player stays held.
    if (bitPlayer && ActorKind() == 7)
    {
        GameState::get_Instance()->LevelResult();
        return;
    }
    if (target != nullptr)
        UnitSpawner::get_Instance()->Despawn(target);
}

void PickupState::Update()
{
    CompositeState::Update();
    Unit* player = PlayerUnit();
    if (!Unit::IsAlive(player) || player->IsInState(UnitState::Held) ||
        !(player->IsCurrentState(UnitState::Idle) || player->IsCurrentState(UnitState::Moving)))
        return;
    UnitBrain* brain = bt::Checked(player->get_Brain());
    brain->EndAll();
    switch (bt::Checked(actor->get_Record())->effectCode)
    {
    case 1:
    {
        const te::Vector3 at = bt::PositionOf(owner);
        NamedObjectSpawner::get_Instance()->Spawn(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f,
                                                  qorvax::StringNew(Literals::kEffectPickup), bt::SizeOf(owner), 1);
        brain->AddEffect(qorvax::New<ErraticSpeedEffect>(player, kErraticSeconds));
        break;
    }
    case 2:
        brain->AddEffect(qorvax::New<PanelEffect>(player, kPanelSeconds));
        break;
    case 3:
        brain->AddEffect(qorvax::New<HoldEffect>(player, kHoldSeconds));
        break;
    case 4:
        brain->AddEffect(qorvax::New<InvertControlsEffect>(player, kInvertSeconds));
        break;
    default:
        break;
    }
    UnitSpawner::get_Instance()->Despawn(owner);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::BiteState);
QORVAX_DESCRIBE_CLASS(Game::PickupState);
