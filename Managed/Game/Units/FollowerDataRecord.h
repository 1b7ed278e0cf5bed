#pragma once
// A follower type's record: a unit data record, unchanged but for its family, always 2.
#include "Managed/Game/Units/UnitDataRecord.h"

namespace Game
{
class FollowerDataRecord : public UnitDataRecord
{
public:
    static constexpr const char* kRecordName = "FollowerDataRecord";

    void ctor(qorvax::BinaryReader* reader)
    {
        UnitDataRecord::ctor(reader);
        familyTag = 2;
    }
    void ctor(TextMap* row)
    {
        UnitDataRecord::ctor(row);
        familyTag = 2;
    }

    QORVAX_CLASS(FollowerDataRecord, UnitDataRecord, "Game.dll", "Game", "FollowerDataRecord")
    {
        c.Method(".ctor", static_cast<void (FollowerDataRecord::*)(qorvax::BinaryReader*)>(&FollowerDataRecord::ctor));
        c.Method(".ctor", static_cast<void (FollowerDataRecord::*)(TextMap*)>(&FollowerDataRecord::ctor));
    }
};
} // namespace Game
