#include "Managed/Game/Units/CreatureSave.h"

#include <cstdint>

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace
{
// A saved id: the list holds boxed 32-bit numbers until the file is read back, when the text data
// parser has made 64-bit ones of them; only the 32-bit range is an id.
int32_t IdOf(qorvax::Object* element)
{
    if (element != nullptr && element->GetClass() == qorvax::ClassOf<int64_t>())
    {
        const int64_t wide = qorvax::UnboxValue<int64_t>(element);
        if (wide >= INT32_MIN && wide <= INT32_MAX)
            return int32_t(wide);
        qorvax::RaiseByName("System", "InvalidCastException", "An owned creature id is out of the 32-bit range.");
    }
    return qorvax::UnboxValue<int32_t>(element);
}
} // namespace

void CreatureSave::ctor()
{
    SaveFile::ctor(qorvax::StringLiteral(Literals::kFileCreatureSave));
    ownedIds = qorvax::New<qorvax::List<int32_t>>();
}

int32_t CreatureSave::GetValueForId(int32_t id)
{
    CreatureTable* table = DataTableRegistry::get_Instance()->get_CreatureTable();
    CreatureRecord* record = table != nullptr ? table->Get(id) : nullptr;
    return record != nullptr ? record->listIndex : 0;
}

void CreatureSave::SetDefaults()
{
    SaveFile::SetDefaults();
    selectedId = 1;
    ownedIds->Clear();
    ownedIds->Add(1);
}

void CreatureSave::ReadVersion()
{
    SaveFile::ReadVersion();
    selectedId = GetValue<int32_t>(qorvax::StringLiteral(Literals::kKeySelectedId), 1);
    ownedIds->Clear();
    qorvax::String* key = qorvax::StringLiteral(Literals::kKeyOwnedIds);
    if (!entries->ContainsKey(key))
        return;
    auto* list = qorvax::DownCast<qorvax::List<qorvax::Object*>>(entries->get_Item(key));
    if (list == nullptr)
        qorvax::RaiseByName("System", "InvalidCastException", "The owned creature ids are no list.");
    for (qorvax::Object* element : *list)
        ownedIds->Add(IdOf(element));
}

void CreatureSave::ResetDictionary()
{
    SaveFile::ResetDictionary();
    SetValue(qorvax::StringLiteral(Literals::kKeySelectedId), qorvax::StringNew(qorvax::FormatInt64(selectedId)));
    auto* list = qorvax::New<qorvax::List<qorvax::Object*>>();
    for (int32_t id : *ownedIds)
        list->Add(qorvax::BoxValue(id));
    entries->Add(qorvax::StringLiteral(Literals::kKeyOwnedIds), list);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CreatureSave);
