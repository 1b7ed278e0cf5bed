#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Real time comes from the platform layer's clock; the tests move it by hand (ticks are
// nanoseconds).
double gNow = 0.0;
uint64_t ScriptedTicks()
{
    return uint64_t(std::llround(gNow * 1e9));
}
bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

struct ScopedScriptedClock
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    ScopedScriptedClock()
    {
        layer.GetTicks = &ScriptedTicks;
        layer.GetTimebase = &NanosecondTimebase;
        SetPlatformLayer(&layer);
    }
    ~ScopedScriptedClock() { SetPlatformLayer(nullptr); }
};

std::vector<std::string>* gLogged = nullptr;
void CaptureLog(const char* message, const char*, int, bool)
{
    if (gLogged != nullptr)
        gLogged->push_back(message);
}

// What one frame of the player loop saw.
struct FrameResult
{
    double time;
    float deltaTime;
    int fixedSteps;
};

class TimeManagerTimeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000.0;
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Time->Reset();
        m_Time->ResetClocks(true);
    }
    void TearDown() override
    {
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
    }

    // Advances real time, runs the time update and the fixed-step loop as the player loop does.
    FrameResult Frame(double realSeconds)
    {
        gNow += realSeconds;
        m_Time->Update();
        FrameResult result{m_Time->GetCurTime(), m_Time->GetDeltaTime(), 0};
        while (m_Time->StepFixedClock())
        {
            ++result.fixedSteps;
            // During a step the readers see the fixed-step clock.
            EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
            EXPECT_EQ(m_Time->GetDeltaTime(), m_Time->GetFixedDeltaTime());
            EXPECT_TRUE(m_Time->IsInFixedStep());
            EXPECT_LE(m_Time->GetFixedTime(), m_Time->GetFrameTime());
            if (result.fixedSteps > 1000)
                break;
        }
        EXPECT_FALSE(m_Time->IsInFixedStep());
        EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFrameTime());
        return result;
    }

    ScopedScriptedClock m_Clock;
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(TimeManagerTimeline, FirstFramesAfterAReset)
{
    FrameResult first = Frame(0.5);
    EXPECT_EQ(first.time, 0.0);
    EXPECT_EQ(first.fixedSteps, 1);
    EXPECT_EQ(m_Time->GetFixedTime(), 0.0);
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 0.5, 1e-9);

    FrameResult second = Frame(0.5);
    EXPECT_EQ(second.time, double(0.02f));
    EXPECT_EQ(second.deltaTime, 0.02f);
    EXPECT_EQ(second.fixedSteps, 1);
    EXPECT_EQ(m_Time->GetFixedTime(), double(0.02f));
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTimeline, ScriptedFrameDurations)
{
    Frame(0.0);
    Frame(0.0);
    const double fixedStep = double(0.02f);
    const double maximum = double(1.0f / 3.0f);

    struct Case
    {
        double realSeconds;
        double expectedAdvance; // negative: real time itself
    };
    const Case cases[] = {
        {0.016, -1}, {0.016, -1}, {0.0, 0.00001f}, {1e-6, 0.00001f}, {0.016, -1},
        {2.0, maximum}, {0.016, -1}, {2.0, maximum}, {1e-6, 0.00001f}, {0.016, -1},
    };
    for (const Case& c : cases)
    {
        const double before = m_Time->GetFrameTime();
        const double fixedBefore = m_Time->GetFixedTime();
        const FrameResult frame = Frame(c.realSeconds);
        const double advance = frame.time - before;
        if (c.expectedAdvance < 0)
            EXPECT_NEAR(advance, c.realSeconds, 1e-9) << c.realSeconds;
        else
            EXPECT_NEAR(advance, c.expectedAdvance, 1e-9) << c.realSeconds;
        EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), c.realSeconds, 1e-9);
        // Fixed steps: as many as fit behind the frame clock, never more than the cap.
        const int expectedSteps = int(std::floor((frame.time - fixedBefore) / fixedStep + 1e-9));
        EXPECT_EQ(frame.fixedSteps, expectedSteps) << c.realSeconds;
        EXPECT_LE(frame.fixedSteps, 17);
        EXPECT_LE(m_Time->GetFixedTime(), frame.time);
        EXPECT_GT(m_Time->GetFixedTime() + fixedStep, frame.time);
        EXPECT_EQ(frame.deltaTime, float(advance));
    }
}

TEST_F(TimeManagerTimeline, ALongFrameRunsAtMostSeventeenSteps)
{
    Frame(0.0);
    Frame(0.0);
    int most = 0;
    for (int i = 0; i < 20; ++i)
        most = std::max(most, Frame(5.0).fixedSteps);
    EXPECT_EQ(most, 17);
}

TEST_F(TimeManagerTimeline, PauseAddsTheNominalStepOnly)
{
    Frame(0.0);
    Frame(0.016);
    Frame(0.016);
    const double before = m_Time->GetFrameTime();
    const double realBefore = m_Time->GetRealtime();
    m_Time->OnPauseStateChanged();
    gNow += 600.0; // paused
    m_Time->OnPauseStateChanged();
    const FrameResult resumed = Frame(0.016);
    EXPECT_NEAR(resumed.time - before, 0.02, 1e-6);
    EXPECT_NEAR(m_Time->GetRealtime() - realBefore, 600.016, 1e-6);
    // The origin moved past the pause: the next frame measures real time again.
    const FrameResult next = Frame(0.016);
    EXPECT_NEAR(next.time - resumed.time, 0.016, 1e-9);
}

TEST_F(TimeManagerTimeline, SceneLoadRestartsTheLevelTime)
{
    Frame(0.0);
    for (int i = 0; i < 10; ++i)
        Frame(0.016);
    const double before = m_Time->GetFrameTime();
    m_Time->OnSceneLoaded();
    const FrameResult skipped = Frame(1.5);
    EXPECT_EQ(skipped.time, before);
    EXPECT_EQ(skipped.fixedSteps, 0);
    EXPECT_EQ(m_Time->GetTimeSinceSceneLoad(), 0.0);
    Frame(0.016);
    EXPECT_NEAR(m_Time->GetTimeSinceSceneLoad(), 0.02, 1e-6);
    Frame(0.016);
    EXPECT_NEAR(m_Time->GetTimeSinceSceneLoad(), 0.036, 1e-6);
}

TEST_F(TimeManagerTimeline, TimeScales)
{
    Frame(0.0);
    Frame(0.0);

    m_Time->SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        const FrameResult frame = Frame(0.1);
        EXPECT_EQ(frame.deltaTime, 0.0f);
        EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f);
        EXPECT_EQ(frame.fixedSteps, 0);
    }

    m_Time->SetTimeScale(1.5f);
    const double before = m_Time->GetFrameTime();
    const FrameResult scaled = Frame(0.016);
    EXPECT_NEAR(scaled.time, before + double(1.5f * float(0.016)), 1e-12);

    // Within a millionth of 1 the clock is real time itself, without rounding the advance.
    m_Time->SetTimeScale(1.0000005f);
    const FrameResult real = Frame(0.016);
    EXPECT_NEAR(real.time - scaled.time, 0.016, 1e-12);
}

TEST_F(TimeManagerTimeline, TimeScaleRange)
{
    std::vector<std::string> logged;
    gLogged = &logged;
    GetGlobalCallbacks().logMessage.Register(&CaptureLog);
    for (float accepted : {0.0f, 100.0f, 2.5f})
    {
        m_Time->SetTimeScale(accepted);
        EXPECT_EQ(m_Time->GetTimeScale(), accepted);
    }
    for (float rejected : {100.01f, -0.01f, std::numeric_limits<float>::quiet_NaN()})
        m_Time->SetTimeScale(rejected);
    GetGlobalCallbacks().logMessage.Unregister(&CaptureLog);
    gLogged = nullptr;
    EXPECT_EQ(m_Time->GetTimeScale(), 2.5f);
    ASSERT_EQ(logged.size(), 3u);
    for (const std::string& message : logged)
        EXPECT_EQ(message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
}

TEST_F(TimeManagerTimeline, LoadedSettingsAreRepaired)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0001f, 1.0f},
        {20.0f, 30.0f, 10.0f, 30.0f},
        {0.02f, 0.01f, 0.02f, 0.02f},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.0001f, 0.5f},
    };
    for (const Case& c : cases)
    {
        m_Time->SetFixedDeltaTime(c.fixed);
        m_Time->SetMaximumAllowedTimestep(c.maximum);
        m_Time->CheckConsistency();
        m_Time->AwakeAfterLoad(0);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(m_Time->GetMaximumAllowedTimestep(), c.expectedMaximum);
        EXPECT_EQ(m_Time->GetFixedClock().m_InverseDelta, 1.0f / c.expectedFixed);
        EXPECT_EQ(m_Time->GetFixedClock().m_SmoothedDelta, c.expectedFixed);
    }
}

// A stored time scale the setter would refuse (damaged settings) is repaired at load with a message:
// one frame would otherwise run fixed steps without end.
TEST_F(TimeManagerTimeline, ALoadedTimeScaleOutOfRangeBecomesOne)
{
    std::vector<std::string> logged;
    gLogged = &logged;
    GetGlobalCallbacks().logMessage.Register(&CaptureLog);
    struct Case
    {
        float stored, expected;
        bool refused;
    };
    const Case cases[] = {{1e30f, 1.0f, true},
                          {-2.0f, 1.0f, true},
                          {std::numeric_limits<float>::quiet_NaN(), 1.0f, true},
                          {100.0f, 100.0f, false},
                          {0.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        const float stored[3] = {0.02f, 0.25f, c.stored};
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        bytes.assign(reinterpret_cast<const UInt8*>(stored), reinterpret_cast<const UInt8*>(stored) + sizeof stored);
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, bytes.size());
        m_Time->TransferBinaryRead(transfer);
        logged.clear();
        m_Time->CheckConsistency();
        EXPECT_EQ(m_Time->GetTimeScale(), c.expected);
        EXPECT_EQ(logged.size(), c.refused ? 1u : 0u);
        if (c.refused && !logged.empty()) EXPECT_NE(logged[0].find("is not between 0 and 100: 1 is used"), std::string::npos);
    }
    GetGlobalCallbacks().logMessage.Unregister(&CaptureLog);
    gLogged = nullptr;
}

TEST(TimeManager, InverseDeltaRule)
{
    EXPECT_EQ(ComputeInverseDelta(0.0f), 1.0f);
    EXPECT_EQ(ComputeInverseDelta(0.00001f), 1.0f);
    EXPECT_EQ(ComputeInverseDelta(0.5f), 2.0f);
}

namespace
{
struct NameTransfer
{
    std::vector<std::string> names;
    std::vector<int> flags;
    template <class T>
    void Transfer(T&, const char* name, int metaFlags = 0)
    {
        names.push_back(name);
        flags.push_back(metaFlags);
    }
};
} // namespace

TEST(TimeManager, SettingsTransferInOrder)
{
    TimeManager* time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    NameTransfer transfer;
    time->Transfer(transfer);
    const std::vector<std::string> expected = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    EXPECT_EQ(transfer.names, expected);
    EXPECT_EQ(transfer.flags, std::vector<int>(3, 0x800));
    DeleteObjectWithLabel(time, kMemBaseObject);
}

TEST(TimeManager, StoredFormIsThreeFloats)
{
    TimeManager* time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    time->Reset();
    time->SetTimeScale(2.0f);
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    time->TransferBinaryWrite(write);
    write.CompleteWriting();
    ASSERT_EQ(buffer.size(), 12u);
    float values[3];
    std::memcpy(values, buffer.data(), sizeof(values));
    EXPECT_EQ(values[0], 0.02f);
    EXPECT_EQ(values[1], 1.0f / 3.0f);
    EXPECT_EQ(values[2], 2.0f);

    TimeManager* loaded = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    const float stored[3] = {0.05f, 0.5f, 0.25f};
    std::memcpy(buffer.data(), stored, sizeof(stored));
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, buffer.size());
    loaded->TransferBinaryRead(read);
    EXPECT_EQ(read.EndReading(), 12u);
    EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(loaded->GetMaximumAllowedTimestep(), 0.5f);
    EXPECT_EQ(loaded->GetTimeScale(), 0.25f);
    DeleteObjectWithLabel(loaded, kMemBaseObject);
    DeleteObjectWithLabel(time, kMemBaseObject);
}
