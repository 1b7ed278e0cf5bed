#pragma once
// The unit the player steers: its creature record and profile, a size that glides toward its
// level's size, a starvation countdown that costs a level when it runs out (paused while a size,
// speed or slow-all boost runs), and the line of followers walking behind it. Init registers the
// creature states (CreatureStates.h) and requests the idle state.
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

    static constexpr int32_t kStarveTimeConstantId = 100;
    // Seconds left at which the warning shows.
    static constexpr float kStarveWarningSeconds = 5.0f;
    static constexpr int32_t kVisualAttachment = 15;

    CreatureRecord* get_Record() { return record; }
    CreatureProfile* get_Profile() { return profile; }
    UnitList* get_Followers() { return followers; }

    // False for a missing record or profile (the spawner then destroys the object) and when the
    // unit's setup refuses.
    bool Init(UnitDataRecord* data, qorvax::Object* settings, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override;
    void Tick() override;
    // The unit goes to the end of the line, once.
    void AddFollower(Unit* unit);
    void RelinkFollowers();
    // Drops the gone (null or destroyed) entries of the line; true when there was one.
    bool DropGoneFollowers();
    Unit* GetFirstReadyFollower();
    // The point as many units behind the creature as it has followers, at its own height.
    TovraEngine::Vector3 GetLineEnd();
    float GetStarveTime();
    // Also refills the starvation countdown.
    void SetSizeTarget(float size);
    void RefillStarvation() { starveTimer = GetStarveTime(); }
    float get_StarveTimer() { return starveTimer; }

    QORVAX_CLASS(PlayerCreature, Unit, "Game.dll", "Game", "PlayerCreature")
    {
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
        c.VirtualMethod("Init", &PlayerCreature::Init);
        c.VirtualMethod("Tick", &PlayerCreature::Tick);
        c.Method("AddFollower", &PlayerCreature::AddFollower);
        c.Method("RelinkFollowers", &PlayerCreature::RelinkFollowers);
        c.Method("DropGoneFollowers", &PlayerCreature::DropGoneFollowers);
        c.Method("GetFirstReadyFollower", &PlayerCreature::GetFirstReadyFollower);
        c.Method("GetLineEnd", &PlayerCreature::GetLineEnd);
        c.Method("GetStarveTime", &PlayerCreature::GetStarveTime);
        c.Method("SetSizeTarget", &PlayerCreature::SetSizeTarget);
        c.Method("RefillStarvation", &PlayerCreature::RefillStarvation);
        c.Property("StarveTimer", &PlayerCreature::get_StarveTimer);
    }

private:
    void AddCreatureStates();
    void StepStarvation();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PlayerCreature);
