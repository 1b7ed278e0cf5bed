#pragma once
// A unit action: a short timed script a unit plays on its target, its primary entry (the clip)
// and its entries in list order, each due at a time of the action's clock, which ends at the
// duration.
//
// Binary form: id (Int32), duration (Single), the primary entry (kind, then body; always read as a
// plain entry), the entry count, then each entry (kind, then body).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActionEntry.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class UnitAction : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "UnitAction";

    int32_t id;
    float duration;
    ActionEntry* primary;
    qorvax::List<ActionEntry*>* entries;

    // Duration 0, a primary entry of kind 3 and no entries.
    void ctor(int32_t actionId);
    void ctor(qorvax::BinaryReader* reader);
    // A null primary entry raises the null-reference error.
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    // Plays the primary clip at the speed on a unit at rest, the moving clip at speed 1 on a moving
    // one; nothing for a null or destroyed unit. A unit without an animation controller raises the
    // null-reference error.
    void PlayPrimary(Unit* unit, float speed);

    QORVAX_CLASS(UnitAction, qorvax::Object, "Game.dll", "Game", "UnitAction")
    {
        c.Field("id", &UnitAction::id);
        c.Field("duration", &UnitAction::duration);
        c.Field("primary", &UnitAction::primary);
        c.Field("entries", &UnitAction::entries);
        c.Method(".ctor", static_cast<void (UnitAction::*)(int32_t)>(&UnitAction::ctor));
        c.Method(".ctor", static_cast<void (UnitAction::*)(qorvax::BinaryReader*)>(&UnitAction::ctor));
        c.Method("Write", &UnitAction::Write);
        c.Method("PlayPrimary", &UnitAction::PlayPrimary);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitAction);
