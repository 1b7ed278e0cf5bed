#pragma once
// The labelled value table: labelled value records by id (the registry's further table 9).
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Data/LabelledValueRecord.h"

namespace Game
{
class LabelledValueTable : public KeyedTable<LabelledValueRecord>
{
public:
    using KeyedTable::ctor;

    QORVAX_CLASS(LabelledValueTable, KeyedTable<LabelledValueRecord>, "Game.dll", "Game", "LabelledValueTable")
    {
        DeclareConstructors<LabelledValueTable>(c);
    }
};
} // namespace Game
