#pragma once
// A unit kind record, found by its two keys: the name and description text ids, value 1 (the id
// of the action a unit with this kind selected starts), value 6 (whose hit points a scan compares),
// the other values and texts as the code reading them gives them meaning, and a list of extra
// values. Values 4, 6, 7 and 9 hold enumeration values (UnitKindEnums.h) by number.
//
// Binary form: primaryKey, secondaryKey, nameTextId, descriptionTextId, value1 (Int32), text1,
// value2 to value10 (Int32), text2, text3, text4, the extra value count and the extra values
// (Int32).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class UnitKindRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "UnitKindRecord";
    // A text row holds extra values 1 to this many.
    static constexpr int32_t kRowExtraValues = 2;

    int32_t primaryKey;
    int32_t secondaryKey;
    int32_t nameTextId;
    int32_t descriptionTextId;
    int32_t value1;
    qorvax::String* text1;
    int32_t value2;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    int32_t value8;
    int32_t value9;
    int32_t value10;
    qorvax::String* text2;
    qorvax::String* text3;
    qorvax::String* text4;
    qorvax::List<int32_t>* extraValues;

    void ctor(qorvax::BinaryReader* reader);
    // Typed: the keys, text ids, values 8 and 10, values 6, 7 and 9 (by their enumerations) and
    // texts 2 to 4. Required: values 1, 2, 3 and 5 as decimal integers, text 1 as it stands and
    // value 4 as the name of an item kind (any letter case). Then extra values 1 and 2, each a
    // required decimal integer, kept when not 0.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    // The texts of the name and description text ids.
    qorvax::String* get_Name();
    qorvax::String* get_Description();
    bool IsValue6Low() { return value6 < 2; }

    QORVAX_CLASS(UnitKindRecord, qorvax::Object, "Game.dll", "Game", "UnitKindRecord")
    {
        c.Field("primaryKey", &UnitKindRecord::primaryKey);
        c.Field("secondaryKey", &UnitKindRecord::secondaryKey);
        c.Field("nameTextId", &UnitKindRecord::nameTextId);
        c.Field("descriptionTextId", &UnitKindRecord::descriptionTextId);
        c.Field("value1", &UnitKindRecord::value1);
        c.Field("text1", &UnitKindRecord::text1);
        c.Field("value2", &UnitKindRecord::value2);
        c.Field("value3", &UnitKindRecord::value3);
        c.Field("value4", &UnitKindRecord::value4);
        c.Field("value5", &UnitKindRecord::value5);
        c.Field("value6", &UnitKindRecord::value6);
        c.Field("value7", &UnitKindRecord::value7);
        c.Field("value8", &UnitKindRecord::value8);
        c.Field("value9", &UnitKindRecord::value9);
        c.Field("value10", &UnitKindRecord::value10);
        c.Field("text2", &UnitKindRecord::text2);
        c.Field("text3", &UnitKindRecord::text3);
        c.Field("text4", &UnitKindRecord::text4);
        c.Field("extraValues", &UnitKindRecord::extraValues);
        c.Method(".ctor", static_cast<void (UnitKindRecord::*)(qorvax::BinaryReader*)>(&UnitKindRecord::ctor));
        c.Method(".ctor", static_cast<void (UnitKindRecord::*)(TextMap*)>(&UnitKindRecord::ctor));
        c.Method("Write", &UnitKindRecord::Write);
        c.Property("Name", &UnitKindRecord::get_Name);
        c.Property("Description", &UnitKindRecord::get_Description);
        c.Method("IsValue6Low", &UnitKindRecord::IsValue6Low);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitKindRecord);
