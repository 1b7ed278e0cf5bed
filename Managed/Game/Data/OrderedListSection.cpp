#include "Managed/Game/Data/OrderedListSection.h"

#include "Managed/Game/GameLiterals.h"

namespace Game
{
void OrderedListSection::FromDictionary()
{
    DataSection::FromDictionary();
    ReadWholeNumbers(Literals::kKeySectionList, [&](int32_t value) { entries->Add(qorvax::New<ValueEntry>(value)); });
}

void OrderedListSection::ToDictionary()
{
    DataSection::ToDictionary();
    StoreWholeNumbers(Literals::kKeySectionList, entries, [](ValueEntry* entry) { return entry->value; });
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ValueEntry);
QORVAX_DESCRIBE_CLASS(Game::CompanionCounter);
QORVAX_DESCRIBE_CLASS(Game::OrderedListSection);
