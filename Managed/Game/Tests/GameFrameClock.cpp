#include "Managed/Game/Tests/GameFrameClock.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace game_tests
{
namespace
{
// Seconds since an arbitrary start, so frames of binary fractions stay exact in the clock's doubles.
double g_FrameClockNow = 1000.0;

uint64_t FrameClockTicks()
{
    return uint64_t(std::llround(g_FrameClockNow * 1e9));
}

bool FrameClockTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}
} // namespace

GameFrameClock::GameFrameClock()
{
    m_Layer = GetDefaultPlatformLayer();
    m_Layer.GetTicks = &FrameClockTicks;
    m_Layer.GetTimebase = &FrameClockTimebase;
    SetPlatformLayer(&m_Layer);
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Time->SetMaximumAllowedTimestep(10.0f);
    m_Time->ResetClocks(true);
    SetGlobalManagerSlot(kTimeManager, m_Time);
    // After a reset the first update is skipped and the second takes a nominal step.
    Frame(0.0);
    Frame(0.0);
}

GameFrameClock::~GameFrameClock()
{
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
}

void GameFrameClock::Frame(double seconds)
{
    g_FrameClockNow += seconds;
    m_Time->Update();
}
} // namespace game_tests
