#pragma once
// The entry scene's controller: the tables on wake, the progress service's first load at start,
// and the start button to the main scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"

namespace Game
{
class UIEntryScene : public SceneSingleton<UIEntryScene>
{
public:
    TovraEngine::UI::Button* startButton;

    void Awake();
    // Starts the progress service's load unless it has loaded.
    void StartEntry();
    void LoadMainScene();

    QORVAX_CLASS(UIEntryScene, SceneSingleton<UIEntryScene>, "Game.dll", "Game", "UIEntryScene")
    {
        c.Field("startButton", &UIEntryScene::startButton);
        c.Method("Awake", &UIEntryScene::Awake);
        c.Method("Start", &UIEntryScene::StartEntry);
        c.Method("StartEntry", &UIEntryScene::StartEntry);
        c.Method("LoadMainScene", &UIEntryScene::LoadMainScene);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIEntryScene);
