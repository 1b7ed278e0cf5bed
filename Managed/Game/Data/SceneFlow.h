#pragma once
// The scene component of the game's top-level flow, a scene singleton in the main and level
// scenes. Its stored fields so far (the three screens it shows); its behaviour comes with the
// scene flow.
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

    QORVAX_CLASS(SceneFlow, SceneSingleton<SceneFlow>, "Game.dll", "Game", "SceneFlow")
    {
        c.Field("menuScreen", &SceneFlow::menuScreen);
        c.Field("levelScreen", &SceneFlow::levelScreen);
        c.Field("levelSelectPanel", &SceneFlow::levelSelectPanel);
    }
};
} // namespace Game
