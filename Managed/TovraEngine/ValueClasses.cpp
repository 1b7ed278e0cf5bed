#include "Managed/TovraEngine/ValueClasses.h"

namespace TovraEngine
{
void AnimationCurve::ctor()
{
    ctorWithKeys(nullptr);
}

void AnimationCurve::ctorWithKeys(qorvax::Array<Keyframe>* keys)
{
    static qorvax::InternalCall<void(AnimationCurve*, qorvax::Array<Keyframe>*)> s_Call(
        "TovraEngine.AnimationCurve::Init(TovraEngine.Keyframe[])");
    s_Call(this, keys);
}

void AnimationCurve::Finalize()
{
    static qorvax::InternalCall<void(AnimationCurve*)> s_Call("TovraEngine.AnimationCurve::Cleanup()");
    s_Call(this);
}

float AnimationCurve::Evaluate(float time)
{
    static qorvax::InternalCall<float(AnimationCurve*, float)> s_Call(
        "TovraEngine.AnimationCurve::Evaluate(System.Single)");
    return s_Call(this, time);
}

void Gradient::ctor()
{
    static qorvax::InternalCall<void(Gradient*)> s_Call("TovraEngine.Gradient::Init()");
    s_Call(this);
}

void Gradient::Finalize()
{
    static qorvax::InternalCall<void(Gradient*)> s_Call("TovraEngine.Gradient::Cleanup()");
    s_Call(this);
}

void RectOffset::ctor()
{
    static qorvax::InternalCall<void(RectOffset*)> s_Call("TovraEngine.RectOffset::Init()");
    s_Call(this);
}

void RectOffset::Finalize()
{
    if (m_SourceStyle != nullptr) return;
    static qorvax::InternalCall<void(RectOffset*)> s_Call("TovraEngine.RectOffset::Cleanup()");
    s_Call(this);
}

void GUIStyle::ctor()
{
    static qorvax::InternalCall<void(GUIStyle*)> s_Call("TovraEngine.GUIStyle::Init()");
    s_Call(this);
}

void GUIStyle::Finalize()
{
    static qorvax::InternalCall<void(GUIStyle*)> s_Call("TovraEngine.GUIStyle::Cleanup()");
    s_Call(this);
}
} // namespace TovraEngine
