#pragma once
// What records look up in the registry's other tables: the text of a text id (every record's
// localized name and label) and the item record of an item id (an item list's entries). The game
// has no table registry yet, so there is no text table and no item table to ask: every text is the
// empty text and every item none, as for a registry that holds neither.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ItemRecord;

class RecordLookups : public qorvax::Object
{
public:
    static qorvax::String* Text(int32_t textId);
    static ItemRecord* Item(int32_t itemId);

    QORVAX_CLASS(RecordLookups, qorvax::Object, "Game.dll", "Game", "RecordLookups")
    {
        c.Sealed();
    }
};
} // namespace Game
