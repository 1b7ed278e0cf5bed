#include "Managed/Game/Data/ItemListRecord.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
ItemRecord* ItemEntry::get_ItemRecord()
{
    return RecordLookups::Item(itemId);
}

void ItemListRecord::ctor(qorvax::BinaryReader* reader)
{
    entries = qorvax::New<qorvax::List<ItemEntry*>>();
    id = reader->ReadInt32();
    nameTextId = reader->ReadInt32();
    valueA = reader->ReadInt32();
    valueB = reader->ReadInt32();
    valueD = reader->ReadInt32();
    valueC = reader->ReadInt32();
    amount = reader->ReadSingle();
    const int32_t count = TableReading::ReadListCount(reader, 8, "ItemListRecord entries");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t item = reader->ReadInt32();
        entries->Add(qorvax::New<ItemEntry>(item, reader->ReadInt32()));
    }
}

void ItemListRecord::ctor(TextMap* row)
{
    entries = qorvax::New<qorvax::List<ItemEntry*>>();
    TableRows::Typed(id, row, Literals::kColumnId);
    TableRows::Typed(nameTextId, row, Literals::kColumnNameTextId);
    TableRows::Typed(valueA, row, Literals::kColumnValueA);
    TableRows::Typed(valueB, row, Literals::kColumnValueB);
    TableRows::Typed(valueD, row, Literals::kColumnValueD);
    TableRows::Typed(valueC, row, Literals::kColumnValueC);
    TableRows::Typed(amount, row, Literals::kColumnAmount);
    for (int32_t n = 1; n <= 2; ++n)
    {
        int32_t item = 0, count = 0;
        ValueReader::ReadField(item, row, TableRows::NumberedColumn(Literals::kColumnEntryItemPrefix, n));
        ValueReader::ReadField(count, row, TableRows::NumberedColumn(Literals::kColumnEntryAmountPrefix, n));
        entries->Add(qorvax::New<ItemEntry>(item, count));
    }
}

void ItemListRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(nameTextId);
    writer->WriteInt32(valueA);
    writer->WriteInt32(valueB);
    writer->WriteInt32(valueD);
    writer->WriteInt32(valueC);
    writer->WriteSingle(amount);
    writer->WriteInt32(entries->get_Count());
    for (ItemEntry* entry : *entries)
    {
        writer->WriteInt32(entry->itemId);
        writer->WriteInt32(entry->amount);
    }
}

qorvax::String* ItemListRecord::get_LocalizedName()
{
    return RecordLookups::Text(nameTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemEntry);
QORVAX_DESCRIBE_CLASS(Game::ItemListRecord);
