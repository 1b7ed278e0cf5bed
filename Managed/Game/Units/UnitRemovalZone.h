#pragma once
// A trigger volume that takes every unit entering it out of the game through the unit registry,
// by the layer of the entering object: the player's creature (after the game flow has kept its
// profile and its live followers' record ids for the next run, and with the zone's sound), actor
// units, and follower units; another unit class on those layers passes through. A unit no longer
// registered is passed over: it was removed already.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
class UnitRemovalZone : public TovraEngine::QorvaxBehaviour
{
public:
    void OnTriggerEnter(TovraEngine::Collider* other);

    QORVAX_CLASS(UnitRemovalZone, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UnitRemovalZone")
    {
        c.Method("OnTriggerEnter", &UnitRemovalZone::OnTriggerEnter);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitRemovalZone);
