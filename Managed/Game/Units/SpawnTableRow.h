#pragma once
// A row of the spawn table: an id and the weighted entries a spawner draws from. An entry names
// an actor kind record (kind 1) or a follower record (any other kind).
//
// Binary form: id, the entry count, then per entry kind, recordId and weight (Int32 each).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class SpawnEntry : public qorvax::Object
{
public:
    int32_t kind;
    int32_t recordId;
    int32_t weight;

    void ctor(int32_t entryKind, int32_t record, int32_t entryWeight)
    {
        kind = entryKind;
        recordId = record;
        weight = entryWeight;
    }

    QORVAX_CLASS(SpawnEntry, qorvax::Object, "Game.dll", "Game", "SpawnEntry")
    {
        c.Field("kind", &SpawnEntry::kind);
        c.Field("recordId", &SpawnEntry::recordId);
        c.Field("weight", &SpawnEntry::weight);
        c.Method(".ctor", &SpawnEntry::ctor);
    }
};

class SpawnTableRow : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "SpawnTableRow";
    // A text row holds entries 1 to this many.
    static constexpr int32_t kRowEntries = 20;

    int32_t id;
    qorvax::List<SpawnEntry*>* entries;

    void ctor(qorvax::BinaryReader* reader);
    // The id is required (a decimal integer); for n = 1 to 20, an entry from the numbered record
    // id, kind and weight columns when its record id is not 0 (a missing or bad cell reads 0).
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    qorvax::List<SpawnEntry*>* get_Entries() { return entries; }
    // An entry drawn by weight (RewardRandom.PickWeighted); null for a row without entries.
    SpawnEntry* PickEntry();

    QORVAX_CLASS(SpawnTableRow, qorvax::Object, "Game.dll", "Game", "SpawnTableRow")
    {
        c.Field("id", &SpawnTableRow::id);
        c.Field("entries", &SpawnTableRow::entries);
        c.Method(".ctor", static_cast<void (SpawnTableRow::*)(qorvax::BinaryReader*)>(&SpawnTableRow::ctor));
        c.Method(".ctor", static_cast<void (SpawnTableRow::*)(TextMap*)>(&SpawnTableRow::ctor));
        c.Method("Write", &SpawnTableRow::Write);
        c.Property("Id", &SpawnTableRow::get_Id);
        c.Property("Entries", &SpawnTableRow::get_Entries);
        c.Method("PickEntry", &SpawnTableRow::PickEntry);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnTableRow);
