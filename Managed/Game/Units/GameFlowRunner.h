#pragma once
// The level scene's behaviour that drives the run controller once a frame. Its fields so far; its
// behaviour comes with the game flow.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class GameFlowRunner : public TovraEngine::QorvaxBehaviour
{
public:
    bool initialised;
    bool disabled;

    QORVAX_CLASS(GameFlowRunner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GameFlowRunner")
    {
        c.Field("initialised", &GameFlowRunner::initialised);
        c.Field("disabled", &GameFlowRunner::disabled);
    }
};
} // namespace Game
