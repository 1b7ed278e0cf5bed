#pragma once
// The boot scene's controller: starts the game's services once, then asks for the loading scene
// every frame once more than 3 s have passed, until the scene changes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIBootScreen : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kWaitSeconds = 3.0f;

    float elapsed;

    // The game services' start-up, the video offer's ads, the banner's ads, the mobile services.
    void StartServices();
    void UpdateBoot();

    QORVAX_CLASS(UIBootScreen, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIBootScreen")
    {
        c.Field("elapsed", &UIBootScreen::elapsed);
        c.Method("Start", &UIBootScreen::StartServices);
        c.Method("Update", &UIBootScreen::UpdateBoot);
        c.Method("StartServices", &UIBootScreen::StartServices);
        c.Method("UpdateBoot", &UIBootScreen::UpdateBoot);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIBootScreen);
