#pragma once
// Mouse events sent to game objects: once a frame the engine asks what the mouse is over for three
// kinds of hits (a camera's GUI elements, 3D colliders, 2D colliders) and the objects pressed,
// released, clicked, dragged, entered, hovered and left get their messages.
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class SendMouseEvents;

// What the mouse is over for one kind of hit; valid when both are alive.
struct HitInfo
{
    GameObject* target;
    Camera* camera;

    bool IsValid() const;
    bool SameAs(const HitInfo& other) const;
    void SendMessage(const char* name) const;

    QORVAX_STRUCT(HitInfo, "TovraEngine.dll", "TovraEngine", "HitInfo")
    {
        c.DeclaringType(qorvax::type<SendMouseEvents>);
        c.Field("target", &HitInfo::target);
        c.Field("camera", &HitInfo::camera);
    }
};

class SendMouseEvents : public qorvax::Object
{
public:
    // Hit kinds, the arrays' indices.
    static constexpr int kGUIElementHit = 0, kColliderHit = 1, kCollider2DHit = 2, kHitKinds = 3;

    static bool s_MouseHandled;
    static qorvax::Array<HitInfo>* s_LastHit;
    static qorvax::Array<HitInfo>* s_MouseDownHit;
    static qorvax::Array<HitInfo>* s_CurrentHit;
    static qorvax::Array<Camera*>* s_Cameras;

    // The engine marks the mouse as used for this frame: nothing is hit until the frame's dispatch.
    static void SetMouseMoved();
    static void DoSendMouseEvents(int32_t skipTextureCameras);
    static void SendEvents(int32_t kind, HitInfo hit);

    QORVAX_CLASS(SendMouseEvents, qorvax::Object, "TovraEngine.dll", "TovraEngine", "SendMouseEvents")
    {
        c.Sealed();
        c.StaticField("mouseHandled", &SendMouseEvents::s_MouseHandled, qorvax::kFieldPrivate);
        c.StaticField("lastHit", &SendMouseEvents::s_LastHit, qorvax::kFieldPrivate);
        c.StaticField("mouseDownHit", &SendMouseEvents::s_MouseDownHit, qorvax::kFieldPrivate);
        c.StaticField("currentHit", &SendMouseEvents::s_CurrentHit, qorvax::kFieldPrivate);
        c.StaticField("cameras", &SendMouseEvents::s_Cameras, qorvax::kFieldPrivate);
        c.Method("SetMouseMoved", &SendMouseEvents::SetMouseMoved);
        c.Method("DoSendMouseEvents", &SendMouseEvents::DoSendMouseEvents);
        c.Method("SendEvents", &SendMouseEvents::SendEvents);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HitInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SendMouseEvents);
