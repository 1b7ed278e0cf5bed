#pragma once
// Turns a target while the pointer drags over the object and brings the turn to rest on a right
// angle: while dragging the turn catches on each right angle it passes; on release it eases to the
// nearest one along an overshooting curve. Horizontal mode turns about the up axis by the
// pointer's x and rests by the y angle; vertical mode turns about the negated forward axis by the
// pointer's y and rests by the x angle, the angle it sets.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/SampleHistory.h"
#include "Managed/Game/Units/SampleWindow.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace Game
{
class DragRotator : public TovraEngine::QorvaxBehaviour
{
public:
    static inline float MaxDragSpeed = 6.0f;
    static inline float DetentWindow = 5.0f;
    static inline float SnapDuration = 1.0f;

    TovraEngine::Transform* target;
    bool rotateTargetOnly;
    float sensitivity;
    bool horizontal;
    float lastPointer;
    TovraEngine::Coroutine* snapRoutine;
    SampleHistory* speedSamples;
    SampleWindow* stepSamples;
    float angleBeforeStep;
    float snapElapsed;

    void ctor();
    void Start();
    void BeginDrag();
    void Drag();
    void EndDrag();

    static float SnapAngle(float direction, float angle);
    static float ClampSpeed(float value, float max, float min);
    static float Ease(float t, float start, float change, float duration);

    // The angle the mode rests by: y when horizontal, else x.
    float GetAngle();
    void SetAngle(float angle);

    QORVAX_CLASS(DragRotator, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "DragRotator")
    {
        c.StaticField("MaxDragSpeed", &MaxDragSpeed);
        c.StaticField("DetentWindow", &DetentWindow);
        c.StaticField("SnapDuration", &SnapDuration);
        c.Field("target", &DragRotator::target);
        c.Field("rotateTargetOnly", &DragRotator::rotateTargetOnly);
        c.Field("sensitivity", &DragRotator::sensitivity);
        c.Field("horizontal", &DragRotator::horizontal);
        c.Field("lastPointer", &DragRotator::lastPointer, qorvax::kFieldPrivate);
        c.Field("snapRoutine", &DragRotator::snapRoutine, qorvax::kFieldPrivate);
        c.Field("speedSamples", &DragRotator::speedSamples, qorvax::kFieldPrivate);
        c.Field("stepSamples", &DragRotator::stepSamples, qorvax::kFieldPrivate);
        c.Field("angleBeforeStep", &DragRotator::angleBeforeStep, qorvax::kFieldPrivate);
        c.Field("snapElapsed", &DragRotator::snapElapsed, qorvax::kFieldPrivate);
        c.Constructor(&DragRotator::ctor);
        c.Method("Start", &DragRotator::Start);
        c.Method("OnMouseDown", &DragRotator::BeginDrag);
        c.Method("OnMouseDrag", &DragRotator::Drag);
        c.Method("OnMouseUp", &DragRotator::EndDrag);
        c.Method("SnapAngle", &DragRotator::SnapAngle);
        c.Method("ClampSpeed", &DragRotator::ClampSpeed);
        c.Method("Ease", &DragRotator::Ease);
    }

private:
    friend class DragSnapRoutine;
    float Pointer();
    // Applies the Euler angles' change to the own transform (when it turns with the target), then
    // to the target.
    template <class Change> void ForBoth(Change change);
    void RotateBy(float amount);
    bool CatchDetent(float direction);
};

// The ease to rest, one step a frame; it supports no reset.
class DragSnapRoutine : public qorvax::Iterator
{
public:
    float start;
    float end;
    float change;
    DragRotator* rotator;

    void ctor(DragRotator* owner, float from, float to)
    {
        rotator = owner;
        start = from;
        end = to;
    }
    bool MoveNext() override;

    QORVAX_CLASS(DragSnapRoutine, qorvax::Iterator, "Game.dll", "Game", "SnapRoutine")
    {
        c.Field("start", &DragSnapRoutine::start, qorvax::kFieldPrivate);
        c.Field("end", &DragSnapRoutine::end, qorvax::kFieldPrivate);
        c.Field("change", &DragSnapRoutine::change, qorvax::kFieldPrivate);
        c.Field("rotator", &DragSnapRoutine::rotator, qorvax::kFieldPrivate);
        c.Constructor(&DragSnapRoutine::ctor);
        c.VirtualMethod("MoveNext", &DragSnapRoutine::MoveNext);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DragRotator);
QORVAX_DESCRIBED_IN_SOURCE(Game::DragSnapRoutine);
