#pragma once
// A record of the item table: an id, two text ids (name, description), the kind and its kind
// value, three resource paths (icon sprite, model prefab, texture), a pair of values naming the
// item's appearance, a factor, the price kind and the price.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemKind.h"
#include "Managed/Game/Data/PriceKind.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class ItemRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "ItemRecord";

    int32_t id;
    int32_t nameTextId;
    int32_t secondTextId;
    ItemKind kind;
    // A member of the kind's own enumeration (WearSlot, DisplayStand, MaterialGrade), 0 for others.
    int32_t kindValue;
    qorvax::String* firstText;
    qorvax::String* secondText;
    qorvax::String* thirdText;
    int32_t valueA;
    int32_t valueB;
    float factor;
    PriceKind category;
    int32_t valueC;

    void ctor(qorvax::BinaryReader* reader);
    // Required: the id, the name text id, the kind (a member by name or number, any letter case),
    // the kind value for the first three kinds (a member of the kind's enumeration) and the three
    // texts as they stand; the rest typed.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    ItemKind get_Kind() { return kind; }
    int32_t get_KindValue() { return kindValue; }
    qorvax::String* get_IconPath() { return firstText; }
    qorvax::String* get_ModelPrefabPath() { return secondText; }
    qorvax::String* get_TexturePath() { return thirdText; }
    PriceKind get_PriceKind() { return category; }
    int32_t get_Price() { return valueC; }
    qorvax::String* get_LocalizedName();
    // The text of the second text id.
    qorvax::String* get_SecondText();

    QORVAX_CLASS(ItemRecord, qorvax::Object, "Game.dll", "Game", "ItemRecord")
    {
        c.Field("id", &ItemRecord::id);
        c.Field("nameTextId", &ItemRecord::nameTextId);
        c.Field("secondTextId", &ItemRecord::secondTextId);
        c.Field("kind", &ItemRecord::kind);
        c.Field("kindValue", &ItemRecord::kindValue);
        c.Field("firstText", &ItemRecord::firstText);
        c.Field("secondText", &ItemRecord::secondText);
        c.Field("thirdText", &ItemRecord::thirdText);
        c.Field("valueA", &ItemRecord::valueA);
        c.Field("valueB", &ItemRecord::valueB);
        c.Field("factor", &ItemRecord::factor);
        c.Field("category", &ItemRecord::category);
        c.Field("valueC", &ItemRecord::valueC);
        c.Method(".ctor", static_cast<void (ItemRecord::*)(qorvax::BinaryReader*)>(&ItemRecord::ctor));
        c.Method(".ctor", static_cast<void (ItemRecord::*)(TextMap*)>(&ItemRecord::ctor));
        c.Method("Write", &ItemRecord::Write);
        c.Property("Id", &ItemRecord::get_Id);
        c.Property("Kind", &ItemRecord::get_Kind);
        c.Property("KindValue", &ItemRecord::get_KindValue);
        c.Property("IconPath", &ItemRecord::get_IconPath);
        c.Property("ModelPrefabPath", &ItemRecord::get_ModelPrefabPath);
        c.Property("TexturePath", &ItemRecord::get_TexturePath);
        c.Property("PriceKind", &ItemRecord::get_PriceKind);
        c.Property("Price", &ItemRecord::get_Price);
        c.Property("LocalizedName", &ItemRecord::get_LocalizedName);
        c.Property("SecondText", &ItemRecord::get_SecondText);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemRecord);
