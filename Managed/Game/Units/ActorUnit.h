#pragma once
// The unit of every AI creature and pickup the spawners place: its kind record (also its data
// record), the settings it was spawned with, the idle time toward a roar and the spawn slot it
// fills, if any. It registers the
// actor states and, for a kind-2 actor in a quiet level, roars after a while of standing idle.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorKindRecord.h"
#include "Managed/Game/Units/ActorSpawnSettings.h"
#include "Managed/Game/Units/SpawnPointSet.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class ActorUnit : public Unit
{
public:
    // The roar needs a level of at most this many actors, a view at least this big and more than
    // this many seconds of idling.
    static constexpr int32_t kRoarMostUnits = 15;
    static constexpr float kRoarLeastSize = 0.5f;
    static constexpr float kRoarIdleSeconds = 3.0f;
    static constexpr int32_t kRoaringKind = 2;

    ActorKindRecord* record;
    ActorSpawnSettings* settings;
    float roarTimer;
    SpawnSlotRecord* slot;

    ActorKindRecord* get_Record() { return record; }
    ActorSpawnSettings* get_Settings() { return settings; }
    SpawnSlotRecord* get_Slot() { return slot; }
    void set_Slot(SpawnSlotRecord* value) { slot = value; }

    // False, logged, for a missing record or settings; the spawner then destroys the object.
    bool Init(UnitDataRecord* data, qorvax::Object* spawnSettings, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override;
    void Tick() override;

    QORVAX_CLASS(ActorUnit, Unit, "Game.dll", "Game", "ActorUnit")
    {
        c.Field("record", &ActorUnit::record, qorvax::kFieldPrivate);
        c.Field("settings", &ActorUnit::settings, qorvax::kFieldPrivate);
        c.Field("roarTimer", &ActorUnit::roarTimer, qorvax::kFieldPrivate);
        c.Field("slot", &ActorUnit::slot, qorvax::kFieldPrivate);
        c.Constructor(&Unit::ctor);
        c.Property("Record", &ActorUnit::get_Record);
        c.Property("Settings", &ActorUnit::get_Settings);
        c.Property("Slot", &ActorUnit::get_Slot, &ActorUnit::set_Slot);
        c.VirtualMethod("Init", &ActorUnit::Init);
        c.VirtualMethod("Tick", &ActorUnit::Tick);
    }

private:
    void AddActorStates();
    void StepRoarTimer();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ActorUnit);
