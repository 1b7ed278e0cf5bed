#pragma once
// Watches the screen's size once a frame and raises ScreenSizeChanged after a change (the new size
// already stored); projects a renderer's bounds to a rectangle in GUI space (origin top-left, y
// down, pixels). One watcher at a time, on an object of its own that survives scene loads.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class ScreenWatcher : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t lastWidth;
    int32_t lastHeight;
    TovraEngine::Events::EventCallback<>* screenSizeChanged;

    void ctor();
    // The watcher, made on first request and again after its object was destroyed.
    static ScreenWatcher* get_Instance();
    void add_ScreenSizeChanged(TovraEngine::Events::EventCallback<>* handler);
    // Takes out the most recently added equal handler; the initial one stays.
    void remove_ScreenSizeChanged(TovraEngine::Events::EventCallback<>* handler);
    void Start();
    void Update();

    // The rectangle of the object's renderer; (0, 0, 0, 0) without one.
    static TovraEngine::Rect GetScreenRect(TovraEngine::GameObject* gameObject);
    // The screen rectangle enclosing the eight corners of the renderer's world bounds, each
    // projected by the main camera at its own depth; (0, 0, 0, 0) without a main camera.
    static TovraEngine::Rect GetScreenRect(TovraEngine::Renderer* renderer);
    // The screen point (y up) flipped to GUI space, inside the rectangle's half-open extent.
    static bool ContainsGuiPoint(TovraEngine::Rect rect, TovraEngine::Vector2 point);

    QORVAX_CLASS(ScreenWatcher, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ScreenWatcher")
    {
        using TovraEngine::GameObject;
        using TovraEngine::Rect;
        using TovraEngine::Renderer;
        c.Field("lastWidth", &ScreenWatcher::lastWidth, qorvax::kFieldPrivate);
        c.Field("lastHeight", &ScreenWatcher::lastHeight, qorvax::kFieldPrivate);
        c.Field("screenSizeChanged", &ScreenWatcher::screenSizeChanged, qorvax::kFieldPrivate);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Constructor(&ScreenWatcher::ctor);
        c.Property("Instance", &ScreenWatcher::get_Instance);
        c.Method("add_ScreenSizeChanged", &ScreenWatcher::add_ScreenSizeChanged);
        c.Method("remove_ScreenSizeChanged", &ScreenWatcher::remove_ScreenSizeChanged);
        c.Method("Start", &ScreenWatcher::Start);
        c.Method("Update", &ScreenWatcher::Update);
        c.Method("NothingChanged", &ScreenWatcher::NothingChanged, uint16_t(0x1)); // private
        c.Method("GetScreenRect", static_cast<Rect (*)(GameObject*)>(&ScreenWatcher::GetScreenRect));
        c.Method("GetScreenRect", static_cast<Rect (*)(Renderer*)>(&ScreenWatcher::GetScreenRect));
        c.Method("ContainsGuiPoint", &ScreenWatcher::ContainsGuiPoint);
    }

private:
    // The handler the event starts with, so it is never empty.
    void NothingChanged() {}

    static inline ScreenWatcher* s_Instance = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenWatcher);
