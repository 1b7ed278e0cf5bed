#include "Managed/Game/Data/TextTable.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
qorvax::String* TextTable::GetText(int32_t id)
{
    if (LocalizedText* entry = Get(id))
        return entry->GetForSystemLanguage();
    return qorvax::StringFormat("{0}{1}", {qorvax::StringLiteral(Literals::kTextPlaceholderPrefix), qorvax::BoxValue(id)});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TextTable);
