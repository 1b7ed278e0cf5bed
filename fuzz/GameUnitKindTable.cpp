// The file and row readers of the unit kind table over arbitrary bytes (fuzz/GameTableFuzz.h).
#include "fuzz/GameTableFuzz.h"
#include "Managed/Game/Units/UnitKindTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return game_table_fuzz::FuzzTable<Game::UnitKindTable, &Game::UnitKindTable::Read, &Game::UnitKindTable::Write>(
        data, size);
}
