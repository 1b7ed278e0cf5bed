#pragma once
// A record of the labelled value table: an id, a value and the text id of its label.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class LabelledValueRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "LabelledValueRecord";

    int32_t id;
    int32_t value;
    int32_t labelTextId;

    void ctor(qorvax::BinaryReader* reader);
    // The id and the label text id (the name-text column) are required, the value typed.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    int32_t get_Value() { return value; }
    qorvax::String* get_LocalizedLabel();

    QORVAX_CLASS(LabelledValueRecord, qorvax::Object, "Game.dll", "Game", "LabelledValueRecord")
    {
        c.Field("id", &LabelledValueRecord::id);
        c.Field("value", &LabelledValueRecord::value);
        c.Field("labelTextId", &LabelledValueRecord::labelTextId);
        c.Method(".ctor",
                 static_cast<void (LabelledValueRecord::*)(qorvax::BinaryReader*)>(&LabelledValueRecord::ctor));
        c.Method(".ctor", static_cast<void (LabelledValueRecord::*)(TextMap*)>(&LabelledValueRecord::ctor));
        c.Method("Write", &LabelledValueRecord::Write);
        c.Property("Id", &LabelledValueRecord::get_Id);
        c.Property("Value", &LabelledValueRecord::get_Value);
        c.Property("LocalizedLabel", &LabelledValueRecord::get_LocalizedLabel);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LabelledValueRecord);
