#pragma once
// The one place that creates the game's data tables and keeps them for the whole run. Its text
// table is the one every text lookup of the game reaches.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Data/TextTable.h"

namespace Game
{
class DataTableRegistry : public Singleton<DataTableRegistry>
{
public:
    TextTable* textTable;

    void ctor() { Singleton::ctor(); }

    // Null until the tables are loaded.
    TextTable* get_TextTable() { return textTable; }

    QORVAX_CLASS(DataTableRegistry, Singleton<DataTableRegistry>, "Game.dll", "Game", "DataTableRegistry")
    {
        c.Field("textTable", &DataTableRegistry::textTable);
        c.Constructor(&DataTableRegistry::ctor);
        c.Property("TextTable", &DataTableRegistry::get_TextTable);
    }
};
} // namespace Game
