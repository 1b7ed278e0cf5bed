// The frame-rate and memory monitor on the engine's clock: samples every half second of scaled
// time, the window of 30, the lowest and highest sample, paused frames, the memory figures.
#include <gtest/gtest.h>

#include "Managed/Game/Data/PerformanceMonitor.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/TovraEngine/SystemInfo.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
using Game::PerformanceMonitor;
using game_tests::EngineClock;

class PerformanceMonitors : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    void SetUp() override { monitor = qorvax::New<PerformanceMonitor>(); }

    // Frames of that many real seconds, each followed by the monitor's step.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Frame(seconds);
            monitor->Update();
        }
    }

    EngineClock clock;
    PerformanceMonitor* monitor = nullptr;
};

TEST_F(PerformanceMonitors, TheFirstStepSamplesAtOnceAndLaterOnesEveryHalfSecond)
{
    Frames(1, 0.25);
    ASSERT_EQ(TovraEngine::Time::get_deltaTime(), 0.25f);
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 4.0f);
    EXPECT_EQ(monitor->samples->get_Count(), 1);
    // 0.125 s frames: four make the next half second, whose rate is their mean, 8.
    Frames(3, 0.125);
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 4.0f) << "no sample before the half second is over";
    Frames(1, 0.125);
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 8.0f);
    EXPECT_EQ(monitor->get_AverageFrameRate(), (4.0f + 8.0f) / 2.0f);
    // Two frames of 0.25 s and 0.0625 s fill the half second only with two more of 0.09375 s.
    Frames(1, 0.25);
    Frames(1, 0.0625);
    Frames(2, 0.09375);
    EXPECT_FLOAT_EQ(monitor->get_CurrentFrameRate(), (4.0f + 16.0f + 2.0f * (1.0f / 0.09375f)) / 4.0f);
}

TEST_F(PerformanceMonitors, TheThirtiethSampleStillCountsThenTheSamplesClear)
{
    Frames(1, 0.25);                 // sample 1: 4
    Frames(2 * 28, 0.25);            // samples 2 to 29: 4 each
    ASSERT_EQ(monitor->samples->get_Count(), 29);
    Frames(4, 0.125);                // sample 30: 8
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 8.0f);
    EXPECT_FLOAT_EQ(monitor->get_AverageFrameRate(), (29.0f * 4.0f + 8.0f) / 30.0f);
    EXPECT_EQ(monitor->samples->get_Count(), 0);
    Frames(8, 0.0625);               // the next interval alone: 16
    EXPECT_EQ(monitor->get_AverageFrameRate(), 16.0f);
    EXPECT_EQ(monitor->samples->get_Count(), 1);
}

TEST_F(PerformanceMonitors, TheLowestOnlyFallsAndTheHighestOnlyRises)
{
    const struct
    {
        int frames;
        double seconds;
        float lowest, highest;
    } steps[] = {
        {1, 0.125, 8.0f, 8.0f},  // the first sample sets both
        {2, 0.25, 4.0f, 8.0f},   {4, 0.125, 4.0f, 8.0f}, {8, 0.0625, 4.0f, 16.0f},
        {1, 0.5, 2.0f, 16.0f},   {4, 0.125, 2.0f, 16.0f},
    };
    for (const auto& s : steps)
    {
        Frames(s.frames, s.seconds);
        EXPECT_EQ(monitor->get_LowestFrameRate(), s.lowest) << s.frames << " x " << s.seconds;
        EXPECT_EQ(monitor->get_HighestFrameRate(), s.highest) << s.frames << " x " << s.seconds;
    }
}

TEST_F(PerformanceMonitors, ScaledTimeCountsTheIntervalAndTheRateIsTheRealOne)
{
    TovraEngine::Time::set_timeScale(2.0f);
    Frames(1, 0.125);
    ASSERT_EQ(TovraEngine::Time::get_deltaTime(), 0.25f);
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 2.0f / 0.25f);
    Frames(2, 0.125);
    EXPECT_EQ(monitor->samples->get_Count(), 2) << "two scaled steps of 0.25 s make the half second";
    // A paused game's frames step 0 s and add nothing.
    TovraEngine::Time::set_timeScale(0.0f);
    Frames(5, 0.125);
    EXPECT_EQ(monitor->get_CurrentFrameRate(), 8.0f);
    EXPECT_EQ(monitor->get_AverageFrameRate(), 8.0f);
    EXPECT_EQ(monitor->frameCount, 0);
    TovraEngine::Time::set_timeScale(1.0f);
}

TEST_F(PerformanceMonitors, EveryStepReadsTheFourMemoryFigures)
{
    Frames(1, 0.25);
    using TovraEngine::Profiler;
    EXPECT_EQ(monitor->get_ManagedHeapUsed(), float(Profiler::GetQorvaxUsedSize()));
    EXPECT_EQ(monitor->get_ManagedHeapSize(), float(Profiler::GetQorvaxHeapSize()));
    EXPECT_EQ(monitor->get_EngineMemoryAllocated(), float(Profiler::GetTotalAllocatedMemory()));
    EXPECT_EQ(monitor->get_EngineMemoryReserved(), float(Profiler::GetTotalReservedMemory()));
    EXPECT_GT(monitor->get_EngineMemoryAllocated(), 0.0f);
}
} // namespace
