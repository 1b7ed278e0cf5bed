#pragma once
// The scene component of the game's top-level flow, a scene singleton in the main and level
// scenes: it loads the tables and the saves once when it wakes, and at start sets its scene up
// for the flow state (boot, menu or level). Each set-up clears what the last scene left (the
// effect flag, the units, the named objects, the pooled sounds) and shows one of its screens;
// a screen the scene does not hold is passed over. The menu state in a scene without the menu (a
// level scene) loads the main scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UIMainMenu.h"

namespace Game
{
class SceneFlow : public SceneSingleton<SceneFlow>
{
public:
    UIMainMenu* menuScreen;
    UIGameHud* levelScreen;
    ShopPanel* levelSelectPanel;

    void Awake();
    void Start();
    // The banner, then the menu state.
    void StartFromBoot();
    void EnterMenu();
    void EnterLevel();
    // State 3: the shop.
    void EnterLevelSelect();

    QORVAX_CLASS(SceneFlow, SceneSingleton<SceneFlow>, "Game.dll", "Game", "SceneFlow")
    {
        c.Field("menuScreen", &SceneFlow::menuScreen);
        c.Field("levelScreen", &SceneFlow::levelScreen);
        c.Field("levelSelectPanel", &SceneFlow::levelSelectPanel);
        c.Method("Awake", &SceneFlow::Awake);
        c.Method("Start", &SceneFlow::Start);
        c.Method("StartFromBoot", &SceneFlow::StartFromBoot);
        c.Method("EnterMenu", &SceneFlow::EnterMenu);
        c.Method("EnterLevel", &SceneFlow::EnterLevel);
        c.Method("EnterLevelSelect", &SceneFlow::EnterLevelSelect);
    }

private:
    void ResetScene();
    // Each screen the scene holds shown or hidden.
    void ShowScreens(bool menu, bool level, bool shop);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SceneFlow);
