#pragma once
// A record of three 32-bit integers, the first its id; its table is built like the creature table.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class ThreeIntRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "ThreeIntRecord";

    int32_t id;
    int32_t second;
    int32_t third;

    void ctor(qorvax::BinaryReader* reader);
    // All three typed.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    int32_t get_Second() { return second; }
    int32_t get_Third() { return third; }

    QORVAX_CLASS(ThreeIntRecord, qorvax::Object, "Game.dll", "Game", "ThreeIntRecord")
    {
        c.Field("id", &ThreeIntRecord::id);
        c.Field("second", &ThreeIntRecord::second);
        c.Field("third", &ThreeIntRecord::third);
        c.Method(".ctor", static_cast<void (ThreeIntRecord::*)(qorvax::BinaryReader*)>(&ThreeIntRecord::ctor));
        c.Method(".ctor", static_cast<void (ThreeIntRecord::*)(TextMap*)>(&ThreeIntRecord::ctor));
        c.Method("Write", &ThreeIntRecord::Write);
        c.Property("Id", &ThreeIntRecord::get_Id);
        c.Property("Second", &ThreeIntRecord::get_Second);
        c.Property("Third", &ThreeIntRecord::get_Third);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ThreeIntRecord);
