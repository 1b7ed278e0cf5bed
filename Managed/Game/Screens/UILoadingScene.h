#pragma once
// The loading scene's controller, a scene singleton. Its stored field so far; its behaviour comes
// with the entry scenes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"

namespace Game
{
class UILoadingScene : public SceneSingleton<UILoadingScene>
{
public:
    CanvasTweens::CanvasTween* panel;

    QORVAX_CLASS(UILoadingScene, SceneSingleton<UILoadingScene>, "Game.dll", "Game", "UILoadingScene")
    {
        c.Field("panel", &UILoadingScene::panel);
    }
};
} // namespace Game
