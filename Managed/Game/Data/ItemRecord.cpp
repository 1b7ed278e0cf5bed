#include "Managed/Game/Data/ItemRecord.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace
{
int32_t KindValueFromRow(ItemKind kind, TextMap* row)
{
    using Literals::kColumnKindValue;
    switch (kind)
    {
    case ItemKind::Wearable:
        return int32_t(TableRows::RequiredMember<WearSlot>(row, kColumnKindValue, ItemRecord::kRecordName));
    case ItemKind::Display:
        return int32_t(TableRows::RequiredMember<DisplayStand>(row, kColumnKindValue, ItemRecord::kRecordName));
    case ItemKind::Material:
        return int32_t(TableRows::RequiredMember<MaterialGrade>(row, kColumnKindValue, ItemRecord::kRecordName));
    default:
        return 0;
    }
}
} // namespace

void ItemRecord::ctor(qorvax::BinaryReader* reader)
{
    id = reader->ReadInt32();
    nameTextId = reader->ReadInt32();
    secondTextId = reader->ReadInt32();
    kind = ItemKind(reader->ReadInt32());
    kindValue = reader->ReadInt32();
    firstText = reader->ReadString();
    secondText = reader->ReadString();
    thirdText = reader->ReadString();
    valueA = reader->ReadInt32();
    valueB = reader->ReadInt32();
    factor = reader->ReadSingle();
    category = PriceKind(reader->ReadInt32());
    valueC = reader->ReadInt32();
}

void ItemRecord::ctor(TextMap* row)
{
    id = TableRows::RequiredInt32(row, Literals::kColumnId, kRecordName);
    nameTextId = TableRows::RequiredInt32(row, Literals::kColumnNameTextId, kRecordName);
    TableRows::Typed(secondTextId, row, Literals::kColumnSecondTextId);
    kind = TableRows::RequiredMember<ItemKind>(row, Literals::kColumnKind, kRecordName);
    kindValue = KindValueFromRow(kind, row);
    firstText = TableRows::RequiredText(row, Literals::kColumnFirstText, kRecordName);
    secondText = TableRows::RequiredText(row, Literals::kColumnSecondText, kRecordName);
    thirdText = TableRows::RequiredText(row, Literals::kColumnThirdText, kRecordName);
    TableRows::Typed(valueA, row, Literals::kColumnValueA);
    TableRows::Typed(valueB, row, Literals::kColumnValueB);
    TableRows::Typed(factor, row, Literals::kColumnFactor);
    TableRows::Typed(category, row, Literals::kColumnCategory);
    TableRows::Typed(valueC, row, Literals::kColumnValueC);
}

void ItemRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(nameTextId);
    writer->WriteInt32(secondTextId);
    writer->WriteInt32(int32_t(kind));
    writer->WriteInt32(kindValue);
    writer->WriteString(firstText);
    writer->WriteString(secondText);
    writer->WriteString(thirdText);
    writer->WriteInt32(valueA);
    writer->WriteInt32(valueB);
    writer->WriteSingle(factor);
    writer->WriteInt32(int32_t(category));
    writer->WriteInt32(valueC);
}

qorvax::String* ItemRecord::get_LocalizedName()
{
    return RecordLookups::Text(nameTextId);
}

qorvax::String* ItemRecord::get_SecondText()
{
    return RecordLookups::Text(secondTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemRecord);
