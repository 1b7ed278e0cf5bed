#include "Managed/Game/Units/UnitDataRecord.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/UnitKindKey.h"

namespace Game
{
void UnitDataRecord::SetDefaults()
{
    id = 0;
    nameTextId = 0;
    value2 = 0;
    value3 = 1.0f;
    text1 = qorvax::StringLiteral("");
    speed = 5.0f;
    radiusFactor = 1.0f;
    reachFactor = 1.0f;
    familyTag = 0;
    text2 = nullptr;
    extras = qorvax::New<qorvax::List<qorvax::Object*>>();
}

void UnitDataRecord::ctor(qorvax::BinaryReader* reader)
{
    SetDefaults();
    id = reader->ReadInt32();
    nameTextId = reader->ReadInt32();
    value2 = reader->ReadInt32();
    value3 = reader->ReadSingle();
    text1 = reader->ReadString();
    speed = reader->ReadSingle();
    radiusFactor = reader->ReadSingle();
    reachFactor = reader->ReadSingle();
    text2 = reader->ReadString();
}

void UnitDataRecord::ctor(TextMap* row)
{
    using namespace Literals;
    SetDefaults();
    TableRows::Typed(id, row, kColumnId);
    TableRows::Typed(nameTextId, row, kColumnNameTextId);
    TableRows::Typed(value2, row, kColumnValue2);
    TableRows::Typed(value3, row, kColumnValue3);
    TableRows::Typed(text1, row, kColumnText1);
    TableRows::Typed(speed, row, kColumnSpeed);
    TableRows::Typed(radiusFactor, row, kColumnRadiusFactor);
    TableRows::Typed(reachFactor, row, kColumnReachFactor);
    TableRows::Typed(text2, row, kColumnText2);
}

void UnitDataRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(nameTextId);
    writer->WriteInt32(value2);
    writer->WriteSingle(value3);
    writer->WriteString(text1);
    writer->WriteSingle(speed);
    writer->WriteSingle(radiusFactor);
    writer->WriteSingle(reachFactor);
    writer->WriteString(text2);
}

void UnitDataRecord::AddKindKey(int32_t first, int32_t second)
{
    if (first != 0 && second != 0)
        extras->Add(qorvax::New<UnitKindKey>(first, second));
}

void UnitDataRecord::ReadKindKeys(qorvax::BinaryReader* reader, const char* list)
{
    const int32_t count = TableReading::ReadListCount(reader, 8, list);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t first = reader->ReadInt32();
        AddKindKey(first, reader->ReadInt32());
    }
}

void UnitDataRecord::WriteKindKeys(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(extras->get_Count());
    for (qorvax::Object* extra : *extras)
    {
        UnitKindKey* key = qorvax::DownCast<UnitKindKey>(extra);
        writer->WriteInt32(key->first);
        writer->WriteInt32(key->second);
    }
}

qorvax::String* UnitDataRecord::get_LocalizedName()
{
    return RecordLookups::Text(nameTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitDataRecord);
