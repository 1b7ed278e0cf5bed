#pragma once
// A screen for testing: four controls greyed out, a button that switches a second screen between
// its mode switch and its show, alternately, after switching its own mode, and a button that
// finishes every live actor at once (hit points 0, then the held state).
#include "Managed/Game/Screens/ScreenPanel.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"

namespace Game
{
class DebugScreen : public ScreenPanel
{
public:
    ScreenPanel* target;
    TovraEngine::UI::Button* toggleButton;
    TovraEngine::UI::Selectable* lockedA;
    TovraEngine::UI::Selectable* lockedB;
    TovraEngine::UI::Selectable* lockedC;
    TovraEngine::UI::Selectable* lockedD;
    TovraEngine::UI::Button* finishButton;
    bool expanded;

    void ctor() { expanded = true; }
    void Show() override { UIScreen::Show(); }
    void Hide() override { UIScreen::Hide(); }
    void OnAwake() override;
    void Toggle();
    // The spawner's main group in key order; dead units are passed over.
    void FinishAllActors();
    virtual void OnDebugEvent() {}

    QORVAX_CLASS(DebugScreen, ScreenPanel, "Game.dll", "Game", "DebugScreen")
    {
        c.Field("target", &DebugScreen::target);
        c.Field("toggleButton", &DebugScreen::toggleButton);
        c.Field("lockedA", &DebugScreen::lockedA);
        c.Field("lockedB", &DebugScreen::lockedB);
        c.Field("lockedC", &DebugScreen::lockedC);
        c.Field("lockedD", &DebugScreen::lockedD);
        c.Field("finishButton", &DebugScreen::finishButton);
        c.Field("expanded", &DebugScreen::expanded);
        c.Constructor(&DebugScreen::ctor);
        c.VirtualMethod("Show", &DebugScreen::Show);
        c.VirtualMethod("Hide", &DebugScreen::Hide);
        c.VirtualMethod("OnAwake", &DebugScreen::OnAwake);
        c.Method("Toggle", &DebugScreen::Toggle);
        c.Method("FinishAllActors", &DebugScreen::FinishAllActors);
        c.VirtualMethod("OnDebugEvent", &DebugScreen::OnDebugEvent);
    }
};

// The engine's debug flags for scripts.
class DebugInfo : public qorvax::Object
{
public:
    static bool get_DeveloperConsoleVisible();
    static void set_DeveloperConsoleVisible(bool value);
    static bool get_IsDebugBuild();

    QORVAX_CLASS(DebugInfo, qorvax::Object, "Game.dll", "Game", "DebugInfo")
    {
        c.Sealed();
        c.Property("DeveloperConsoleVisible", &DebugInfo::get_DeveloperConsoleVisible, &DebugInfo::set_DeveloperConsoleVisible);
        c.Property("IsDebugBuild", &DebugInfo::get_IsDebugBuild);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DebugScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::DebugInfo);
