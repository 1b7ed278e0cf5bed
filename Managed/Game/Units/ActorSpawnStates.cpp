#include "Managed/Game/Units/ActorSpawnStates.h"

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
SpawnDirector* Director()
{
    SpawnDirector* director = SpawnDirector::get_StoredInstance();
    return te::Object::op_Equality(director, nullptr) ? nullptr : director;
}
} // namespace

te::Vector3 SpawnBehindState::AwayFrom(Unit* target)
{
    const te::Vector3 at = bt::PositionOf(owner);
    const te::Vector3 from = bt::PositionOf(target);
    return at + te::Vector3::Normalize({at.x - from.x, 0.0f, at.z - from.z}) * owner->get_Radius();
}

void SpawnBehindState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    owner->GetMoverChecked()->Halt();
    // While its last spawn lives it only halts; the update then sends it back to roaming.
    if (!te::Object::op_Equality(spawned, nullptr))
        return;
    UnitActionRelay::get_Instance()->PlayMiss(owner);
    if (Unit* target = bt::TargetOf(owner))
    {
        const te::Vector3 to = AwayFrom(target);
        owner->GetMoverChecked()->MoveTo(to.x, to.y, to.z);
    }
}

void SpawnBehindState::Update()
{
    CompositeState::Update();
    if (!te::Object::op_Equality(spawned, nullptr))
        bt::RequestState(owner, UnitState::Idle);
}

void SpawnBehindState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (!bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        return;
    // A target gone by the miss's end spawns nothing; the actor roams again rather than wait.
    if (Unit* target = bt::TargetOf(owner))
    {
        const te::Vector3 to = AwayFrom(target);
        SpawnDirector* director = Director();
        CreatureSpawner* spawner = director == nullptr ? nullptr : director->get_CreatureSpawner();
        if (!te::Object::op_Equality(spawner, nullptr))
            spawned = spawner->SpawnAt(bt::Checked(actor->get_Record())->spawnTableId, to.x, to.y, to.z,
                                       bt::SizeOf(owner));
        owner->GetMoverChecked()->MoveTo(to.x, to.y, to.z);
    }
    bt::RequestState(owner, UnitState::Idle);
}

void RoarState::ctor(ActorUnit* unit)
{
    ActorStateBase::ctor(unit);
    action = qorvax::New<ActionSequencePlayer>(static_cast<Unit*>(unit));
    shrink = qorvax::New<SmoothedValue>();
}

void RoarState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    owner->GetMoverChecked()->Halt();
    bt::TargetingOf(owner)->SetTarget(owner);
    UnitAction* roar = SelectAction(kActionCandidate, "RoarState");
    action->Begin(roar);
    shrinkTimer = 0.0f;
    spawnTimer = 0.0f;
    shrinking = false;
    spawned = false;
    actionLength = roar != nullptr ? roar->duration : 0.0f;
}

void RoarState::Update()
{
    CompositeState::Update();
    action->Update();
    if (shrinking)
    {
        shrinkTimer += bt::FrameTime();
        shrink->Update();
        bt::Checked(owner->get_View())->SetSize(shrink->get_Current());
        if (shrinkTimer > kShrinkSeconds && !shrink->IsChanging())
            bt::RequestState(owner, UnitState::Idle);
    }
    if (spawned)
        return;
    spawnTimer += bt::FrameTime();
    if (spawnTimer < actionLength)
        return;
    Burst();
    spawned = true;
}

void RoarState::Burst()
{
    PlayArea* area = PlayArea::get_StoredInstance();
    SpawnDirector* director = Director();
    SlotSpawner* spawner = director == nullptr ? nullptr : director->get_SlotSpawner();
    const te::Vector3 centre = bt::PositionOf(owner);
    const float size = bt::SizeOf(owner);
    const int32_t row = bt::Checked(actor->get_Record())->spawnTableId;
    for (int32_t i = 0; i < kBurstTries; ++i)
    {
        const te::Vector3 point = spawning::PointAround(centre, te::Random::Range(0.0f, 360.0f), size);
        if (!te::Object::op_Equality(area, nullptr) && area->IsInside(point.x, point.z) &&
            !te::Object::op_Equality(spawner, nullptr))
            spawner->StartDelayedSpawn(row, point.x, point.y, point.z);
    }
}

void RoarState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (!bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        return;
    shrinking = true;
    const float size = bt::Checked(owner->get_View())->get_Size();
    shrink->SetCurrent(size);
    shrink->SetTarget(size - kShrinkBy);
}

void RoarState::Exit()
{
    CompositeState::Exit();
    bt::ClearTarget(owner);
}

void ChooseTargetState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitActionRelay::get_Instance()->PlayIdle(owner);
}

void ChooseTargetState::ChooseTarget(qorvax::Object* request)
{
    UnitSpawner::UnitMap* group = UnitSpawner::get_Instance()->get_MainGroup();
    auto* asked = bt::As<ChooseTargetRequest>(request);
    Unit* chosen = nullptr;
    if (asked == nullptr || asked->random)
    {
        candidates->Clear();
        group->ForEach([this](int32_t id, Unit* unit) {
            if (Unit::IsAlive(unit))
                candidates->Add(id);
        });
        // No live actor: nothing to draw, and no target.
        if (candidates->get_Count() > 0)
            group->TryGetValue(candidates->get_Item(te::Random::RangeInt(0, candidates->get_Count())), chosen);
    }
    else
    {
        int32_t lowest = 0;
        group->ForEach([&](int32_t, Unit* unit) {
            if (!Unit::IsAlive(unit))
                return;
            const int32_t value = bt::Checked(bt::Checked(unit->get_Stats())->get_HitPoints())->get_Value();
            if (chosen == nullptr || value < lowest)
            {
                chosen = unit;
                lowest = value;
            }
        });
    }
    bt::TargetingOf(owner)->SetTarget(chosen);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnBehindState);
QORVAX_DESCRIBE_CLASS(Game::RoarState);
QORVAX_DESCRIBE_CLASS(Game::ChooseTargetRequest);
QORVAX_DESCRIBE_CLASS(Game::ChooseTargetState);
