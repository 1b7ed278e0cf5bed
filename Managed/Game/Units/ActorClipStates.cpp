#include "Managed/Game/Units/ActorClipStates.h"

#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/TimingBehaviours.h"
#include "Managed/Game/Units/UnitActionRelay.h"

namespace Game
{
namespace bt = behaviour;

void ReactionState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayReaction(owner);
    bt::Checked(owner)->GetMoverChecked()->Halt();
    bt::Checked(owner->get_Brain())->EndAll();
}

void DeathClipState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    bt::Checked(owner)->GetMoverChecked()->Halt();
    UnitActionRelay::get_Instance()->PlayDeath(owner);
}

void LoopClipState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayActorLoop(owner);
}

void CaughtState::ctor(ActorUnit* unit)
{
    ActorStateBase::ctor(unit);
    AddBehaviour(qorvax::New<HeldByPartnerBehaviour>(static_cast<Unit*>(unit)));
}

void ResumeState::Update()
{
    CompositeState::Update();
    bt::RequestState(owner, UnitState::Idle);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ReactionState);
QORVAX_DESCRIBE_CLASS(Game::DeathClipState);
QORVAX_DESCRIBE_CLASS(Game::LoopClipState);
QORVAX_DESCRIBE_CLASS(Game::CaughtState);
QORVAX_DESCRIBE_CLASS(Game::ResumeState);
