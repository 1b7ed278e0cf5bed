#pragma once
// Finger or mouse movement as deltas to the listeners every frame the drag lasts and, after a
// quick flick, as a series of fixed-length impulses until 0.8 s after the touch began. A touch
// that starts on the tap-blocking layer (through the owner's camera) is ignored until the next.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class UIDragInput : public TovraEngine::QorvaxBehaviour
{
public:
    class DragHandler : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(TovraEngine::Vector3 delta);
        static DragHandler* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(DragHandler, qorvax::MulticastDelegate, "Game.dll", "Game", "DragHandler")
        {
            c.DeclaringType(qorvax::type<UIDragInput>);
            c.Method("Invoke", &DragHandler::Invoke);
        }
    };
    using HandlerList = qorvax::List<DragHandler*>;

    static constexpr float kFlickTime = 0.8f;
    static constexpr float kImpulseLength = 10.0f;

    bool dragging;
    TovraEngine::Vector3 previousPoint;
    TovraEngine::Vector3 currentPoint;
    TovraEngine::Vector3 lastDelta;
    float flickTime;
    HandlerList* listeners;
    TovraEngine::Camera* camera;
    bool tracking;
    bool locked;

    void ctor() { listeners = qorvax::New<HandlerList>(); }

    void UpdateDrag();
    void Update() { UpdateDrag(); }
    void BeginTouch(TovraEngine::Vector3 point);
    void SetCurrent(TovraEngine::Vector3 point) { currentPoint = point; }
    void StopDrag() { dragging = false; }
    void SetDragging(bool value);
    void ClearState();
    void SetLocked(bool value);
    bool IsLocked() { return locked; }

    QORVAX_CLASS(UIDragInput, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIDragInput")
    {
        c.Field("dragging", &UIDragInput::dragging);
        c.Field("previousPoint", &UIDragInput::previousPoint);
        c.Field("currentPoint", &UIDragInput::currentPoint);
        c.Field("lastDelta", &UIDragInput::lastDelta);
        c.Field("flickTime", &UIDragInput::flickTime);
        c.Field("listeners", &UIDragInput::listeners);
        c.Field("camera", &UIDragInput::camera);
        c.Field("tracking", &UIDragInput::tracking);
        c.Field("locked", &UIDragInput::locked);
        c.Constructor(&UIDragInput::ctor);
        c.Method("UpdateDrag", &UIDragInput::UpdateDrag);
        c.Method("Update", &UIDragInput::Update);
        c.Method("BeginTouch", &UIDragInput::BeginTouch);
        c.Method("SetCurrent", &UIDragInput::SetCurrent);
        c.Method("StopDrag", &UIDragInput::StopDrag);
        c.Method("SetDragging", &UIDragInput::SetDragging);
        c.Method("ClearState", &UIDragInput::ClearState);
        c.Method("SetLocked", &UIDragInput::SetLocked);
        c.Method("IsLocked", &UIDragInput::IsLocked);
    }

private:
    void Clear();
    void ReadPointer();
    void Report(TovraEngine::Vector3 delta);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIDragInput::DragHandler);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIDragInput);
