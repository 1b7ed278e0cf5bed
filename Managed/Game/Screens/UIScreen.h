#pragma once
// The base of the game's canvas screens. The engine's Awake, Start, Update and OnEnable messages
// run overridable hooks; a screen is open exactly while its own game object is active, shown with
// a refresh before and a visibility hook after each change. Neither Show nor Hide tests the
// current state. Screens are not stacked: whoever opens one closes it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIScreen : public TovraEngine::QorvaxBehaviour
{
public:
    void ctor() {}

    // Overrides call the base first; OnAwake attaches the screen's control listeners.
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void FourthHook() {}
    virtual void FifthHook() {}
    virtual void Show();
    virtual void Hide();
    // Fills the screen's texts and images; before each Show and on Refresh.
    virtual void OnRefresh() {}
    virtual void OnVisibilityChanged(bool visible) { (void)visible; }

    bool get_IsVisible() { return get_gameObject()->get_activeSelf(); }
    void Refresh() { OnRefresh(); }
    // Each present element of the screen's array of objects on or off, in index order.
    static void SetObjectsActive(qorvax::Array<TovraEngine::GameObject*>* objects, bool active);

    // The engine's messages: Awake, Start, Update and OnEnable.
    void RunSetup() { OnAwake(); }
    void RunSecondHook() { OnStart(); }
    void RunFrameHook() { OnUpdate(); }
    void RunFourthHook() { FourthHook(); }

    QORVAX_CLASS(UIScreen, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIScreen")
    {
        c.Constructor(&UIScreen::ctor);
        c.VirtualMethod("OnAwake", &UIScreen::OnAwake);
        c.VirtualMethod("OnStart", &UIScreen::OnStart);
        c.VirtualMethod("OnUpdate", &UIScreen::OnUpdate);
        c.VirtualMethod("FourthHook", &UIScreen::FourthHook);
        c.VirtualMethod("FifthHook", &UIScreen::FifthHook);
        c.VirtualMethod("Show", &UIScreen::Show);
        c.VirtualMethod("Hide", &UIScreen::Hide);
        c.VirtualMethod("OnRefresh", &UIScreen::OnRefresh);
        c.VirtualMethod("OnVisibilityChanged", &UIScreen::OnVisibilityChanged);
        c.Property("IsVisible", &UIScreen::get_IsVisible);
        c.Method("Refresh", &UIScreen::Refresh);
        c.Method("SetObjectsActive", &UIScreen::SetObjectsActive);
        c.Method("RunSetup", &UIScreen::RunSetup);
        c.Method("RunSecondHook", &UIScreen::RunSecondHook);
        c.Method("RunFrameHook", &UIScreen::RunFrameHook);
        c.Method("RunFourthHook", &UIScreen::RunFourthHook);
        c.Method("Awake", &UIScreen::RunSetup);
        c.Method("Start", &UIScreen::RunSecondHook);
        c.Method("Update", &UIScreen::RunFrameHook);
        c.Method("OnEnable", &UIScreen::RunFourthHook);
    }
};

// A panel shown and hidden like any screen, with nothing of its own.
class UIPlainScreen : public UIScreen
{
    QORVAX_CLASS(UIPlainScreen, UIScreen, "Game.dll", "Game", "UIPlainScreen") {}
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIPlainScreen);
