// The file reader of the spawn point sets over arbitrary bytes (fuzz/GameTableFuzz.h); the table
// has no row form.
#include "fuzz/GameTableFuzz.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return game_table_fuzz::FuzzTableFile<Game::SpawnPointSetTable>(data, size);
}
