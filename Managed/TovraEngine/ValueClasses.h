#pragma once
// Managed classes that own a native value of their own (GUIStyle is in GUIStyle.h): the pointer to it is their first field.
// The constructor creates the value through `Init`; the finaliser frees it through `Cleanup`.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class AnimationCurve : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;

    void ctor();
    void ctorWithKeys(qorvax::Array<Keyframe>* keys);
    void Finalize();
    // A curve without its native value raises System.NullReferenceException "GetRef".
    float Evaluate(float time);

    QORVAX_CLASS(AnimationCurve, qorvax::Object, "TovraEngine.dll", "TovraEngine", "AnimationCurve")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_Ptr", &AnimationCurve::m_Ptr, qorvax::kFieldPrivate);
        c.Constructor(&AnimationCurve::ctor);
        c.Constructor(&AnimationCurve::ctorWithKeys);
        c.Finalizer(&AnimationCurve::Finalize);
        c.Method("Evaluate", &AnimationCurve::Evaluate);
    }
};

class Gradient : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;

    void ctor();
    void Finalize();

    QORVAX_CLASS(Gradient, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Gradient")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_Ptr", &Gradient::m_Ptr, qorvax::kFieldPrivate);
        c.Constructor(&Gradient::ctor);
        c.Finalizer(&Gradient::Finalize);
    }
};

class RectOffset : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;
    // Set when another native value owns the offset (a style's border): Cleanup is then not called.
    qorvax::Object* m_SourceStyle;

    void ctor();
    // Borrows an offset inside the style's native data and keeps the style alive.
    void ctor(qorvax::Object* sourceStyle, qorvax::IntPtr source);
    void Finalize();
    // An offset without its native value raises System.NullReferenceException "GetRef".
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rectangle grown by the offset on every side.
    Rect Add(Rect rect);
    qorvax::String* ToString() override;

    QORVAX_CLASS(RectOffset, qorvax::Object, "TovraEngine.dll", "TovraEngine", "RectOffset")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_Ptr", &RectOffset::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_SourceStyle", &RectOffset::m_SourceStyle, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (RectOffset::*)()>(&RectOffset::ctor));
        c.Constructor(static_cast<void (RectOffset::*)(qorvax::Object*, qorvax::IntPtr)>(&RectOffset::ctor));
        c.Finalizer(&RectOffset::Finalize);
        c.Property("left", &RectOffset::get_left, &RectOffset::set_left);
        c.Property("right", &RectOffset::get_right, &RectOffset::set_right);
        c.Property("top", &RectOffset::get_top, &RectOffset::set_top);
        c.Property("bottom", &RectOffset::get_bottom, &RectOffset::set_bottom);
        c.Property("horizontal", &RectOffset::get_horizontal);
        c.Property("vertical", &RectOffset::get_vertical);
        c.Method("Add", &RectOffset::Add);
        c.VirtualMethod("ToString", &RectOffset::ToString);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimationCurve);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Gradient);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RectOffset);
