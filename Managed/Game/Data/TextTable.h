#pragma once
// The text table: localized text entries by text id. Every text the game shows is looked up here.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Data/LocalizedText.h"

namespace Game
{
class TextTable : public KeyedTable<LocalizedText>
{
public:
    using KeyedTable::ctor;

    // The entry's text for the device language; for an id without an entry, the placeholder
    // prefix followed by the id in decimal (a negative id keeps its minus sign). Never logged.
    qorvax::String* GetText(int32_t id);

    QORVAX_CLASS(TextTable, KeyedTable<LocalizedText>, "Game.dll", "Game", "TextTable")
    {
        DeclareConstructors<TextTable>(c);
        c.Method("GetText", &TextTable::GetText);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TextTable);
