#pragma once
// An engine clock a test moves: the platform layer the test found with a clock that advances only
// when told, and a time manager over it in the global slot. Each Frame moves real time on and runs
// the time update as the player loop does, so Time.deltaTime and Time.timeScale answer scripts as
// in play. The layer, the start-up origin and the slot are put back at the end.
#include <cmath>
#include <cstdint>

#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace game_tests
{
class EngineClock
{
public:
    EngineClock() : m_Previous(&GetPlatformLayer()), m_Layer(*m_Previous)
    {
        s_Now = 100.0;
        m_Layer.GetTicks = &Ticks;
        m_Layer.GetTimebase = &Timebase;
        SetPlatformLayer(&m_Layer);
        // The start-up origin is the first reading taken: one taken from the real clock (by an earlier
        // test or a worker thread) would leave this clock's readings before it, and time would stand.
        ResetTimeSinceStartup();
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Time->Reset();
        m_Time->SetMaximumAllowedTimestep(1.0f);
        m_Time->ResetClocks(true);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        // After a reset the first update is skipped and the second takes a nominal step; the frames
        // after them follow the clock.
        Frame(0.0);
        Frame(0.0);
    }
    ~EngineClock()
    {
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        SetPlatformLayer(m_Previous);
        ResetTimeSinceStartup();
    }
    EngineClock(const EngineClock&) = delete;
    EngineClock& operator=(const EngineClock&) = delete;

    void Frame(double realSeconds)
    {
        s_Now += realSeconds;
        m_Time->Update();
    }
    TimeManager& Time() { return *m_Time; }

private:
    static uint64_t Ticks() { return uint64_t(std::llround(s_Now * 1e9)); }
    static bool Timebase(uint32_t* numerator, uint32_t* denominator)
    {
        *numerator = 1;
        *denominator = 1;
        return true;
    }

    static inline double s_Now = 100.0;
    const PlatformLayer* m_Previous;
    PlatformLayer m_Layer;
    TimeManager* m_Time = nullptr;
};
} // namespace game_tests
