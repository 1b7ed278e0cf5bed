#pragma once
// The creature table: creature records by id (the registry's further table 1); also the shop's
// table, whose position lookup counts from 1.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/CreatureRecord.h"

namespace Game
{
class CreatureTable : public KeyedTable<CreatureRecord>
{
public:
    using KeyedTable::ctor;

    // The id of the first record, in ascending id order, at that list position; 1 when none is.
    int32_t IdAtPosition(int32_t position);

    QORVAX_CLASS(CreatureTable, KeyedTable<CreatureRecord>, "Game.dll", "Game", "CreatureTable")
    {
        DeclareConstructors<CreatureTable>(c);
        c.Method("IdAtPosition", &CreatureTable::IdAtPosition);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureTable);
