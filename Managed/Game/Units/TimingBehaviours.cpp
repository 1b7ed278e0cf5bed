#include "Managed/Game/Units/TimingBehaviours.h"

#include <algorithm>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;

void HeldByPartnerBehaviour::Enter()
{
    UnitStateBase::Enter();
    unit->GetMoverChecked()->Halt();
    UnitView* view = bt::Checked(unit->get_View());
    view->SetSecondMarkerVisible(false);
    view->SetGroundMarkerVisible(false);
    UnitActionRelay::get_Instance()->PlayCaught(unit);
    Unit* partner = bt::TargetingOf(unit)->GetPartner();
    if (te::Object::op_Equality(partner, nullptr))
        return;
    const float own = bt::SizeOf(unit);
    offset = {0.0f, -0.6f * own, 0.0f};
    shrink->SetCurrent(own);
    shrink->SetTarget(std::min(0.7f * bt::SizeOf(partner), own));
    shrink->SetSpeed(100.0f);
}

void HeldByPartnerBehaviour::Update()
{
    UnitStateBase::Update();
    if (te::Object::op_Equality(unit, nullptr))
        return;
    shrink->Update();
    bt::Checked(unit->get_View())->SetSize(shrink->get_Current());
    Unit* partner = bt::TargetingOf(unit)->GetPartner();
    if (te::Object::op_Equality(partner, nullptr))
        return;
    te::Transform* holder = bt::Checked(partner->get_View())->GetAttachment(kHoldingPoint);
    if (te::Object::op_Equality(holder, nullptr))
        return;
    const te::Quaternion turn = holder->get_rotation();
    const te::Vector3 at = holder->get_position() + turn * offset;
    UnitMover* mover = unit->GetMoverChecked();
    mover->SetPosition(at.x, at.y, at.z);
    mover->SetRotation(turn.x, turn.y, turn.z, turn.w);
}

void FadeAwayBehaviour::Enter()
{
    UnitStateBase::Enter();
    fade->SetCurrent(1.0f);
    fade->SetTarget(0.0f);
    fade->SetSpeed(100.0f);
    bt::Checked(unit->get_View())->SetFade(1.0f);
}

void FadeAwayBehaviour::Update()
{
    UnitStateBase::Update();
    if (!Unit::IsAlive(unit) || unit->IsInState(UnitState::Rising) ||
        te::Object::op_Equality(bt::TargetingOf(unit)->get_Target(), nullptr))
        return;
    UnitView* view = bt::Checked(unit->get_View());
    fade->Update();
    view->SetFade(fade->get_Current());
    if (view->get_Fade() > 0.5f || unit->IsEngaged() || bt::IsHeld(unit))
        return;
    const te::Vector3 at = bt::PositionOf(unit);
    NamedObjectSpawner::get_Instance()->Spawn(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f,
                                              qorvax::StringNew(Literals::kEffectFadeAway), bt::SizeOf(unit), 1);
    UnitSpawner::get_Instance()->Despawn(unit);
}

void BehaviourCallback::Invoke() { qorvax::DelegateInvoke(this, nullptr); }

BehaviourCallback* BehaviourCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<BehaviourCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<BehaviourCallback>(), target, method));
}

void DelayedCallBehaviour::Enter()
{
    UnitStateBase::Enter();
    timer = 0.0f;
    done = false;
    if (bt::Checked(unit->get_Data())->get_FamilyTag() == 1)
        unit->GetMoverChecked()->Halt();
}

void DelayedCallBehaviour::Update()
{
    UnitStateBase::Update();
    if (te::Object::op_Equality(unit, nullptr) || done ||
        te::Object::op_Equality(bt::TargetingOf(unit)->get_Target(), nullptr))
        return;
    timer += bt::FrameTime();
    if (timer < delay)
        return;
    if (callback != nullptr)
        callback->Invoke();
    done = true;
}

void GrowToSizeBehaviour::ctor(Unit* unit)
{
    UnitStateBase::ctor(unit);
    target = 1.0f;
    value = 1.0f;
    rate = 10.0f;
    wobbleSpeed = kWobbleSpeed;
    active = true;
    owner = unit;
}

void GrowToSizeBehaviour::Enter()
{
    UnitStateBase::Enter();
    rate = (target - value) * kRateFactor;
    wobble = 0.0f;
    wobbleSpeed = kWobbleSpeed;
}

void GrowToSizeBehaviour::Update()
{
    UnitStateBase::Update();
    if (!active)
        return;
    const float v = value + bt::FrameTime() * rate;
    UnitView* view = bt::Checked(bt::Checked(owner)->get_View());
    if (IsReached(v))
    {
        view->SetSize(target);
        bt::RequestState(owner, UnitState::Idle);
        return;
    }
    wobble += bt::FrameTime() * wobbleSpeed;
    if (wobbleSpeed > 0.0f && wobble > kWobbleTop)
        wobbleSpeed = -kWobbleSpeed;
    if (wobbleSpeed <= 0.0f && wobble < 0.0f)
        wobbleSpeed = kWobbleSpeed;
    value = v;
    view->SetSize(v + wobble);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::HeldByPartnerBehaviour);
QORVAX_DESCRIBE_CLASS(Game::FadeAwayBehaviour);
QORVAX_DESCRIBE_CLASS(Game::BehaviourCallback);
QORVAX_DESCRIBE_CLASS(Game::DelayedCallBehaviour);
QORVAX_DESCRIBE_CLASS(Game::GrowToSizeBehaviour);
