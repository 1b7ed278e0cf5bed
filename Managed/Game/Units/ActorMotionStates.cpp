#include "Managed/Game/Units/ActorMotionStates.h"

#include <algorithm>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/ScanBehaviours.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
te::Vector3 Flat(te::Vector3 v) { return {v.x, 0.0f, v.z}; }

float FlatDistance(te::Vector3 a, te::Vector3 b) { return te::Vector3::Distance(Flat(a), Flat(b)); }


void MoveTo(Unit* unit, te::Vector3 to) { unit->GetMoverChecked()->MoveTo(to.x, to.y, to.z); }

void PlaceAt(Unit* unit, te::Vector3 at) { unit->GetMoverChecked()->SetPosition(at.x, at.y, at.z); }
} // namespace

void RoamState::AddHunt(ActorStateBase* state, ActorUnit* unit)
{
    if (state->ActorKind() == 6)
        return;
    auto* hunt = qorvax::New<HuntBehaviour>(static_cast<Unit*>(unit));
    hunt->AddCategory(0);
    state->AddBehaviour(hunt);
}

void RoamState::ctor(ActorUnit* unit)
{
    ActorStateBase::ctor(unit);
    AddHunt(this, unit);
}

bool RoamState::IsAggressive(ActorUnit* unit, Unit* player)
{
    const int32_t kind = bt::Checked(unit->get_Record())->actorKind;
    if (kind == 3 || kind == 7)
        return true;
    return player != nullptr && bt::SizeOf(unit) > bt::SizeOf(player);
}

te::Vector3 RoamState::ApproachPoint(Unit* unit, Unit* player, float back)
{
    const te::Vector3 from = bt::PositionOf(unit);
    const te::Vector3 to = bt::PositionOf(player);
    const te::Vector3 n = te::Vector3::Normalize(Flat(to - from));
    return te::Vector3{to.x, from.y, to.z} - n * back;
}

void RoamState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    bt::TargetingOf(owner)->ClearTargetPoint();
    owner->GetMoverChecked()->Halt();
    UnitActionRelay::get_Instance()->PlayIdle(owner);
}

void RoamState::Update()
{
    CompositeState::Update();
    Roam();
}

void RoamState::Roam()
{
    if (!Unit::IsAlive(owner))
        return;
    const te::Vector3 anchor = owner->GetAnchor();
    const float range = te::Random::Range(5.0f, 10.0f);
    Unit* player = PlayerUnit();
    if (player != nullptr && IsAggressive(actor, player) &&
        FlatDistance(bt::PositionOf(player), bt::PositionOf(owner)) <= owner->get_Radius())
    {
        MoveTo(owner, ApproachPoint(owner, player, 0.5f * owner->get_Reach()));
        bt::RequestState(owner, UnitState::Moving);
        return;
    }
    te::Vector3 destination = anchor;
    const int32_t choice = te::Random::RangeInt(1, 6) - 1;
    switch (choice)
    {
    case 0:
        destination.x = te::Random::Range(anchor.x - range, anchor.x + range);
        break;
    case 1:
        destination.z = te::Random::Range(anchor.z - range, anchor.z + range);
        break;
    case 2:
    case 3:
    {
        const te::Vector3 diagonal = te::Vector3::Normalize({choice == 2 ? 1.0f : -1.0f, 0.0f, 1.0f});
        destination = anchor + diagonal * te::Random::Range(-range, range);
        break;
    }
    default:
        destination.x = te::Random::Range(anchor.x - range, anchor.x + range);
        destination.z = te::Random::Range(anchor.z - range, anchor.z + range);
        break;
    }
    if (FlatDistance(destination, bt::PositionOf(owner)) <= kLeastMove)
        return;
    MoveTo(owner, destination);
    bt::RequestState(owner, UnitState::Moving);
}

void MoveState::ctor(ActorUnit* unit)
{
    ActorStateBase::ctor(unit);
    RoamState::AddHunt(this, unit);
}

void MoveState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayRun(owner, owner->GetAnimationSpeedFactor());
    bt::Checked(owner->get_View())->SetSecondMarkerVisible(true);
    stuckTimer = 0.0f;
    lastPosition = bt::PositionOf(owner);
    alert = false;
    alertTimer = 0.0f;
}

void MoveState::Update()
{
    CompositeState::Update();
    UnitView* view = bt::Checked(owner->get_View());
    Unit* player = PlayerUnit();
    if (player != nullptr && !alert)
    {
        if (RoamState::IsAggressive(actor, player) &&
            FlatDistance(bt::PositionOf(player), bt::PositionOf(owner)) <= owner->get_Radius())
        {
            MoveTo(owner, RoamState::ApproachPoint(owner, player, owner->get_Reach()));
            if (ActorKind() != 7)
                view->SetThirdMarkerVisible(true);
            alert = true;
            alertTimer = kAlertSeconds;
            stuckTimer = 0.0f;
        }
        else
        {
            view->SetThirdMarkerVisible(false);
        }
    }
    if (alert)
    {
        alertTimer -= bt::FrameTime();
        if (alertTimer <= 0.0f)
            alert = false;
    }
    const te::Vector3 position = bt::PositionOf(owner);
    if (FlatDistance(position, lastPosition) < kStuckDistance)
    {
        stuckTimer += bt::FrameTime();
        if (stuckTimer > kStuckSeconds)
        {
            alert = true;
            alertTimer = kAlertSeconds;
            stuckTimer = 0.0f;
            const te::Vector3 back = owner->GetMoverChecked()->GetRotation() * te::Vector3{0.0f, 0.0f, -1.0f};
            MoveTo(owner, position + back * kBackOff);
        }
    }
    else
    {
        stuckTimer = 0.0f;
        lastPosition = position;
    }
    UpdateGroundMarker();
}

void MoveState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (auto* said = bt::As<StateMessage>(message); said != nullptr && said->get_Kind() == MoveEndedMessage::kKind)
        bt::RequestState(owner, UnitState::Idle);
}

void MoveState::Exit()
{
    CompositeState::Exit();
    bt::Checked(owner->get_View())->SetSecondMarkerVisible(false);
}

bool FaceTargetState::NeverBites(int32_t actorKind)
{
    return actorKind == 1 || actorKind == 4 || actorKind == 5 || actorKind == 8;
}

void FaceTargetState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayRun(owner, owner->GetTurnReach());
}

void FaceTargetState::Update()
{
    CompositeState::Update();
    Unit* target = owner != nullptr ? bt::TargetOf(owner) : nullptr;
    if (target == nullptr || NeverBites(ActorKind()))
    {
        if (owner != nullptr)
            bt::RequestState(owner, UnitState::Idle);
        return;
    }
    const te::Vector3 from = bt::PositionOf(owner);
    const te::Vector3 to = bt::PositionOf(target);
    const float distance = FlatDistance(from, to);
    if (owner->get_Reach() + target->get_Reach() < distance)
    {
        bt::RequestState(owner, UnitState::Idle);
        return;
    }
    UnitMover* mover = owner->GetMoverChecked();
    if (UnitStateBase::InCone(from, mover->GetRotation(), to, kBiteCone) || distance <= target->get_Reach())
    {
        bt::RequestState(owner, UnitState::EngageSecond);
        return;
    }
    const te::Quaternion turned = UnitMotion::TurnToward(mover->GetRotation(), te::Vector3::Normalize(Flat(to - from)),
                                                         mover->get_Motion()->get_Rate() * bt::FrameTime());
    mover->SetRotation(turned.x, turned.y, turned.z, turned.w);
}

const char* RiseState::RiseEffect(int32_t actorKind, int32_t effectCode)
{
    if (actorKind == 7)
        return Literals::kEffectRise[0];
    if (actorKind == 3 && effectCode == 4)
        return Literals::kEffectRise[1];
    if (actorKind == 3 && effectCode == 2)
        return Literals::kEffectRise[2];
    return nullptr;
}

void RiseState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayIdleAgain(owner);
    UnitView* view = bt::Checked(owner->get_View());
    te::Vector3 at = bt::PositionOf(owner);
    targetHeight = at.y;
    // A model without the depth point starts at its rest.
    if (te::Transform* depth = view->GetAttachment(kDepthPoint); !te::Object::op_Equality(depth, nullptr))
        at.y += at.y - depth->get_position().y;
    PlaceAt(owner, at);
    view->SetFade(1.0f);
    view->SetGroundMarkerVisible(true);
    NamedObjectSpawner* effects = NamedObjectSpawner::get_Instance();
    effects->Spawn(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f, qorvax::StringNew(Literals::kEffectEntry), 1.0f, 1);
    ActorKindRecord* record = bt::Checked(actor->get_Record());
    if (const char* rise = RiseEffect(record->actorKind, record->effectCode))
        effects->SpawnAttached(owner, qorvax::StringNew(rise), bt::SizeOf(owner), 2, kEffectPoint);
}

void RiseState::Update()
{
    CompositeState::Update();
    te::Vector3 at = bt::PositionOf(owner);
    at.y = std::min(targetHeight, at.y + bt::FrameTime() * bt::SizeOf(owner));
    PlaceAt(owner, at);
    if (at.y >= targetHeight)
        bt::RequestState(owner, UnitState::Idle);
}

void RiseState::Exit()
{
    CompositeState::Exit();
    const te::Vector3 at = bt::PositionOf(owner);
    PlaceAt(owner, {at.x, targetHeight, at.z});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RoamState);
QORVAX_DESCRIBE_CLASS(Game::MoveState);
QORVAX_DESCRIBE_CLASS(Game::FaceTargetState);
QORVAX_DESCRIBE_CLASS(Game::RiseState);
