#pragma once
// The numbers of an AI creature or pickup: a unit data record (family 1) with its behaviour kind,
// movement pattern, trait, effect choice, the spawn row it spawns others from, its appearance and
// the run score its consumption adds (`value`); its unit kind key pairs are kept in the extras.
//
// Binary form: the unit data record's, then actorKind, patternCode (Int32), valueB (Single),
// traitCode, valueD, effectCode, spawnTableId, appearanceId, value (Int32), the pair count and each
// pair's two Int32. A pair with a zero half is no pair: it is dropped on reading.
#include "Managed/Game/Units/UnitDataRecord.h"

namespace Game
{
class ActorKindRecord : public UnitDataRecord
{
public:
    static constexpr const char* kRecordName = "ActorKindRecord";
    // A text row holds pairs 1 to this many.
    static constexpr int32_t kRowPairs = 3;

    int32_t actorKind;
    int32_t patternCode;
    float valueB;
    int32_t traitCode;
    int32_t valueD;
    int32_t effectCode;
    int32_t spawnTableId;
    int32_t appearanceId;
    int32_t value;

    void ctor(qorvax::BinaryReader* reader);
    // Every field typed from its own column; pair n from the numbered pair columns, kept when
    // neither half is 0.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer) override;

    QORVAX_CLASS(ActorKindRecord, UnitDataRecord, "Game.dll", "Game", "ActorKindRecord")
    {
        c.Field("actorKind", &ActorKindRecord::actorKind);
        c.Field("patternCode", &ActorKindRecord::patternCode);
        c.Field("valueB", &ActorKindRecord::valueB);
        c.Field("traitCode", &ActorKindRecord::traitCode);
        c.Field("valueD", &ActorKindRecord::valueD);
        c.Field("effectCode", &ActorKindRecord::effectCode);
        c.Field("spawnTableId", &ActorKindRecord::spawnTableId);
        c.Field("appearanceId", &ActorKindRecord::appearanceId);
        c.Field("value", &ActorKindRecord::value);
        c.Method(".ctor", static_cast<void (ActorKindRecord::*)(qorvax::BinaryReader*)>(&ActorKindRecord::ctor));
        c.Method(".ctor", static_cast<void (ActorKindRecord::*)(TextMap*)>(&ActorKindRecord::ctor));
        c.VirtualMethod("Write", &ActorKindRecord::Write);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ActorKindRecord);
