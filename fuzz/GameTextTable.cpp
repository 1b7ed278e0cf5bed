// The file and row readers of the text table over arbitrary bytes (fuzz/GameTableFuzz.h).
#include "fuzz/GameTableFuzz.h"
#include "Managed/Game/Data/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return game_table_fuzz::FuzzTable<Game::TextTable>(data, size);
}
