#include "Managed/Game/Units/MovementBehaviours.h"

#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;

namespace
{
// Alive, not rising out of the ground, and after a live target.
bool CanActOnTarget(Unit* unit) { return Unit::IsAlive(unit) && !unit->IsInState(UnitState::Rising) && bt::TargetOf(unit) != nullptr; }

// The zigzag's eight points: from where the unit stands, `step` further each point, sideways by
// `side` alternately to one side and the other, each kept inside the play area.
qorvax::Array<te::Vector3>* Zigzag(te::Vector3 from, te::Vector3 step, te::Vector3 side)
{
    constexpr int32_t kPoints = 8;
    auto* points = qorvax::NewArray<te::Vector3>(kPoints);
    PlayArea* area = PlayArea::get_StoredInstance();
    for (int32_t i = 0; i < kPoints; ++i)
    {
        te::Vector3 p = te::Vector3{from.x, 0.0f, from.z} + step * float(i) + (i % 2 == 0 ? side : -side);
        if (!te::Object::op_Equality(area, nullptr))
            p = area->ClampInside(p.x, p.y, p.z);
        points->Data()[i] = p;
    }
    return points;
}
} // namespace

void MoveAwayBehaviour::Update()
{
    UnitStateBase::Update();
    if (!CanActOnTarget(unit))
        return;
    const te::Vector3 here = bt::PositionOf(unit);
    const te::Vector3 destination = here + (here - bt::PositionOf(bt::TargetOf(unit)));
    unit->GetMoverChecked()->MoveTo(destination.x, destination.y, destination.z);
    bt::EnsureMoving(unit);
    bt::ClearTarget(unit);
}

void ChaseTargetBehaviour::Enter()
{
    UnitStateBase::Enter();
    timer = 0.0f;
}

void ChaseTargetBehaviour::Update()
{
    Unit* target = bt::TargetOf(unit);
    if (target == nullptr || unit->IsInState(UnitState::Rising))
        return;
    timer += bt::FrameTime();
    if (timer > duration)
    {
        bt::ClearTarget(unit);
        bt::RequestState(unit, UnitState::Idle);
        return;
    }
    bt::EnsureMoving(unit);
    const te::Vector3 p = bt::Checked(unit->GetMoverChecked()->get_Motion())->GetPosition();
    const te::Vector3 t = bt::PositionOf(target);
    const te::Vector3 aim = t + te::Vector3::Normalize(p - t) * (target->get_Reach() + unit->get_Reach() + 0.2f);
    unit->GetMoverChecked()->MoveTo(aim.x, aim.y, aim.z);
}

void ChaseTargetBehaviour::OnMessage(qorvax::Object*)
{
    if (!te::Object::op_Equality(unit, nullptr) && bt::TargetOf(unit) != nullptr && !unit->IsEngaged())
        OnGiveUp();
}

void ApproachTargetBehaviour::Update()
{
    UnitStateBase::Update();
    if (!CanActOnTarget(unit))
        return;
    Unit* target = bt::TargetOf(unit);
    const float radius = Unit::CombinedSize(unit, target, 3.0f);
    const te::Vector3 centre = bt::PositionOf(target);
    unit->GetMoverChecked()->Circle(centre.x, centre.y, centre.z, 10.0f, radius);
    bt::EnsureMoving(unit);
    bt::ClearTarget(unit);
}

void DropTargetBehaviour::Update()
{
    UnitStateBase::Update();
    if (!CanActOnTarget(unit))
        return;
    if (!unit->IsInState(UnitState::Idle))
        bt::RequestState(unit, UnitState::Idle);
    bt::ClearTarget(unit);
}

void TargetTimeoutBehaviour::Update()
{
    UnitStateBase::Update();
    if (!Unit::IsAlive(unit) || unit->IsInState(UnitState::Rising) || unit->IsInState(UnitState::SpawnBehind) ||
        bt::TargetOf(unit) == nullptr)
        return;
    timer += bt::FrameTime();
    if (timer < kTimeout)
        return;
    timer = 0.0f;
    bt::RequestState(unit, UnitState::SpawnBehind);
}

void WanderBehaviour::Enter()
{
    UnitStateBase::Enter();
    timer = 0.0f;
}

void WanderBehaviour::Update()
{
    if (!Unit::IsAlive(unit))
        return;
    UnitStateBase::Update();
    timer += bt::FrameTime();
    if (timer < interval)
        return;
    const float x = te::Random::Range(bt::PositionOf(unit).x - radius, bt::PositionOf(unit).x + radius);
    const float z = te::Random::Range(bt::PositionOf(unit).z - radius, bt::PositionOf(unit).z + radius);
    const te::Vector3 candidate{x, 0.0f, z};
    if (te::Vector3::Distance(bt::PositionOf(unit), candidate) < 1.0f)
        return;
    unit->GetMoverChecked()->MoveTo(candidate.x, candidate.y, candidate.z);
    bt::RequestState(unit, UnitState::Moving);
}

void PatrolBehaviour::Enter()
{
    UnitStateBase::Enter();
    timer = 0.0f;
    interval = te::Random::Range(0.0f, 8.1f);
}

// The wander's own count is the only one: counting the frame a second time here would halve every
// patrol interval.
void PatrolBehaviour::Update()
{
    WanderBehaviour::Update();
    if (!Unit::IsAlive(unit) || !unit->IsInState(UnitState::Idle) || timer < interval)
        return;
    auto* actor = bt::As<ActorUnit>(owner);
    if (actor == nullptr)
        qorvax::RaiseNullReference("");
    Patrol(bt::Checked(actor->get_Record())->patternCode - 1);
}

void PatrolBehaviour::Patrol(int32_t pattern)
{
    if (pattern < 0 || pattern > 9 || pattern == 2)
        return;
    const te::Vector3 a = unit->GetAnchor();
    const float r = radius;
    UnitMover* mover = unit->GetMoverChecked();
    te::Vector3 point = a;
    switch (pattern)
    {
    case 0:
        point.x = te::Random::Range(a.x - r, a.x + r);
        break;
    case 1:
        point.z = te::Random::Range(a.z - r, a.z + r);
        break;
    case 3:
        point = a + te::Vector3::Normalize({1.0f, 0.0f, 1.0f}) * te::Random::Range(-r, r);
        break;
    case 4:
        point = a + te::Vector3::Normalize({-1.0f, 0.0f, 1.0f}) * te::Random::Range(-r, r);
        break;
    case 5:
    case 6:
    {
        point.x = te::Random::Range(a.x - r, a.x + r);
        point.z = te::Random::Range(a.z - r, a.z + r);
        if (pattern == 6)
            break;
        bt::EnsureMoving(unit);
        mover->Circle(point.x, a.y, point.z, 10.0f, 3.0f);
        return;
    }
    case 7:
        if (PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
            !te::Object::op_Equality(player, nullptr))
        {
            const te::Vector3 at = bt::PositionOf(player);
            point.x = at.x;
            point.z = at.z;
        }
        break;
    case 8:
    {
        const float s = te::Random::Range(a.x - r, a.x + r);
        auto* points = Zigzag(bt::PositionOf(unit), {s - a.x, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
        bt::EnsureMoving(unit);
        mover->FollowPath(points);
        return;
    }
    default:
    {
        const float s = te::Random::Range(a.z - r, a.z + r);
        auto* points = Zigzag(bt::PositionOf(unit), {0.0f, 0.0f, s - a.z}, {2.0f, 0.0f, 0.0f});
        bt::EnsureMoving(unit);
        mover->FollowPath(points);
        return;
    }
    }
    bt::EnsureMoving(unit);
    mover->MoveTo(point.x, point.y, point.z);
}

bool WeakUnitScanBehaviour::IsWeak(Unit* unit)
{
    IntGauge* hitPoints = bt::Checked(bt::Checked(unit->get_Stats())->get_HitPoints());
    return float(hitPoints->get_Value()) < 0.5f * float(hitPoints->get_Maximum());
}

void WeakUnitScanBehaviour::FindWeak(UnitKindRef*& slot, UnitKindRef* kind)
{
    UnitKindRecord* record = bt::Checked(kind)->get_Record();
    if (record != nullptr && record->value6 == 2)
    {
        if (IsWeak(unit))
            slot = kind;
        return;
    }
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    UnitSpawner::UnitMap* group =
        bt::Checked(bt::Checked(unit)->get_Data())->get_FamilyTag() == 0 ? spawner->get_GroupA() : spawner->get_MainGroup();
    for (size_t i = 0; i < group->m_Entries.size(); ++i)
    {
        Unit* other = group->m_Entries[i].value;
        if (Unit::IsAlive(other) && IsWeak(other))
        {
            slot = kind;
            return;
        }
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MoveAwayBehaviour);
QORVAX_DESCRIBE_CLASS(Game::ChaseTargetBehaviour);
QORVAX_DESCRIBE_CLASS(Game::ApproachTargetBehaviour);
QORVAX_DESCRIBE_CLASS(Game::DropTargetBehaviour);
QORVAX_DESCRIBE_CLASS(Game::TargetTimeoutBehaviour);
QORVAX_DESCRIBE_CLASS(Game::WanderBehaviour);
QORVAX_DESCRIBE_CLASS(Game::PatrolBehaviour);
QORVAX_DESCRIBE_CLASS(Game::WeakUnitScanBehaviour);
