#pragma once
// A spawn point set: an id, an origin (the player's start) and the fixed spawn slots of a level,
// each with its position, the spawn row it draws from, its delay and whether it starts ready.
//
// Binary form: id, origin x, y, z (Single), the slot count, then per slot slotId, spawnRowId
// (Int32), x, y, z, delay (Single) and startsReady (one byte, 0 or 1).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class SpawnSlotRecord : public qorvax::Object
{
public:
    int32_t slotId;
    int32_t spawnRowId;
    float x;
    float y;
    float z;
    float delay;
    bool startsReady;
    Unit* unit;
    float timer;
    bool busy;
    bool suppressed;

    void ctor(qorvax::BinaryReader* reader);
    void Write(qorvax::BinaryWriter* writer);

    QORVAX_CLASS(SpawnSlotRecord, qorvax::Object, "Game.dll", "Game", "SpawnSlotRecord")
    {
        c.Field("slotId", &SpawnSlotRecord::slotId);
        c.Field("spawnRowId", &SpawnSlotRecord::spawnRowId);
        c.Field("x", &SpawnSlotRecord::x);
        c.Field("y", &SpawnSlotRecord::y);
        c.Field("z", &SpawnSlotRecord::z);
        c.Field("delay", &SpawnSlotRecord::delay);
        c.Field("startsReady", &SpawnSlotRecord::startsReady);
        c.Field("unit", &SpawnSlotRecord::unit);
        c.Field("timer", &SpawnSlotRecord::timer);
        c.Field("busy", &SpawnSlotRecord::busy);
        c.Field("suppressed", &SpawnSlotRecord::suppressed);
        c.Method(".ctor", &SpawnSlotRecord::ctor);
        c.Method("Write", &SpawnSlotRecord::Write);
    }
};

class SpawnPointSet : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "SpawnPointSet";

    int32_t id;
    TovraEngine::Vector3 origin;
    qorvax::List<SpawnSlotRecord*>* slots;

    void ctor(qorvax::BinaryReader* reader);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    TovraEngine::Vector3 get_Origin() { return origin; }
    qorvax::List<SpawnSlotRecord*>* get_Slots() { return slots; }

    QORVAX_CLASS(SpawnPointSet, qorvax::Object, "Game.dll", "Game", "SpawnPointSet")
    {
        c.Field("id", &SpawnPointSet::id);
        c.Field("origin", &SpawnPointSet::origin);
        c.Field("slots", &SpawnPointSet::slots);
        c.Method(".ctor", &SpawnPointSet::ctor);
        c.Method("Write", &SpawnPointSet::Write);
        c.Property("Id", &SpawnPointSet::get_Id);
        c.Property("Origin", &SpawnPointSet::get_Origin);
        c.Property("Slots", &SpawnPointSet::get_Slots);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnSlotRecord);
QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnPointSet);
