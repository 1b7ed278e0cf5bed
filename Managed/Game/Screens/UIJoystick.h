#pragma once
// The virtual joystick: a screen shown where the player touches the level, reporting a direction
// and a strength every frame the finger is held, hidden 0.1 s after it lifts. The pointer is read
// through the HUD's world camera (orthographic: the ray's origin is the touched world point).
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class UIJoystick : public UIScreen
{
public:
    // A direction of length 1 (or 0) and a strength in [0, 1].
    class DirectionCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(TovraEngine::Vector2 direction, float strength);
        static DirectionCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(DirectionCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "DirectionCallback")
        {
            c.DeclaringType(qorvax::type<UIJoystick>);
            c.Method("Invoke", &DirectionCallback::Invoke);
        }
    };
    class ReleaseCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke();
        static ReleaseCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(ReleaseCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "ReleaseCallback")
        {
            c.DeclaringType(qorvax::type<UIJoystick>);
            c.Method("Invoke", &ReleaseCallback::Invoke);
        }
    };

    static constexpr float kReleaseDelay = 0.1f;

    // The camera the pointer is read through; the HUD's world camera when none is stored.
    TovraEngine::Camera* pointerCamera;
    TovraEngine::Transform* knob;
    // World units.
    float radius;
    bool dragging;
    float releaseTimer;
    DirectionCallback* directionCallback;
    ReleaseCallback* releaseCallback;

    void ctor() { radius = 5.0f; }

    virtual bool ShowAt(float x, float y);
    // The screen's own Show and Hide: shown idle, not dragging; hidden with the release callback.
    void ShowIdle();
    void HideJoystick();
    void Show() override { ShowIdle(); }
    void Hide() override { HideJoystick(); }
    void set_DirectionCallback(DirectionCallback* value) { directionCallback = value; }
    void set_ReleaseCallback(ReleaseCallback* value) { releaseCallback = value; }
    void UpdateJoystick();
    void OnUpdate() override { UpdateJoystick(); }
    // The angle of (x, y) in radians, in (-pi, pi]; 0 for the zero vector.
    static float AngleOf(float x, float y);

    QORVAX_CLASS(UIJoystick, UIScreen, "Game.dll", "Game", "UIJoystick")
    {
        c.Field("pointerCamera", &UIJoystick::pointerCamera);
        c.Field("knob", &UIJoystick::knob);
        c.Field("radius", &UIJoystick::radius);
        c.Field("dragging", &UIJoystick::dragging);
        c.Field("releaseTimer", &UIJoystick::releaseTimer);
        c.Field("directionCallback", &UIJoystick::directionCallback);
        c.Field("releaseCallback", &UIJoystick::releaseCallback);
        c.Constructor(&UIJoystick::ctor);
        c.VirtualMethod("OnUpdate", &UIJoystick::OnUpdate);
        c.VirtualMethod("Show", &UIJoystick::Show);
        c.VirtualMethod("Hide", &UIJoystick::Hide);
        c.VirtualMethod("ShowAt", &UIJoystick::ShowAt);
        c.Method("ShowIdle", &UIJoystick::ShowIdle);
        c.Method("HideJoystick", &UIJoystick::HideJoystick);
        c.Property("DirectionCallback", nullptr, &UIJoystick::set_DirectionCallback);
        c.Property("ReleaseCallback", nullptr, &UIJoystick::set_ReleaseCallback);
        c.Method("UpdateJoystick", &UIJoystick::UpdateJoystick);
        c.Method("AngleOf", &UIJoystick::AngleOf);
    }

private:
    TovraEngine::Camera* PointerCamera();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIJoystick::DirectionCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIJoystick::ReleaseCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIJoystick);
