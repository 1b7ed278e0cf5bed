// The file reader of the action table over arbitrary bytes (fuzz/GameTableFuzz.h); the table has
// no row form.
#include "fuzz/GameTableFuzz.h"
#include "Managed/Game/Units/UnitActionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return game_table_fuzz::FuzzTableFile<Game::UnitActionTable>(data, size);
}
