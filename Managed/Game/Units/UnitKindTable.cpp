#include "Managed/Game/Units/UnitKindTable.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/TableFiles.h"
#include "Managed/Game/Data/TableReading.h"

namespace Game
{
void UnitKindTable::ctor(qorvax::String* resourceName)
{
    ctor();
    TableFiles::Load(this, resourceName, "Read");
}

void UnitKindTable::ctor(TextRows* rows)
{
    ctor();
    for (TextMap* row : *TableRows::Require(rows))
        Add(qorvax::New<UnitKindRecord>(row));
}

void UnitKindTable::Add(UnitKindRecord* record)
{
    if (record == nullptr)
        return;
    SecondaryMap* inner = nullptr;
    if (!records->TryGetValue(record->primaryKey, inner))
    {
        inner = qorvax::New<SecondaryMap>();
        records->Add(record->primaryKey, inner);
    }
    if (!inner->ContainsKey(record->secondaryKey))
        inner->Add(record->secondaryKey, record);
}

UnitKindRecord* UnitKindTable::Lookup(int32_t primaryKey, int32_t secondaryKey)
{
    SecondaryMap* inner = nullptr;
    UnitKindRecord* record = nullptr;
    if (records->TryGetValue(primaryKey, inner))
        inner->TryGetValue(secondaryKey, record);
    return record;
}

int32_t UnitKindTable::get_Count()
{
    int32_t count = 0;
    records->ForEach([&count](int32_t, SecondaryMap* inner) { count += inner->get_Count(); });
    return count;
}

void UnitKindTable::Read(qorvax::BinaryReader* reader)
{
    const int32_t count = TableReading::ReadRecordCount(reader, UnitKindRecord::kRecordName);
    for (int32_t i = 0; i < count; ++i)
        Add(qorvax::New<UnitKindRecord>(reader));
}

void UnitKindTable::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(get_Count());
    records->ForEach([writer](int32_t, SecondaryMap* inner) {
        inner->ForEach([writer](int32_t, UnitKindRecord* record) { record->Write(writer); });
    });
}

bool UnitKindTable::Save(qorvax::String* fileName)
{
    return TableFiles::Save(this, fileName, "Write");
}

void UnitKindRef::ctor(int32_t primaryKey, int32_t secondaryKey)
{
    UnitKindTable* table = DataTableRegistry::get_Instance()->get_UnitKindTable();
    record = table != nullptr ? table->Lookup(primaryKey, secondaryKey) : nullptr;
}

bool UnitKindRef::AnyMissing(TovraEngine::Object* a, TovraEngine::Object* b)
{
    if (TovraEngine::Object::op_Equality(a, nullptr))
        return true;
    return TovraEngine::Object::op_Equality(b, nullptr);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitKindTable);
QORVAX_DESCRIBE_CLASS(Game::UnitKindRef);
