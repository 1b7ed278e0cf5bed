#pragma once
// The one place that knows which clip stands for which unit action: each request plays its clip
// on the unit's animation controller at the request's speed and wrap mode (1 once, 2 loop). A
// null or destroyed unit is no request; a unit without an animation controller raises the
// null-reference error.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"

namespace Game
{
class Unit;

class UnitActionRelay : public Singleton<UnitActionRelay>
{
public:
    static constexpr int32_t kWrapOnce = 1;
    static constexpr int32_t kWrapLoop = 2;

    void ctor() { Singleton::ctor(); }

    void PlayRun(Unit* unit, float speed);
    void PlayIdle(Unit* unit);
    void PlayIdleAgain(Unit* unit) { PlayIdle(unit); }
    void PlayGrow(Unit* unit);
    // The miss sound first, then the clip.
    void PlayMiss(Unit* unit);
    void PlayCaught(Unit* unit);
    void PlayReaction(Unit* unit);
    void PlayActorLoop(Unit* unit);
    void PlayDeath(Unit* unit);

    QORVAX_CLASS(UnitActionRelay, Singleton<UnitActionRelay>, "Game.dll", "Game", "UnitActionRelay")
    {
        c.Constructor(&UnitActionRelay::ctor);
        c.Method("PlayRun", &UnitActionRelay::PlayRun);
        c.Method("PlayIdle", &UnitActionRelay::PlayIdle);
        c.Method("PlayIdleAgain", &UnitActionRelay::PlayIdleAgain);
        c.Method("PlayGrow", &UnitActionRelay::PlayGrow);
        c.Method("PlayMiss", &UnitActionRelay::PlayMiss);
        c.Method("PlayCaught", &UnitActionRelay::PlayCaught);
        c.Method("PlayReaction", &UnitActionRelay::PlayReaction);
        c.Method("PlayActorLoop", &UnitActionRelay::PlayActorLoop);
        c.Method("PlayDeath", &UnitActionRelay::PlayDeath);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitActionRelay);
