#pragma once
// The level scene's behaviour that drives the run controller once a frame, in the game state
// only: the first frame on which the spawn director, the play area and the HUD all exist starts
// the run, and every such frame steps it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class GameFlowRunner : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kGameState = 2;

    bool initialised;
    bool disabled;

    void Start();
    void Update();

    QORVAX_CLASS(GameFlowRunner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GameFlowRunner")
    {
        c.Field("initialised", &GameFlowRunner::initialised);
        c.Field("disabled", &GameFlowRunner::disabled);
        c.Method("Start", &GameFlowRunner::Start);
        c.Method("Update", &GameFlowRunner::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameFlowRunner);
