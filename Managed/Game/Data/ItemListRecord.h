#pragma once
// A record of the item list table: an id, a name text id, four integers, an amount and a list of
// (item id, amount) entries. Its file form keeps value D before value C; so does its row.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class ItemEntry : public qorvax::Object
{
public:
    int32_t itemId;
    int32_t amount;

    void ctor(int32_t item, int32_t count)
    {
        itemId = item;
        amount = count;
    }
    int32_t get_ItemId() { return itemId; }
    int32_t get_Amount() { return amount; }
    // The item record of the entry's item id in the registry's item table, or null.
    ItemRecord* get_ItemRecord();

    QORVAX_CLASS(ItemEntry, qorvax::Object, "Game.dll", "Game", "ItemEntry")
    {
        c.Field("itemId", &ItemEntry::itemId);
        c.Field("amount", &ItemEntry::amount);
        c.Method(".ctor", &ItemEntry::ctor);
        c.Property("ItemId", &ItemEntry::get_ItemId);
        c.Property("Amount", &ItemEntry::get_Amount);
        c.Property("ItemRecord", &ItemEntry::get_ItemRecord);
    }
};

class ItemListRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "ItemListRecord";

    int32_t id;
    int32_t nameTextId;
    int32_t valueA;
    int32_t valueB;
    int32_t valueC;
    int32_t valueD;
    float amount;
    qorvax::List<ItemEntry*>* entries;

    void ctor(qorvax::BinaryReader* reader);
    // Seven typed fields, then always two entries from the numbered item and amount columns (0
    // where a column is missing).
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    qorvax::List<ItemEntry*>* get_Entries() { return entries; }
    qorvax::String* get_LocalizedName();

    QORVAX_CLASS(ItemListRecord, qorvax::Object, "Game.dll", "Game", "ItemListRecord")
    {
        c.Field("id", &ItemListRecord::id);
        c.Field("nameTextId", &ItemListRecord::nameTextId);
        c.Field("valueA", &ItemListRecord::valueA);
        c.Field("valueB", &ItemListRecord::valueB);
        c.Field("valueC", &ItemListRecord::valueC);
        c.Field("valueD", &ItemListRecord::valueD);
        c.Field("amount", &ItemListRecord::amount);
        c.Field("entries", &ItemListRecord::entries);
        c.Method(".ctor", static_cast<void (ItemListRecord::*)(qorvax::BinaryReader*)>(&ItemListRecord::ctor));
        c.Method(".ctor", static_cast<void (ItemListRecord::*)(TextMap*)>(&ItemListRecord::ctor));
        c.Method("Write", &ItemListRecord::Write);
        c.Property("Id", &ItemListRecord::get_Id);
        c.Property("Entries", &ItemListRecord::get_Entries);
        c.Property("LocalizedName", &ItemListRecord::get_LocalizedName);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::ItemListRecord);
