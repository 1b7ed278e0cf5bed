#pragma once
// What records look up in the registry's other tables: the text of a text id (every record's
// localized name and label) and the item record of an item id (an item list's entries). While the
// registry holds no text table every text is the empty text; without an item table every item is
// none.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ItemRecord;

class RecordLookups : public qorvax::Object
{
public:
    // TextTable.GetText of the registry's text table.
    static qorvax::String* Text(int32_t textId);
    static ItemRecord* Item(int32_t itemId);

    QORVAX_CLASS(RecordLookups, qorvax::Object, "Game.dll", "Game", "RecordLookups")
    {
        c.Sealed();
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RecordLookups);
