#include "Managed/Game/Units/Unit.h"

#include <algorithm>

#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Gizmos.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
template <class T> T* Checked(T* part)
{
    if (part == nullptr)
        qorvax::RaiseNullReference("");
    return part;
}
} // namespace

bool Unit::Setup(int32_t kind, float px, float py, float pz, float rx, float ry, float rz, float rw)
{
    kindId = kind;
    mover = qorvax::New<UnitMover>(this, static_cast<UnitMotion*>(qorvax::New<StraightMotion>()));
    view = qorvax::New<UnitView>(this);
    stats = qorvax::New<UnitStats>(this);
    targeting = qorvax::New<UnitTargeting>(this);
    brain = qorvax::New<UnitBrain>(this);
    if (te::Animation* animation = GetComponentInChildren<te::Animation>();
        !te::Object::op_Equality(animation, nullptr))
        animator = qorvax::New<UnitAnimator>(this, animation);
    stateMachine = qorvax::New<UnitStateMachine>(this);
    mover->SetPosition(px, py, pz);
    mover->SetRotation(rx, ry, rz, rw);
    mover->get_Motion()->SetSpeed(Checked(data)->speed);
    return true;
}

void Unit::Tick()
{
    if (stateMachine != nullptr)
        stateMachine->Update();
    if (animator != nullptr)
        animator->Update();
    if (mover != nullptr)
        mover->Update();
    if (stats != nullptr)
        stats->Update();
    Checked(brain)->UpdateEffects();
    if (stats == nullptr || stats->get_HitPoints()->get_Value() > 0)
        return;
    // The current code only: a kind without state 2 has the request ignored, and repeated.
    if (CheckedMachine()->get_CurrentStateCode() == UnitState::Dead)
        return;
    ChangeState(UnitState::Dead, nullptr);
}

void Unit::SendToState(qorvax::Object* message)
{
    if (message != nullptr)
        CheckedMachine()->SendToCurrentState(message);
}

void Unit::ChangeState(int32_t code, qorvax::Object* argument) { CheckedMachine()->ChangeState(code, argument); }

void Unit::UpdateEffectsAndTally()
{
    if (!IsAlive(this))
        return;
    Checked(brain)->UpdateEffects();
    tally->RemoveDead();
}

UnitMover* Unit::GetMoverChecked() { return Checked(mover); }

UnitStateMachine* Unit::CheckedMachine() { return Checked(stateMachine); }

bool Unit::IsAlive(Unit* unit)
{
    if (te::Object::op_Equality(unit, nullptr))
        return false;
    UnitStateMachine* machine = unit->CheckedMachine();
    if (machine->get_RequestedStateCode() == UnitState::Dead)
        return false;
    return machine->get_CurrentStateCode() != UnitState::Dead;
}

bool Unit::IsInState(int32_t code)
{
    UnitStateMachine* machine = CheckedMachine();
    return machine->get_CurrentStateCode() == code || machine->get_RequestedStateCode() == code;
}

bool Unit::IsCurrentState(int32_t code) { return CheckedMachine()->get_CurrentStateCode() == code; }

bool Unit::IsEngaged()
{
    UnitStateMachine* machine = CheckedMachine();
    return UnitState::IsEngagement(machine->get_RequestedStateCode()) ||
           UnitState::IsEngagement(machine->get_CurrentStateCode());
}

bool Unit::IsIdle()
{
    const int32_t code = CheckedMachine()->get_CurrentStateCode();
    return code == UnitState::Idle || code == UnitState::IdleSecond;
}

float Unit::get_Radius() { return Checked(data)->radiusFactor * Checked(view)->get_Size(); }

float Unit::get_Reach() { return Checked(data)->reachFactor * (Checked(view)->get_BaseSize() + view->get_Size()); }

float Unit::CombinedSize(Unit* a, Unit* b, float factor)
{
    if (!IsAlive(a) || !IsAlive(b))
        return 0.0f;
    return factor * a->get_View()->get_Size() + factor * b->get_View()->get_Size();
}

float Unit::GetAnimationSpeedFactor()
{
    UnitMotion* motion = GetMoverChecked()->get_Motion();
    return (std::max(motion->get_Speed() + motion->get_SpeedBonus(), 0.0f) * 0.3f + 1.0f) * 0.7f;
}

float Unit::GetTurnReach() { return GetMoverChecked()->get_Motion()->get_Rate() * 0.1f; }

void Unit::DestroyUnit(Unit* unit)
{
    if (!te::Object::op_Equality(unit, nullptr))
        te::Object::Destroy(unit->get_gameObject());
}

void Unit::Update()
{
    if (GameFlow::get_Instance()->get_Paused())
        return;
    Tick();
}

void Unit::OnDrawGizmos()
{
    if (mover == nullptr)
        return;
    const te::Vector3 at = mover->GetPosition();
    te::Gizmos::set_color({0.5f, 0.5f, 0.5f, 1.0f});
    te::Gizmos::DrawWireSphere(at, get_Radius());
    te::Gizmos::set_color({1.0f, 0.0f, 0.0f, 1.0f});
    te::Gizmos::DrawWireSphere(at, get_Reach());
    mover->DrawGizmos();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::Unit);
