#include "Managed/Game/Data/RecordLookups.h"

namespace Game
{
qorvax::String* RecordLookups::Text(int32_t)
{
    return qorvax::StringLiteral("");
}

ItemRecord* RecordLookups::Item(int32_t)
{
    return nullptr;
}
} // namespace Game
