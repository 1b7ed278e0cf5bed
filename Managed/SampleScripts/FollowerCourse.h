#pragma once
// A sample script of the follower course's scene: in Start it makes its object the run's creature
// (a sample kind that stands, its record's speed `leaderSpeed`) and has the unit spawner place a
// follower of record 1 (`followerSize`, `followerSpeed`) `behind` units behind it, whose leader it
// is; the follower rises. From tick `walkTick` on, each LateUpdate walks the creature forward at
// `leaderSpeed` a second. It prints where the follower was spawned and the height of its depth
// point, and every tick the time step, the follower's place, state and fade, then the creature's
// place, which the follower sees in the next tick.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/SampleScripts/SampleCreature.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class FollowerCourse : public TovraEngine::QorvaxBehaviour
{
public:
    float leaderSpeed;
    float behind;
    float followerSize;
    float followerSpeed;
    int32_t walkTick;

    SampleCreature* leader;
    Game::FollowerUnit* follower;
    int32_t ticks;

    void Start();
    void LateUpdate();

    QORVAX_CLASS(FollowerCourse, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "FollowerCourse")
    {
        c.Field("leaderSpeed", &FollowerCourse::leaderSpeed);
        c.Field("behind", &FollowerCourse::behind);
        c.Field("followerSize", &FollowerCourse::followerSize);
        c.Field("followerSpeed", &FollowerCourse::followerSpeed);
        c.Field("walkTick", &FollowerCourse::walkTick);
        c.Field("leader", &FollowerCourse::leader, qorvax::kFieldPrivate);
        c.Field("follower", &FollowerCourse::follower, qorvax::kFieldPrivate);
        c.Field("ticks", &FollowerCourse::ticks, qorvax::kFieldPrivate);
        c.Method("Start", &FollowerCourse::Start);
        c.Method("LateUpdate", &FollowerCourse::LateUpdate);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::FollowerCourse);
