// The file and row readers of the spawn table over arbitrary bytes (fuzz/GameTableFuzz.h).
#include "fuzz/GameTableFuzz.h"
#include "Managed/Game/Units/SpawnTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return game_table_fuzz::FuzzTable<Game::SpawnTable>(data, size);
}
