#pragma once
// The screen of the frame-rate and memory monitor: two text lines, stepped and rewritten every
// frame while the screen is open, shown and hidden with it.
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class PerformanceOverlayScreen : public UIScreen
{
public:
    TovraEngine::UI::Text* frameRateLine;
    TovraEngine::UI::Text* memoryLine;

    void Show() override;
    void Hide() override;
    // The frame rates (current, average, lowest, highest), then the managed heap and the engine's
    // memory in kilobytes with the share used (0 while the whole is 0).
    void OnRefresh() override;
    // One measurement step of the monitor, then the lines.
    void OnUpdate() override;

    QORVAX_CLASS(PerformanceOverlayScreen, UIScreen, "Game.dll", "Game", "PerformanceOverlayScreen")
    {
        c.Field("frameRateLine", &PerformanceOverlayScreen::frameRateLine);
        c.Field("memoryLine", &PerformanceOverlayScreen::memoryLine);
        c.VirtualMethod("Show", &PerformanceOverlayScreen::Show);
        c.VirtualMethod("Hide", &PerformanceOverlayScreen::Hide);
        c.VirtualMethod("OnRefresh", &PerformanceOverlayScreen::OnRefresh);
        c.VirtualMethod("OnUpdate", &PerformanceOverlayScreen::OnUpdate);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PerformanceOverlayScreen);
