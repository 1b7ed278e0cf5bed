#pragma once
// The player creature's data record: a unit data record (family 0) with the size margin by which
// it must outgrow a prey to catch it, two stored integers and its 1-based list position, and its
// skills, unit kind keys kept in the extras. The shop sells creatures by these records: valueA is
// the price kind (1: the currency), valueB the price, listIndex the shop position.
//
// Binary form: the unit data record's, then sizeMargin (Single), valueA, valueB, listIndex, the key
// count and each key's two Int32. A key with a zero half is no key: it is dropped on reading.
#include "Managed/Game/Units/UnitDataRecord.h"

namespace Game
{
class CreatureRecord : public UnitDataRecord
{
public:
    static constexpr const char* kRecordName = "CreatureRecord";

    float sizeMargin;
    int32_t valueA;
    int32_t valueB;
    int32_t listIndex;

    void ctor(qorvax::BinaryReader* reader);
    // Typed fields; the skills from the pair-key columns of skills 1 to 3, each a required decimal
    // integer (a missing column or another text fails the row).
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer) override;

    float get_SizeMargin() { return sizeMargin; }
    int32_t get_PriceKind() { return valueA; }
    int32_t get_Price() { return valueB; }
    int32_t get_Position() { return listIndex; }

    QORVAX_CLASS(CreatureRecord, UnitDataRecord, "Game.dll", "Game", "CreatureRecord")
    {
        c.Field("sizeMargin", &CreatureRecord::sizeMargin);
        c.Field("valueA", &CreatureRecord::valueA);
        c.Field("valueB", &CreatureRecord::valueB);
        c.Field("listIndex", &CreatureRecord::listIndex);
        c.Method(".ctor", static_cast<void (CreatureRecord::*)(qorvax::BinaryReader*)>(&CreatureRecord::ctor));
        c.Method(".ctor", static_cast<void (CreatureRecord::*)(TextMap*)>(&CreatureRecord::ctor));
        c.VirtualMethod("Write", &CreatureRecord::Write);
        c.Property("SizeMargin", &CreatureRecord::get_SizeMargin);
        c.Property("PriceKind", &CreatureRecord::get_PriceKind);
        c.Property("Price", &CreatureRecord::get_Price);
        c.Property("Position", &CreatureRecord::get_Position);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureRecord);
