// Internal calls of TovraEngine.Time: the time manager's clocks, narrowed to the 32-bit floats
// scripts see, and its time scale.
#include "Runtime/Settings/TimeManager.h"

// internal call: TovraEngine.Time::get_time
float Time_Get_Custom_PropTime()
{
    return float(GetTimeManager().GetCurTime());
}

// internal call: TovraEngine.Time::get_timeSinceLevelLoad
float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return float(GetTimeManager().GetTimeSinceSceneLoad());
}

// internal call: TovraEngine.Time::get_deltaTime
float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

// internal call: TovraEngine.Time::get_fixedTime
float Time_Get_Custom_PropFixedTime()
{
    return float(GetTimeManager().GetFixedTime());
}

// internal call: TovraEngine.Time::get_unscaledTime
float Time_Get_Custom_PropUnscaledTime()
{
    return float(GetTimeManager().GetUnscaledTime());
}

// internal call: TovraEngine.Time::get_unscaledDeltaTime
float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return float(GetTimeManager().GetUnscaledDeltaTime());
}

// internal call: TovraEngine.Time::get_fixedDeltaTime
float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

// internal call: TovraEngine.Time::get_timeScale
float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

// internal call: TovraEngine.Time::set_timeScale
void Time_Set_Custom_PropTimeScale(float scale)
{
    GetTimeManager().SetTimeScale(scale);
}

// internal call: TovraEngine.Time::get_realtimeSinceStartup
float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return float(GetTimeManager().GetRealtime());
}
