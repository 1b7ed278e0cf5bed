#include "Managed/Game/Units/CreatureTable.h"

namespace Game
{
int32_t CreatureTable::IdAtPosition(int32_t position)
{
    int32_t found = 1;
    bool matched = false;
    records->ForEach([&](int32_t id, CreatureRecord* record) {
        if (!matched && record->listIndex == position)
        {
            found = id;
            matched = true;
        }
    });
    return found;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CreatureTable);
