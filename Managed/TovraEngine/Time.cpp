#include "Managed/TovraEngine/Time.h"

namespace TovraEngine
{
float Time::get_time()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_time()");
    return s_Call();
}

float Time::get_timeSinceLevelLoad()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_timeSinceLevelLoad()");
    return s_Call();
}

float Time::get_deltaTime()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_deltaTime()");
    return s_Call();
}

float Time::get_fixedTime()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_fixedTime()");
    return s_Call();
}

float Time::get_unscaledTime()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_unscaledTime()");
    return s_Call();
}

float Time::get_unscaledDeltaTime()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_unscaledDeltaTime()");
    return s_Call();
}

float Time::get_fixedDeltaTime()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_fixedDeltaTime()");
    return s_Call();
}

float Time::get_timeScale()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_timeScale()");
    return s_Call();
}

void Time::set_timeScale(float scale)
{
    static qorvax::InternalCall<void(float)> s_Call("TovraEngine.Time::set_timeScale(System.Single)");
    s_Call(scale);
}

float Time::get_realtimeSinceStartup()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Time::get_realtimeSinceStartup()");
    return s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Time);
