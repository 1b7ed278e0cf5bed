#pragma once
// The action table (the registry's further table 2): unit actions by id. It has no text-row form.
// Its file is a 32-bit header (written as 1, ignored on reading), the action count, then the
// actions in ascending id order; reading keeps the first action of an id.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Managed/Game/Units/UnitAction.h"

namespace Game
{
class UnitActionTable : public qorvax::Object
{
public:
    static constexpr int32_t kHeader = 1;
    using ActionMap = qorvax::SortedDictionary<int32_t, UnitAction*>;

    ActionMap* actions;

    void ctor() { actions = qorvax::New<ActionMap>(); }
    // Filled from the built-in text asset of that name (missing: empty; damaged: the actions
    // before the damage, logged).
    void ctor(qorvax::String* resourceName);

    // The action of that id, or null.
    UnitAction* Get(int32_t id);
    // Stores the action under its id, in place of one stored there; a null action is ignored.
    void Set(UnitAction* action);
    ActionMap* get_Actions() { return actions; }

    void ReadAll(qorvax::BinaryReader* reader);
    void WriteAll(qorvax::BinaryWriter* writer);
    // Into the tools output folder under that file name; false when the name or folder will not do.
    bool Save(qorvax::String* fileName);

    QORVAX_CLASS(UnitActionTable, qorvax::Object, "Game.dll", "Game", "UnitActionTable")
    {
        c.Field("actions", &UnitActionTable::actions);
        c.Constructor(static_cast<void (UnitActionTable::*)()>(&UnitActionTable::ctor));
        c.Method(".ctor", static_cast<void (UnitActionTable::*)(qorvax::String*)>(&UnitActionTable::ctor));
        c.Method("Get", &UnitActionTable::Get);
        c.Method("Set", &UnitActionTable::Set);
        c.Property("Actions", &UnitActionTable::get_Actions);
        c.Method("ReadAll", &UnitActionTable::ReadAll);
        c.Method("WriteAll", &UnitActionTable::WriteAll);
        c.Method("Save", &UnitActionTable::Save);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitActionTable);
