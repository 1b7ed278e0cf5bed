#pragma once
// The loading scene's controller, a scene singleton: the tables on wake; at start, unless the
// progress service has loaded already, its load with a callback that shows the panel, whose
// tween's end loads the main scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"

namespace Game
{
class UILoadingScene : public SceneSingleton<UILoadingScene>
{
public:
    CanvasTweens::CanvasTween* panel;

    void Awake();
    void StartLoading();
    void ShowPanel();
    void LoadNextScene();

    QORVAX_CLASS(UILoadingScene, SceneSingleton<UILoadingScene>, "Game.dll", "Game", "UILoadingScene")
    {
        c.Field("panel", &UILoadingScene::panel);
        c.Method("Awake", &UILoadingScene::Awake);
        c.Method("Start", &UILoadingScene::StartLoading);
        c.Method("StartLoading", &UILoadingScene::StartLoading);
        c.Method("ShowPanel", &UILoadingScene::ShowPanel);
        c.Method("LoadNextScene", &UILoadingScene::LoadNextScene);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UILoadingScene);
