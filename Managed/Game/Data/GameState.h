#pragma once
// The game's top-level flow state, kept for the whole run: 0 just started, 1 menu, 2 level,
// 3 shop. A change stores the number first, then acts on the scene flow the current scene
// registered (1 and 3) or loads the selected level's scene (2); any other number is only stored.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"

namespace Game
{
class GameState : public Singleton<GameState>
{
public:
    static constexpr int32_t kStarted = 0;
    static constexpr int32_t kMenu = 1;
    static constexpr int32_t kLevel = 2;
    static constexpr int32_t kShop = 3;

    // The run machine's state that shows the result screen.
    static constexpr int32_t kRunResultState = 3;

    int32_t state;

    void ctor() { Singleton::ctor(); }

    int32_t get_State() { return state; }
    void ChangeState(int32_t value);
    // The selected level's record into the run, then the immediate single-mode load of its scene.
    void LoadLevelScene();
    // A run that ended with the player caught: the run's machine moves to its result state.
    void LevelResult();

    QORVAX_CLASS(GameState, Singleton<GameState>, "Game.dll", "Game", "GameState")
    {
        c.Field("state", &GameState::state, qorvax::kFieldPrivate);
        c.Constructor(&GameState::ctor);
        c.Property("State", &GameState::get_State);
        c.Method("ChangeState", &GameState::ChangeState);
        c.Method("LoadLevelScene", &GameState::LoadLevelScene);
        c.Method("LevelResult", &GameState::LevelResult);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameState);
