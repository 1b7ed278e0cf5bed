#pragma once
#include <cstdint>

#include "Runtime/Objects/GameManager.h"

// The engine's clocks: the frame clock that advances once per frame, the fixed-step clock that
// follows it in equal steps, the active clock every reader sees, real time and frame counters.
class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, "TimeManager")
    DECLARE_OBJECT_SERIALIZE()

    struct Clock
    {
        double m_Time;
        double m_PreviousTime;
        float m_Delta;
        float m_SmoothedDelta;
        float m_SmoothingWeight;
        float m_InverseDelta;
    };

    explicit TimeManager(MemoryLabel label);

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void Update();
    bool StepFixedClock();
    void ResetClocks(bool playing);
    void OnSceneLoaded();
    void OnPauseStateChanged();
    void SetTimeScale(float scale);
    double GetRealtime() const;

    double GetCurTime() const { return m_ActiveClock.m_Time; }
    double GetTimeSinceSceneLoad() const { return m_ActiveClock.m_Time + m_SceneLoadOffset; }
    float GetDeltaTime() const { return m_ActiveClock.m_Delta; }
    float GetInvDeltaTime() const { return m_ActiveClock.m_InverseDelta; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.m_SmoothedDelta; }
    double GetFixedTime() const { return m_FixedClock.m_Time; }
    float GetFixedDeltaTime() const { return m_FixedClock.m_Delta; }
    double GetFrameTime() const { return m_FrameClock.m_Time; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumAllowedTimestep() const { return m_MaximumAllowedTimestep; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsInFixedStep() const { return m_InFixedStep; }

    const Clock& GetFixedClock() const { return m_FixedClock; }
    const Clock& GetFrameClock() const { return m_FrameClock; }
    const Clock& GetActiveClock() const { return m_ActiveClock; }

    // Settings writers (loading and tests); CheckConsistency repairs what they store.
    void SetFixedDeltaTime(float step) { m_FixedClock.m_Delta = step; }
    void SetMaximumAllowedTimestep(float step) { m_MaximumAllowedTimestep = step; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FixedClock.m_Delta, "Fixed Timestep", kSettingMetaFlags);
        transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", kSettingMetaFlags);
        transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingMetaFlags);
    }

    enum { kSettingMetaFlags = 0x800 };

private:
    Clock m_FixedClock;
    Clock m_FrameClock;
    Clock m_ActiveClock;
    bool m_SkipNextUpdate;
    bool m_UseNominalDelta;
    bool m_FirstFixedStep;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ClockOrigin;
    double m_StartupRealtime;
    double m_SceneLoadOffset;
    double m_UnscaledTime;
    double m_UnscaledDeltaTime;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumAllowedTimestep;
};

float ComputeInverseDelta(float delta);

TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
