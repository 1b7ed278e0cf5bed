#pragma once
// The engine's clocks in seconds as 32-bit floats, and the time scale.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class Time : public qorvax::Object
{
public:
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    // A scale outside 0 to 100 is logged and the old one kept.
    static void set_timeScale(float scale);
    static float get_realtimeSinceStartup();

    QORVAX_CLASS(Time, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Time")
    {
        c.Sealed();
        c.Property("time", &Time::get_time);
        c.Property("timeSinceLevelLoad", &Time::get_timeSinceLevelLoad);
        c.Property("deltaTime", &Time::get_deltaTime);
        c.Property("fixedTime", &Time::get_fixedTime);
        c.Property("unscaledTime", &Time::get_unscaledTime);
        c.Property("unscaledDeltaTime", &Time::get_unscaledDeltaTime);
        c.Property("fixedDeltaTime", &Time::get_fixedDeltaTime);
        c.Property("timeScale", &Time::get_timeScale, &Time::set_timeScale);
        c.Property("realtimeSinceStartup", &Time::get_realtimeSinceStartup);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Time);
