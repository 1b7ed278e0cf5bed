#include "Managed/Game/Data/ItemInstance.h"

#include "Managed/Game/Data/RecordLookups.h"

namespace Game
{
void ItemInstance::Init(int32_t itemId)
{
    record = RecordLookups::Item(itemId);
    if (record != nullptr && record->valueA != 0)
        extra = qorvax::New<ItemExtra>(record->valueA, record->valueB);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemInstance);
