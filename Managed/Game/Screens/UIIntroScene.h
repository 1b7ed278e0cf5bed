#pragma once
// The intro scene's controller: the tables on wake, the progress service's first load at start;
// once the intro effect has stopped (or when there is none) its panel shows, once, and the end
// of the panel's tween loads the main scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/ParticleSystem.h"

namespace Game
{
class UIIntroScene : public SceneSingleton<UIIntroScene>
{
public:
    CanvasTweens::CanvasTween* panel;
    TovraEngine::ParticleSystem* introEffect;

    void Awake();
    void StartIntro();
    void WaitForEffect();
    void ShowPanel();
    void LoadMainScene();

    QORVAX_CLASS(UIIntroScene, SceneSingleton<UIIntroScene>, "Game.dll", "Game", "UIIntroScene")
    {
        c.Field("panel", &UIIntroScene::panel);
        c.Field("introEffect", &UIIntroScene::introEffect);
        c.Method("Awake", &UIIntroScene::Awake);
        c.Method("Start", &UIIntroScene::StartIntro);
        c.Method("Update", &UIIntroScene::WaitForEffect);
        c.Method("StartIntro", &UIIntroScene::StartIntro);
        c.Method("WaitForEffect", &UIIntroScene::WaitForEffect);
        c.Method("ShowPanel", &UIIntroScene::ShowPanel);
        c.Method("LoadMainScene", &UIIntroScene::LoadMainScene);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIIntroScene);
