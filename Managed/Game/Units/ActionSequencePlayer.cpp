#include "Managed/Game/Units/ActionSequencePlayer.h"

#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitActionRelay.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;

namespace
{
bool IsMoving(Unit* unit) { return !bt::Checked(unit->GetMoverChecked()->get_Motion())->get_IsIdle(); }
} // namespace

void ActionSequencePlayer::Begin(UnitAction* next)
{
    action = next;
    const bool present = !te::Object::op_Equality(unit, nullptr);
    if (next != nullptr && present)
    {
        next->PlayPrimary(unit, unit->GetSpeedScale());
        for (int32_t i = 0; i < next->entries->get_Count(); ++i)
            bt::Checked(next->entries->get_Item(i))->fired = false;
    }
    startedMoving = present && IsMoving(unit);
    timer = 0.0f;
    muted = false;
    if (!present || bt::Checked(unit->get_Data())->get_FamilyTag() != 1)
        return;
    if (auto* actor = bt::As<ActorUnit>(unit); actor != nullptr && bt::Checked(actor->get_Record())->actorKind == 7)
        muted = true;
}

void ActionSequencePlayer::Update()
{
    if (action == nullptr || !Unit::IsAlive(unit))
        return;
    Unit* target = bt::TargetOf(unit);
    if (!Unit::IsAlive(target))
        return;
    timer += bt::FrameTime() * unit->GetAnimationSpeedFactor();
    if (startedMoving && timer > kRunAfter)
    {
        bt::RequestState(unit, UnitState::EngageThird);
        UnitActionRelay::get_Instance()->PlayRun(unit, unit->GetAnimationSpeedFactor());
    }
    if (muted)
        return;
    for (int32_t i = 0; i < action->entries->get_Count(); ++i)
    {
        ActionEntry* entry = bt::Checked(action->entries->get_Item(i));
        if (entry->fired || entry->time > timer)
            continue;
        Fire(entry, target);
        entry->fired = true;
    }
}

void ActionSequencePlayer::Fire(ActionEntry* entry, Unit* target)
{
    switch (entry->kind)
    {
    case ActionEntry::kKindEffect:
        if (entry->param == 0)
        {
            const te::Vector3 at = bt::PositionOf(unit);
            const te::Quaternion turn = unit->GetMoverChecked()->GetRotation();
            NamedObjectSpawner::get_Instance()->Spawn(at.x, at.y, at.z, turn.x, turn.y, turn.z, turn.w, entry->name,
                                                      bt::SizeOf(target) * entry->speed, entry->mode);
        }
        else
            NamedObjectSpawner::get_Instance()->SpawnAttached(unit, entry->name, bt::SizeOf(target), entry->mode,
                                                              entry->param);
        return;
    case ActionEntry::kKindSound:
        SoundPlayer::get_Instance()->PlaySound(entry->name, {0.0f, 0.0f, 0.0f}, entry->mode);
        return;
    default:
        return;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ActionSequencePlayer);
