#include "Managed/Game/Data/IdListSection.h"

#include "Managed/Game/GameLiterals.h"

namespace Game
{
bool IdListSection::Contains(int32_t id)
{
    for (IdEntry* entry : *entries)
        if (entry->id == id)
            return true;
    return false;
}

void IdListSection::Add(int32_t id)
{
    if (!Contains(id))
        entries->Add(qorvax::New<IdEntry>(id));
}

void IdListSection::FromDictionary()
{
    DataSection::FromDictionary();
    value = ValueReader::GetStoredValue<int32_t>(dictionary, qorvax::StringLiteral(Literals::kKeySectionValue));
    ReadWholeNumbers(Literals::kKeySectionIds, [&](int32_t id) { Add(id); });
}

void IdListSection::ToDictionary()
{
    DataSection::ToDictionary();
    StoreNumber(Literals::kKeySectionValue, value);
    StoreWholeNumbers(Literals::kKeySectionIds, entries, [](IdEntry* entry) { return entry->id; });
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::IdEntry);
QORVAX_DESCRIBE_CLASS(Game::IdListSection);
