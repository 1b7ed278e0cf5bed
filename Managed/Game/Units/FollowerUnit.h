#pragma once
// A unit that walks in the line behind the player's creature: its follower record (also its data
// record), the settings it was spawned with, and its leader, the unit directly ahead in the line
// (the creature for the first follower), linked by the creature's follower list.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/FollowerDataRecord.h"
#include "Managed/Game/Units/FollowerSpawnSettings.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class FollowerUnit : public Unit
{
public:
    // The spawn point is raised by this much.
    static constexpr float kSpawnLift = 1.0f;

    FollowerDataRecord* record;
    FollowerSpawnSettings* spawnSettings;
    Unit* leader;

    FollowerDataRecord* get_Record() { return record; }
    FollowerSpawnSettings* get_SpawnSettings() { return spawnSettings; }
    Unit* get_Leader() { return leader; }
    void set_Leader(Unit* value) { leader = value; }

    // False, logged, for a missing record or settings, registering nothing; the spawner then
    // destroys the object.
    bool Init(UnitDataRecord* data, qorvax::Object* settings, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override;

    QORVAX_CLASS(FollowerUnit, Unit, "Game.dll", "Game", "FollowerUnit")
    {
        c.Field("record", &FollowerUnit::record, qorvax::kFieldPrivate);
        c.Field("spawnSettings", &FollowerUnit::spawnSettings, qorvax::kFieldPrivate);
        c.Field("leader", &FollowerUnit::leader);
        c.Constructor(&Unit::ctor);
        c.Property("Record", &FollowerUnit::get_Record);
        c.Property("SpawnSettings", &FollowerUnit::get_SpawnSettings);
        c.Property("Leader", &FollowerUnit::get_Leader, &FollowerUnit::set_Leader);
        c.VirtualMethod("Init", &FollowerUnit::Init);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerUnit);
