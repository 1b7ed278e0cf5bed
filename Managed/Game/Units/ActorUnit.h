#pragma once
// The unit of every AI creature and pickup the spawners place, with its stored state: its kind
// record (also its data record), the settings it was spawned with and the idle time toward a roar.
// Its setup, tick and states come with the actor kinds.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorKindRecord.h"
#include "Managed/Game/Units/ActorSpawnSettings.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class ActorUnit : public Unit
{
public:
    ActorKindRecord* record;
    ActorSpawnSettings* settings;
    float roarTimer;

    ActorKindRecord* get_Record() { return record; }
    ActorSpawnSettings* get_Settings() { return settings; }

    QORVAX_CLASS(ActorUnit, Unit, "Game.dll", "Game", "ActorUnit")
    {
        c.Abstract();
        c.Field("record", &ActorUnit::record, qorvax::kFieldPrivate);
        c.Field("settings", &ActorUnit::settings, qorvax::kFieldPrivate);
        c.Field("roarTimer", &ActorUnit::roarTimer, qorvax::kFieldPrivate);
        c.Property("Record", &ActorUnit::get_Record);
        c.Property("Settings", &ActorUnit::get_Settings);
    }
};
} // namespace Game
