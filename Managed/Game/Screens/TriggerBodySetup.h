#pragma once
// Prepares its object for trigger physics: a kinematic body where the object has a collider but no
// body (an existing body is left as it is), and the trigger layer.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class TriggerBodySetup : public TovraEngine::QorvaxBehaviour
{
public:
    void Start();

    QORVAX_CLASS(TriggerBodySetup, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TriggerBodySetup")
    {
        c.Method("Start", &TriggerBodySetup::Start);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TriggerBodySetup);
