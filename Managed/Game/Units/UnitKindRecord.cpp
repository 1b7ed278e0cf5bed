#include "Managed/Game/Units/UnitKindRecord.h"

#include "Managed/Game/Data/ItemKind.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/UnitKindEnums.h"

namespace Game
{
namespace
{
// The field through the typed reader of its enumeration (a missing column leaves it).
template <class E> void ReadKindMember(int32_t& field, TextMap* row, const char* column)
{
    E member = static_cast<E>(field);
    TableRows::Typed(member, row, column);
    field = static_cast<int32_t>(member);
}
} // namespace

void UnitKindRecord::ctor(qorvax::BinaryReader* reader)
{
    extraValues = qorvax::New<qorvax::List<int32_t>>();
    primaryKey = reader->ReadInt32();
    secondaryKey = reader->ReadInt32();
    nameTextId = reader->ReadInt32();
    descriptionTextId = reader->ReadInt32();
    value1 = reader->ReadInt32();
    text1 = reader->ReadString();
    value2 = reader->ReadInt32();
    value3 = reader->ReadInt32();
    value4 = reader->ReadInt32();
    value5 = reader->ReadInt32();
    value6 = reader->ReadInt32();
    value7 = reader->ReadInt32();
    value8 = reader->ReadInt32();
    value9 = reader->ReadInt32();
    value10 = reader->ReadInt32();
    text2 = reader->ReadString();
    text3 = reader->ReadString();
    text4 = reader->ReadString();
    const int32_t count = TableReading::ReadListCount(reader, 4, "UnitKindRecord extra values");
    for (int32_t i = 0; i < count; ++i)
        extraValues->Add(reader->ReadInt32());
}

void UnitKindRecord::ctor(TextMap* row)
{
    using namespace Literals;
    extraValues = qorvax::New<qorvax::List<int32_t>>();
    TableRows::Typed(primaryKey, row, kColumnPrimaryKey);
    TableRows::Typed(secondaryKey, row, kColumnSecondaryKey);
    TableRows::Typed(nameTextId, row, kColumnNameTextId);
    TableRows::Typed(descriptionTextId, row, kColumnDescriptionTextId);
    TableRows::Typed(value8, row, kColumnValue8);
    TableRows::Typed(value10, row, kColumnValue10);
    ReadKindMember<ScanSubject>(value6, row, kColumnValue6);
    ReadKindMember<UnitKindTier>(value7, row, kColumnValue7);
    ReadKindMember<UnitKindStyle>(value9, row, kColumnValue9);
    TableRows::Typed(text2, row, kColumnText2);
    TableRows::Typed(text3, row, kColumnText3);
    TableRows::Typed(text4, row, kColumnText4);
    value1 = TableRows::RequiredInt32(row, kColumnValue1, kRecordName);
    value2 = TableRows::RequiredInt32(row, kColumnValue2, kRecordName);
    value3 = TableRows::RequiredInt32(row, kColumnValue3, kRecordName);
    value5 = TableRows::RequiredInt32(row, kColumnValue5, kRecordName);
    text1 = TableRows::RequiredText(row, kColumnText1, kRecordName);
    value4 = static_cast<int32_t>(TableRows::RequiredMember<ItemKind>(row, kColumnValue4, kRecordName));
    for (int32_t n = 1; n <= kRowExtraValues; ++n)
    {
        const int32_t extra =
            TableRows::RequiredInt32(row, TableRows::NumberedColumn(kColumnExtraValuePrefix, n), kRecordName);
        if (extra != 0)
            extraValues->Add(extra);
    }
}

void UnitKindRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(primaryKey);
    writer->WriteInt32(secondaryKey);
    writer->WriteInt32(nameTextId);
    writer->WriteInt32(descriptionTextId);
    writer->WriteInt32(value1);
    writer->WriteString(text1);
    for (int32_t value : {value2, value3, value4, value5, value6, value7, value8, value9, value10})
        writer->WriteInt32(value);
    writer->WriteString(text2);
    writer->WriteString(text3);
    writer->WriteString(text4);
    writer->WriteInt32(extraValues->get_Count());
    for (int32_t extra : *extraValues)
        writer->WriteInt32(extra);
}

qorvax::String* UnitKindRecord::get_Name()
{
    return RecordLookups::Text(nameTextId);
}

qorvax::String* UnitKindRecord::get_Description()
{
    return RecordLookups::Text(descriptionTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitKindRecord);
