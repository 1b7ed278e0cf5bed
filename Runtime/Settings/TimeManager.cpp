#include "Runtime/Settings/TimeManager.h"

#include <cmath>

#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
const float kFixedTimestepDefault = 0.02f;
const float kMaximumAllowedTimestepDefault = 1.0f / 3.0f;
const float kNominalDelta = 0.02f;
const float kMinimumElapsed = 0.00001f;
} // namespace

float ComputeInverseDelta(float delta)
{
    return delta > 0.00001f ? 1.0f / delta : 1.0f;
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TimeManager, GlobalGameManager, &ProduceHelper<TimeManager>, false);
}

TimeManager::TimeManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_FixedClock(),
      m_FrameClock(),
      m_ActiveClock(),
      m_InFixedStep(false),
      m_TimeScale(1.0f),
      m_MaximumAllowedTimestep(kMaximumAllowedTimestepDefault)
{
    m_FixedClock.m_Delta = kFixedTimestepDefault;
    ResetClocks(IsApplicationPlaying());
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedClock.m_Delta = kFixedTimestepDefault;
    m_MaximumAllowedTimestep = kMaximumAllowedTimestepDefault;
    m_TimeScale = 1.0f;
}

void TimeManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FixedClock.m_InverseDelta = 1.0f / m_FixedClock.m_Delta;
    m_FixedClock.m_SmoothedDelta = m_FixedClock.m_Delta;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    float& step = m_FixedClock.m_Delta;
    // A NaN fails both comparisons; it is treated as too small.
    if (!(step >= 0.0001f))
        step = 0.0001f;
    else if (step > 10.0f)
        step = 10.0f;
    if (!(m_MaximumAllowedTimestep >= step))
        m_MaximumAllowedTimestep = step;
    // A stored scale past the setter's range would have one frame run fixed steps without end.
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= 100.0f))
    {
        ErrorString(FormatString("The stored time scale %g is not between 0 and 100: 1 is used", double(m_TimeScale)));
        m_TimeScale = 1.0f;
    }
}

void TimeManager::ResetClocks(bool playing)
{
    m_FixedClock.m_Time = 0.0;
    m_FixedClock.m_PreviousTime = 0.0;
    m_FixedClock.m_InverseDelta = 1.0f / m_FixedClock.m_Delta;

    m_FrameClock.m_Time = 0.0;
    m_FrameClock.m_PreviousTime = 0.0;
    m_FrameClock.m_SmoothedDelta = 0.0f;
    m_FrameClock.m_SmoothingWeight = 0.0f;
    m_FrameClock.m_Delta = playing ? kNominalDelta : 0.0f;
    m_FrameClock.m_InverseDelta = playing ? 50.0f : 0.0f;

    m_ActiveClock = m_FrameClock;

    m_SkipNextUpdate = true;
    m_UseNominalDelta = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    const double now = GetTimeSinceStartup();
    m_ClockOrigin = now;
    m_StartupRealtime = now;

    m_SceneLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = GetTimeSinceStartup();
    m_UnscaledDeltaTime = (now - m_StartupRealtime) - m_UnscaledTime;
    m_UnscaledTime = now - m_StartupRealtime;

    if (m_SkipNextUpdate)
    {
        m_SkipNextUpdate = false;
        return;
    }

    const double old = m_FrameClock.m_Time;
    double next;
    if (m_UseNominalDelta)
    {
        next = old + double(kNominalDelta * m_TimeScale);
    }
    else
    {
        const double elapsed = (now - m_ClockOrigin) - old;
        if (elapsed > double(m_MaximumAllowedTimestep))
            next = old + double(m_MaximumAllowedTimestep * m_TimeScale);
        else if (elapsed < double(kMinimumElapsed))
            next = old + double(m_TimeScale * kMinimumElapsed);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            // At the nominal rate the clock is real time itself, with no 32-bit rounding.
            next = now - m_ClockOrigin;
        else
            next = old + double(m_TimeScale * float(elapsed));
    }

    m_FrameClock.m_PreviousTime = old;
    m_FrameClock.m_Time = next;
    m_FrameClock.m_Delta = float(next - old);
    m_FrameClock.m_InverseDelta = ComputeInverseDelta(m_FrameClock.m_Delta);

    m_FrameClock.m_SmoothingWeight = m_FrameClock.m_SmoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_FrameClock.m_SmoothingWeight;
    m_FrameClock.m_SmoothedDelta = k * m_FrameClock.m_Delta + (1.0f - k) * m_FrameClock.m_SmoothedDelta;

    m_ActiveClock = m_FrameClock;
    m_ClockOrigin = now - next;

    if (m_UseNominalDelta)
    {
        m_UseNominalDelta = false;
        m_FrameClock.m_SmoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedClock()
{
    const double next = m_FixedClock.m_Time + double(m_FixedClock.m_Delta);
    if (next <= m_FrameClock.m_Time)
    {
        m_FixedClock.m_PreviousTime = m_FixedClock.m_Time;
        if (!m_FirstFixedStep)
            m_FixedClock.m_Time = next;
    }
    else if (m_FirstFixedStep)
    {
        m_FixedClock.m_PreviousTime = m_FixedClock.m_Time;
    }
    else
    {
        m_ActiveClock = m_FrameClock;
        m_InFixedStep = false;
        return false;
    }
    m_ActiveClock = m_FixedClock;
    m_InFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

void TimeManager::OnSceneLoaded()
{
    m_SceneLoadOffset = -m_FrameClock.m_Time;
    m_SkipNextUpdate = true;
    m_UseNominalDelta = true;
}

void TimeManager::OnPauseStateChanged()
{
    m_UseNominalDelta = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_StartupRealtime;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGlobalManagerSlot(kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
