#pragma once
// An entry of a unit action, due at a time of the action's clock: a visual effect (kind 0; param
// 0 spawns it at the unit, any other param attaches it), a sound (kind 1), a group of entries
// (kind 2, ActionEntryGroup) or nothing (any other kind). An action's primary entry names its
// clip, speed and wrap mode.
//
// Binary form of an entry: its kind (Int32), then its body: time (Single), name, speed (Single),
// mode, param (Int32); a group's body goes on with its scale (Single), the child count and each
// child as an entry.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ActionEntry : public qorvax::Object
{
public:
    static constexpr int32_t kKindEffect = 0;
    static constexpr int32_t kKindSound = 1;
    static constexpr int32_t kKindGroup = 2;
    // The kind of a plain action's primary entry.
    static constexpr int32_t kKindPrimary = 3;
    // The fewest bytes an entry takes on file: its kind and a body with an empty name.
    static constexpr int32_t kLeastEntryBytes = 21;

    int32_t kind;
    float time;
    qorvax::String* name;
    float speed;
    int32_t mode;
    int32_t param;
    bool fired;

    void ctor(int32_t entryKind);
    // The body that follows the kind on file.
    void ctor(int32_t entryKind, qorvax::BinaryReader* reader);
    // The kind, then the body.
    virtual void Write(qorvax::BinaryWriter* writer);

    // The entry of that kind read from its body: a group for kind 2, else a plain entry.
    static ActionEntry* ReadOfKind(int32_t entryKind, qorvax::BinaryReader* reader);

    QORVAX_CLASS(ActionEntry, qorvax::Object, "Game.dll", "Game", "ActionEntry")
    {
        c.Field("kind", &ActionEntry::kind);
        c.Field("time", &ActionEntry::time);
        c.Field("name", &ActionEntry::name);
        c.Field("speed", &ActionEntry::speed);
        c.Field("mode", &ActionEntry::mode);
        c.Field("param", &ActionEntry::param);
        c.Field("fired", &ActionEntry::fired);
        c.Method(".ctor", static_cast<void (ActionEntry::*)(int32_t)>(&ActionEntry::ctor));
        c.Method(".ctor", static_cast<void (ActionEntry::*)(int32_t, qorvax::BinaryReader*)>(&ActionEntry::ctor));
        c.VirtualMethod("Write", &ActionEntry::Write);
    }
};

// A kind-2 entry: a scale and child entries, written after the entry's own body.
class ActionEntryGroup : public ActionEntry
{
public:
    float scale;
    qorvax::List<ActionEntry*>* children;

    void ctor(int32_t entryKind);
    void ctor(int32_t entryKind, qorvax::BinaryReader* reader);
    void Write(qorvax::BinaryWriter* writer) override;

    QORVAX_CLASS(ActionEntryGroup, ActionEntry, "Game.dll", "Game", "ActionEntryGroup")
    {
        c.Field("scale", &ActionEntryGroup::scale);
        c.Field("children", &ActionEntryGroup::children);
        c.Method(".ctor", static_cast<void (ActionEntryGroup::*)(int32_t)>(&ActionEntryGroup::ctor));
        c.Method(".ctor",
                 static_cast<void (ActionEntryGroup::*)(int32_t, qorvax::BinaryReader*)>(&ActionEntryGroup::ctor));
        c.VirtualMethod("Write", &ActionEntryGroup::Write);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ActionEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::ActionEntryGroup);
