#include "Managed/TovraEngine/ValueClasses.h"

#include "Managed/TovraEngine/ApiString.h"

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

void RectOffset::ctor(qorvax::Object* sourceStyle, qorvax::IntPtr source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Finalize()
{
    if (m_SourceStyle != nullptr) return;
    static qorvax::InternalCall<void(RectOffset*)> s_Call("TovraEngine.RectOffset::Cleanup()");
    s_Call(this);
}

int32_t RectOffset::get_left()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_left()");
    return s_Call(this);
}

void RectOffset::set_left(int32_t value)
{
    static qorvax::InternalCall<void(RectOffset*, int32_t)> s_Call("TovraEngine.RectOffset::set_left(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_right()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_right()");
    return s_Call(this);
}

void RectOffset::set_right(int32_t value)
{
    static qorvax::InternalCall<void(RectOffset*, int32_t)> s_Call("TovraEngine.RectOffset::set_right(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_top()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_top()");
    return s_Call(this);
}

void RectOffset::set_top(int32_t value)
{
    static qorvax::InternalCall<void(RectOffset*, int32_t)> s_Call("TovraEngine.RectOffset::set_top(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_bottom()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_bottom()");
    return s_Call(this);
}

void RectOffset::set_bottom(int32_t value)
{
    static qorvax::InternalCall<void(RectOffset*, int32_t)> s_Call("TovraEngine.RectOffset::set_bottom(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_horizontal()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_horizontal()");
    return s_Call(this);
}

int32_t RectOffset::get_vertical()
{
    static qorvax::InternalCall<int32_t(RectOffset*)> s_Call("TovraEngine.RectOffset::get_vertical()");
    return s_Call(this);
}

Rect RectOffset::Add(Rect rect)
{
    static qorvax::InternalCall<void(RectOffset*, Rect*, Rect*)> s_Call(
        "TovraEngine.RectOffset::INTERNAL_CALL_Add(TovraEngine.RectOffset,TovraEngine.Rect&,TovraEngine.Rect&)");
    Rect result{};
    s_Call(this, &rect, &result);
    return result;
}

qorvax::String* RectOffset::ToString()
{
    return ApiString::Format("RectOffset (l:{0} r:{1} t:{2} b:{3})",
                             {qorvax::BoxValue(get_left()), qorvax::BoxValue(get_right()), qorvax::BoxValue(get_top()),
                              qorvax::BoxValue(get_bottom())});
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::AnimationCurve);
QORVAX_DESCRIBE_CLASS(TovraEngine::Gradient);
QORVAX_DESCRIBE_CLASS(TovraEngine::RectOffset);
