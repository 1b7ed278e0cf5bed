#pragma once
// Counts read from a table file. A table's record count is trusted up to the end of the data (the
// records before a short end stay read); a negative one is damage. A list inside a record must fit
// in what is left of the data before any element is read, so a hostile count stops the read at
// once. Both failures raise, naming what was read; the table's loader logs them.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TableReading : public qorvax::Object
{
public:
    // FormatException for a negative count.
    static int32_t ReadRecordCount(qorvax::BinaryReader* reader, const char* table);
    // As ReadRecordCount; EndOfStreamException when count × elementBytes exceeds the bytes left.
    static int32_t ReadListCount(qorvax::BinaryReader* reader, int32_t elementBytes, const char* list);

    QORVAX_CLASS(TableReading, qorvax::Object, "Game.dll", "Game", "TableReading")
    {
        c.Sealed();
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TableReading);
