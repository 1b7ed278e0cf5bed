#include "Managed/Game/Units/UnitMover.h"

#include "Managed/Game/Data/DirectionUtil.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Gizmos.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool Gone(te::Object* object) { return te::Object::op_Equality(object, nullptr); }
} // namespace

void UnitMover::ctor(Unit* owner, UnitMotion* unitMotion)
{
    rotationOffset = te::Quaternion::get_identity();
    keepDistance = 3.0f;
    unit = owner;
    if (unitMotion != nullptr && !Gone(owner))
    {
        motion = unitMotion;
        body = owner->GetComponentInChildren<te::CharacterController>();
    }
}

UnitMotion* UnitMover::CheckedMotion()
{
    if (motion == nullptr)
        qorvax::RaiseNullReference("");
    return motion;
}

bool UnitMover::BodyAlive() { return !Gone(body); }

te::Transform* UnitMover::BodyTransform()
{
    if (BodyAlive())
    {
        if (Gone(bodyTransform))
            bodyTransform = body->get_transform();
        return bodyTransform;
    }
    if (Gone(unitTransform))
        unitTransform = unit->get_transform();
    return unitTransform;
}

void UnitMover::SetPosition(float x, float y, float z)
{
    if (!Gone(unit))
        BodyTransform()->set_position({x, y, z});
}

void UnitMover::SetRotation(float x, float y, float z, float w)
{
    if (!Gone(unit))
        BodyTransform()->set_rotation({x, y, z, w});
}

te::Vector3 UnitMover::GetPosition() { return Gone(unit) ? te::Vector3{0.0f, 0.0f, 0.0f} : BodyTransform()->get_position(); }

te::Quaternion UnitMover::GetRotation()
{
    return Gone(unit) ? te::Quaternion::get_identity() : BodyTransform()->get_rotation();
}

void UnitMover::MoveTo(float x, float, float z)
{
    UnitMotion* m = CheckedMotion();
    pathIndex = 0;
    m->SetTarget(x, 0.0f, z);
    m->Resume();
    notifyOnArrival = true;
    mode = 1;
}

void UnitMover::FollowPath(qorvax::Array<te::Vector3>* points)
{
    if (points == nullptr || points->Length() == 0)
        return;
    UnitMotion* m = CheckedMotion();
    path = points;
    pathIndex = 0;
    const te::Vector3 first = points->Data()[0];
    m->SetTarget(first.x, first.y, first.z);
    m->Resume();
    notifyOnArrival = true;
    mode = 2;
}

void UnitMover::Circle(float x, float, float z, float duration, float radius)
{
    CheckedMotion()->SetTarget(x, 0.0f, z);
    notifyOnArrival = true;
    keepDistance = radius;
    timer = duration;
    mode = 3;
}

qorvax::Array<te::Vector3>* UnitMover::HopArc(te::Vector3 from, te::Vector3 to)
{
    const te::Vector3 n = te::Vector3::Normalize(to - from);
    // Ten units along the direction across n that points upward.
    const te::Vector3 control =
        (from + to) / 2.0f + te::Vector3::Cross(n, te::Vector3::Cross(n, {0.0f, -1.0f, 0.0f})) * 10.0f;
    qorvax::Array<te::Vector3>* arc = qorvax::NewArray<te::Vector3>(10);
    for (int32_t i = 0; i < 10; ++i)
    {
        const float t = float(i + 1) * 0.1f;
        const float s = 1.0f - t;
        arc->Data()[i] = from * (s * s) + control * (2.0f * t * s) + to * (t * t);
    }
    arc->Data()[9] = to;
    return arc;
}

void UnitMover::Hop(float x, float, float z)
{
    UnitMotion* m = CheckedMotion();
    const te::Vector3 from = GetPosition();
    path = HopArc(from, {x, 0.0f, z});
    pathIndex = 0;
    const te::Vector3 first = path->Data()[0];
    m->SetTarget(first.x, first.y, first.z);
    m->SetPosition(from.x, from.y, from.z);
    m->Resume();
    notifyOnArrival = true;
    mode = 4;
}

void UnitMover::Halt()
{
    CheckedMotion()->Halt();
    mode = 0;
}

void UnitMover::FaceTowards(float x, float y, float z)
{
    const te::Quaternion look = rotationOffset * DirectionUtil::YawTowards(GetPosition(), {x, y, z});
    SetRotation(look.x, look.y, look.z, look.w);
}

void UnitMover::FaceUnit(Unit* other)
{
    if (Gone(other))
        return;
    const te::Vector3 at = rotationOffset * other->GetMoverChecked()->GetPosition();
    FaceTowards(at.x, at.y, at.z);
}

void UnitMover::MoveBody(float dx, float, float dz)
{
    if (BodyAlive())
        body->Move({dx, -kDownwardPull * te::Time::get_deltaTime(), dz});
}

void UnitMover::SendArrival()
{
    unit->SendToState(MoveEndedMessage::get_Instance());
    notifyOnArrival = false;
    mode = 0;
}

void UnitMover::Update()
{
    UnitMotion* m = CheckedMotion();
    if (!Unit::IsAlive(unit))
        return;
    const int32_t code = unit->get_StateMachine()->get_CurrentStateCode();
    if (code == UnitState::Held || code == UnitState::Rising)
        return;
    switch (mode)
    {
    case 0:
        if (m->get_IsIdle() && notifyOnArrival)
            SendArrival();
        break;
    case 1:
    case 2:
    case 4: {
        if (m->get_IsIdle())
        {
            if (notifyOnArrival)
                SendArrival();
            return;
        }
        const te::Vector3 at = GetPosition();
        m->SetPosition(at.x, at.y, at.z);
        m->Step();
        const te::Quaternion turned =
            rotationOffset * UnitMotion::TurnToward(GetRotation(), m->GetPosition() - GetPosition(), m->get_Rate());
        SetRotation(turned.x, turned.y, turned.z, turned.w);
        if (notifyOnArrival && m->get_IsIdle())
        {
            if (mode == 1)
            {
                SendArrival();
            }
            else if (++pathIndex < path->Length())
            {
                const te::Vector3 next = path->Data()[pathIndex];
                m->SetTarget(next.x, next.y, next.z);
                m->Resume();
            }
            else
            {
                SendArrival();
            }
        }
        break;
    }
    case 3: {
        const te::Vector3 at = GetPosition();
        m->SetPosition(at.x, at.y, at.z);
        // Turns along the circle only: the circling point itself is never applied.
        const te::Vector3 rel = m->GetPosition() - m->GetTargetPoint();
        const te::Vector3 along = te::Vector3::Cross(te::Vector3::Normalize(rel), {0.0f, 1.0f, 0.0f});
        const te::Quaternion turned = rotationOffset * UnitMotion::TurnToward(GetRotation(), along, m->get_Rate());
        SetRotation(turned.x, turned.y, turned.z, turned.w);
        timer -= te::Time::get_deltaTime();
        if (notifyOnArrival && timer <= 0.0f)
            SendArrival();
        break;
    }
    default:
        break;
    }
    const te::Vector3 step = m->GetFacing();
    MoveBody(step.x, step.y, step.z);
    m->ClearFacing();
}

void UnitMover::DrawGizmos()
{
    te::Gizmos::set_color({1.0f, 0.0f, 1.0f, 1.0f});
    UnitMotion* m = CheckedMotion();
    if (mode == 3 || (mode == 1 && !m->get_IsIdle()))
        te::Gizmos::DrawSphere(m->GetTargetPoint(), 0.5f);
    else if (mode == 2 && path != nullptr)
        for (int32_t i = 0; i < path->Length(); ++i)
            te::Gizmos::DrawSphere(path->Data()[i], 0.5f);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitMover);
