#include "Managed/Game/Units/FollowerStates.h"

#include <algorithm>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/TimingBehaviours.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
bool Gone(te::Object* object) { return te::Object::op_Equality(object, nullptr); }

float FollowGap(te::Vector3 a, te::Vector3 b)
{
    return te::Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}
} // namespace

void FollowStateBase::Follow()
{
    PlayerCreature* creature = GameFlow::get_Instance()->get_PlayerUnit();
    if (Gone(creature) || creature->IsCurrentState(UnitState::Held))
        return;
    Unit* leader = follower->leader;
    if (leader == nullptr)
    {
        // The creature's line links the whole line's leaders.
        creature->AddFollower(follower);
        return;
    }
    // A destroyed leader has no place to follow: the creature's next relink gives a new one.
    if (Gone(leader))
        return;
    const te::Vector3 ahead = bt::PositionOf(leader);
    const float gap = FollowGap(ahead, bt::PositionOf(follower));
    if (gap < kMoveDistance)
        return;
    const te::Vector3 behind = ahead + creature->GetMoverChecked()->GetRotation() * te::Vector3{0.0f, 0.0f, -1.0f};
    UnitMover* mover = follower->GetMoverChecked();
    mover->MoveTo(behind.x, behind.y, behind.z);
    if (!follower->IsCurrentState(UnitState::Moving))
        bt::RequestState(follower, UnitState::Moving);
    UnitMotion* pace = creature->GetMoverChecked()->get_Motion();
    const float share = std::max(pace->get_Speed() + pace->get_SpeedBonus(), 0.0f) * kSpeedShare;
    mover->get_Motion()->SetSpeed(gap * share);
    bt::Checked(follower->get_Animator())->SetSpeed(follower->GetAnimationSpeedFactor());
}

void FollowerIdleState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayIdle(owner);
}

void FollowerIdleState::Update()
{
    CompositeState::Update();
    if (!Gone(follower))
        Follow();
}

void FollowerMoveState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayRun(owner, bt::Checked(owner)->GetAnimationSpeedFactor());
}

void FollowerMoveState::Update()
{
    CompositeState::Update();
    if (!Gone(follower))
        Follow();
}

void FollowerMoveState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (bt::IsMessageOfKind(message, MoveEndedMessage::kKind))
        bt::RequestState(owner, UnitState::Idle);
}

void FollowerRiseState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitView* view = bt::Checked(owner->get_View());
    const te::Vector3 at = bt::PositionOf(owner);
    te::Transform* depth = view->GetAttachment(kDepthPoint);
    const float depthY = Gone(depth) ? 0.0f : depth->get_position().y;
    owner->GetMoverChecked()->SetPosition(at.x, at.y - depthY, at.z);
    view->SetFade(0.0f);
}

void FollowerRiseState::Update()
{
    CompositeState::Update();
    UnitView* view = bt::Checked(owner->get_View());
    const te::Vector3 at = bt::PositionOf(owner);
    const float y = std::min(at.y + bt::FrameTime(), 0.0f);
    owner->GetMoverChecked()->SetPosition(at.x, y, at.z);
    view->SetFade(view->get_Fade() + bt::FrameTime() * kFadeRate);
    if (y >= 0.0f && view->get_Fade() >= 1.0f)
        bt::RequestState(owner, UnitState::Idle);
}

void FollowerRiseState::Exit()
{
    CompositeState::Exit();
    const te::Vector3 at = bt::PositionOf(owner);
    owner->GetMoverChecked()->SetPosition(at.x, 0.0f, at.z);
}

void FollowerRiseState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        bt::RequestState(owner, UnitState::Idle);
}

void FollowerDeathState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    fading = false;
    UnitActionRelay::get_Instance()->PlayDeath(owner);
}

void FollowerDeathState::Update()
{
    CompositeState::Update();
    if (!fading)
        return;
    fade->Update();
    bt::Checked(owner->get_View())->SetFade(fade->get_Current());
    if (!fade->IsChanging())
        UnitSpawner::get_Instance()->Despawn(owner);
}

void FollowerDeathState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (!bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        return;
    fading = true;
    fade->SetCurrent(1.0f);
    fade->SetTarget(0.0f);
}

void FollowerHeldState::ctor(FollowerUnit* unit)
{
    FollowStateBase::ctor(unit);
    AddBehaviour(qorvax::New<HeldByPartnerBehaviour>(static_cast<Unit*>(unit)));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::FollowStateBase);
QORVAX_DESCRIBE_CLASS(Game::FollowerIdleState);
QORVAX_DESCRIBE_CLASS(Game::FollowerMoveState);
QORVAX_DESCRIBE_CLASS(Game::FollowerRiseState);
QORVAX_DESCRIBE_CLASS(Game::FollowerDeathState);
QORVAX_DESCRIBE_CLASS(Game::FollowerHeldState);
