#include "Managed/Game/Data/RecordLookups.h"

#include "Managed/Game/Data/DataTableRegistry.h"

namespace Game
{
qorvax::String* RecordLookups::Text(int32_t textId)
{
    TextTable* texts = DataTableRegistry::get_Instance()->get_TextTable();
    return texts != nullptr ? texts->GetText(textId) : qorvax::StringLiteral("");
}

ItemRecord* RecordLookups::Item(int32_t itemId)
{
    ItemTable* items = DataTableRegistry::get_Instance()->get_ItemTable();
    return items != nullptr ? items->Get(itemId) : nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RecordLookups);
