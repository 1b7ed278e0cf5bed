#pragma once
// The unit the player steers, with its stored state: its creature record and profile, the size
// smoothing that follows its level, the starvation countdown and the follower line. Its setup,
// tick and states come with the run flow.
#include <limits>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/AmountNoticeQueue.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/CreatureRecord.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
class PlayerCreature : public Unit
{
public:
    using UnitList = qorvax::List<Unit*>;

    CreatureRecord* record;
    CreatureProfile* profile;
    SmoothedValue* sizeSmoothing;
    float starveTimer;
    bool starveWarned;
    UnitList* followers;
    AmountNoticeQueue* noticeQueue;
    // The full countdown, read once from the value table; the lowest float until then.
    float starveTime;

    void ctor()
    {
        Unit::ctor();
        sizeSmoothing = qorvax::New<SmoothedValue>();
        followers = qorvax::New<UnitList>();
        starveTime = std::numeric_limits<float>::lowest();
    }

    CreatureRecord* get_Record() { return record; }
    CreatureProfile* get_Profile() { return profile; }
    UnitList* get_Followers() { return followers; }

    QORVAX_CLASS(PlayerCreature, Unit, "Game.dll", "Game", "PlayerCreature")
    {
        c.Abstract();
        c.Field("record", &PlayerCreature::record, qorvax::kFieldPrivate);
        c.Field("profile", &PlayerCreature::profile, qorvax::kFieldPrivate);
        c.Field("sizeSmoothing", &PlayerCreature::sizeSmoothing, qorvax::kFieldPrivate);
        c.Field("starveTimer", &PlayerCreature::starveTimer, qorvax::kFieldPrivate);
        c.Field("starveWarned", &PlayerCreature::starveWarned, qorvax::kFieldPrivate);
        c.Field("followers", &PlayerCreature::followers, qorvax::kFieldPrivate);
        c.Field("noticeQueue", &PlayerCreature::noticeQueue, qorvax::kFieldPrivate);
        c.Field("starveTime", &PlayerCreature::starveTime, qorvax::kFieldPrivate);
        c.Constructor(&PlayerCreature::ctor);
        c.Property("Record", &PlayerCreature::get_Record);
        c.Property("Profile", &PlayerCreature::get_Profile);
        c.Property("Followers", &PlayerCreature::get_Followers);
    }
};
} // namespace Game
