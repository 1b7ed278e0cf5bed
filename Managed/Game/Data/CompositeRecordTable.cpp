#include "Managed/Game/Data/CompositeRecordTable.h"

#include "Kits/Qorvax/Text.h"

namespace Game
{
CompositeRecord* CompositeRecordTable::FindByName(qorvax::String* name)
{
    if (name == nullptr)
        return nullptr;
    qorvax::String* wanted = qorvax::StringToUpperInvariant(name);
    CompositeRecord* found = nullptr;
    records->ForEach([&](int32_t, CompositeRecord* record) {
        if (found == nullptr && record->name != nullptr &&
            qorvax::StringCompareOrdinal(qorvax::StringToUpperInvariant(record->name), wanted) == 0)
            found = record;
    });
    return found;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CompositeRecordTable);
