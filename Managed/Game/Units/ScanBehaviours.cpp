#include "Managed/Game/Units/ScanBehaviours.h"

#include <limits>

#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;

namespace
{
constexpr int32_t kNoStateChange = -1;

UnitSpawner::UnitMap* GroupOf(int32_t category)
{
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    switch (category)
    {
    case 0:
        return spawner->get_GroupA();
    case 1:
        return spawner->get_MainGroup();
    case 2:
        return spawner->get_GroupB();
    default:
        return nullptr;
    }
}

// The actor kind of an actor unit's record; -1 for any other unit.
int32_t ActorKindOf(Unit* unit)
{
    auto* actor = bt::As<ActorUnit>(unit);
    return actor == nullptr ? -1 : bt::Checked(actor->get_Record())->actorKind;
}

// The second growth state, after UnitState::Growth.
constexpr int32_t kGrowthSecond = 20;
} // namespace

void TargetScanBehaviour::Update()
{
    UnitStateBase::Update();
    if (!Unit::IsAlive(unit))
        return;
    if (bt::Checked(unit->get_Data())->get_FamilyTag() == 1)
    {
        scanTimer += bt::FrameTime();
        if (scanTimer < kThrottle)
            return;
        scanTimer = 0.0f;
    }
    Scan();
}

void TargetScanBehaviour::Scan()
{
    found = false;
    for (int32_t i = 0; i < categories->get_Count(); ++i)
    {
        UnitSpawner::UnitMap* group = GroupOf(categories->get_Item(i));
        if (group == nullptr)
            continue;
        for (size_t k = 0; k < group->m_Entries.size(); ++k)
        {
            Consider(group->m_Entries[k].value);
            if (found)
                return;
        }
    }
}

void TargetScanBehaviour::Catch(Unit* other, int32_t state)
{
    bt::TargetingOf(other)->SetPartner(unit);
    bt::TargetingOf(unit)->SetTarget(other);
    if (state != kNoStateChange)
        bt::RequestState(unit, state);
    found = true;
}

void ConeScanBehaviour::ctor(Unit* owner)
{
    TargetScanBehaviour::ctor(owner);
    bestDistance = std::numeric_limits<float>::max();
    coneAngle = 45.0f;
}

void ConeScanBehaviour::Enter()
{
    UnitStateBase::Enter();
    delayTimer = 0.0f;
    candidate = nullptr;
    bestDistance = std::numeric_limits<float>::max();
}

void ConeScanBehaviour::Update()
{
    TargetScanBehaviour::Update();
    if (!Unit::IsAlive(unit) || unit->IsInState(UnitState::Rising) || unit->IsEngaged() ||
        !te::Object::op_Equality(bt::TargetingOf(unit)->get_Target(), nullptr))
        return;
    if (te::Object::op_Equality(candidate, nullptr))
    {
        Scan();
        return;
    }
    delayTimer += bt::FrameTime();
    if (delayTimer >= delay)
        bt::TargetingOf(unit)->SetTarget(candidate);
}

void ConeScanBehaviour::Consider(Unit* other)
{
    if (te::Object::op_Equality(other, nullptr))
        return;
    const float d = bt::Distance(unit, other);
    if (d > unit->get_Radius())
        return;
    if (d > unit->get_Reach() + other->get_Reach() &&
        !InCone(bt::PositionOf(unit), unit->GetMoverChecked()->GetRotation(), bt::PositionOf(other), coneAngle))
        return;
    if (d < bestDistance)
    {
        bestDistance = d;
        candidate = other;
    }
}

void CatchSmallerBehaviour::Consider(Unit* other)
{
    if (!Unit::IsAlive(unit) || !Unit::IsAlive(other))
        return;
    if (unit->IsInState(UnitState::Rising) || unit->IsEngaged() || bt::IsHeld(other))
        return;
    if (!(bt::SizeOf(unit) > bt::SizeOf(other)) || !bt::InReach(unit, other))
        return;
    Catch(other, UnitState::EngageFirst);
}

void PreyCatchBehaviour::Scan()
{
    own = OwnFacts{};
    scanning = true;
    struct EndOfScan
    {
        bool& scanning;
        ~EndOfScan() { scanning = false; }
    } end{scanning};
    TargetScanBehaviour::Scan();
}

void PreyCatchBehaviour::Consider(Unit* other)
{
    if (!scanning)
        own = OwnFacts{};
    if (!own.aliveRead)
    {
        own.alive = Unit::IsAlive(unit);
        own.aliveRead = true;
    }
    if (!own.alive || !Unit::IsAlive(other))
        return;
    if (other->IsEngaged() || other->IsInState(UnitState::Held) || other->IsInState(UnitState::Growth) ||
        other->IsInState(kGrowthSecond))
        return;
    if (bt::Checked(other->get_View())->get_Fade() < 0.8f)
        return;
    if (!own.sizeRead)
    {
        auto* creature = bt::As<PlayerCreature>(anchor);
        if (creature == nullptr)
            qorvax::RaiseNullReference("");
        own.size = bt::SizeOf(unit);
        own.sizeMargin = bt::Checked(creature->get_Record())->get_SizeMargin();
        own.sizeRead = true;
    }
    if (!(own.size >= bt::SizeOf(other) + own.sizeMargin))
        return;
    const int32_t kind = ActorKindOf(other);
    if (kind < 0 || kind == 3 || kind == 7)
        return;
    if (!own.placeRead)
    {
        own.position = bt::PositionOf(unit);
        own.reach = unit->get_Reach();
        own.placeRead = true;
    }
    if (!(te::Vector3::Distance(own.position, bt::PositionOf(other)) < own.reach + other->get_Reach()))
        return;
    Catch(other, UnitState::EngageFirst);
}

bool HuntBehaviour::CatchFollowerInReach(Unit* creature)
{
    PlayerCreature::UnitList* followers = static_cast<PlayerCreature*>(creature)->get_Followers();
    for (int32_t i = 0; i < followers->get_Count(); ++i)
    {
        Unit* follower = followers->get_Item(i);
        if (te::Object::op_Equality(follower, nullptr) || !bt::InReach(unit, follower))
            continue;
        Catch(follower, UnitState::EngageFirst);
        return true;
    }
    return false;
}

void HuntBehaviour::Consider(Unit* other)
{
    if (GameFlow::get_Instance()->get_EffectFlag() || !Unit::IsAlive(unit) || !Unit::IsAlive(other))
        return;
    auto* hunter = bt::As<ActorUnit>(anchor);
    if (hunter == nullptr)
        qorvax::RaiseNullReference("");
    const int32_t kind = bt::Checked(hunter->get_Record())->actorKind;
    const bool sizeRules = kind != 7 && kind != 3;
    if (sizeRules && bt::SizeOf(unit) > bt::SizeOf(other) && bt::As<PlayerCreature>(other) != nullptr &&
        CatchFollowerInReach(other))
        return;
    if (UnitState::IsEngagement(bt::Checked(other->get_StateMachine())->get_CurrentStateCode()) ||
        unit->IsInState(UnitState::Rising) || unit->IsEngaged() || bt::IsHeld(other))
        return;
    if (sizeRules && !(bt::SizeOf(unit) > bt::SizeOf(other)))
        return;
    if (!bt::InReach(unit, other))
        return;
    switch (kind)
    {
    case 0:
    case 2:
    case 7:
    {
        PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
        const bool holding = !te::Object::op_Equality(player, nullptr) && player->get_Brain() != nullptr &&
                             player->get_Brain()->holdActive;
        Catch(other, holding ? kNoStateChange : UnitState::EngageFirst);
        return;
    }
    case 3:
        Catch(other, UnitState::Pickup);
        return;
    default:
        Catch(other, kNoStateChange);
        return;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TargetScanBehaviour);
QORVAX_DESCRIBE_CLASS(Game::ConeScanBehaviour);
QORVAX_DESCRIBE_CLASS(Game::AnchoredScanBehaviour);
QORVAX_DESCRIBE_CLASS(Game::CatchSmallerBehaviour);
QORVAX_DESCRIBE_CLASS(Game::HuntBehaviour);
QORVAX_DESCRIBE_CLASS(Game::PreyCatchBehaviour);
