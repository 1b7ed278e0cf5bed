#include <atomic>
#include <thread>

#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

using namespace audio_tests;

namespace
{
using AudioDSPClockConcurrency = AudioManagerTest;
} // namespace

// The clock unit advances the clock on the kit's mixing thread while effects and the main thread
// read it: a reader elsewhere sees it only grow, and it ends at the frames mixed.
TEST_F(AudioDSPClockConcurrency, ReadersSeeTheClockGrowWhileTheKitMixes)
{
    Load();
    std::atomic<bool> done{false};
    std::atomic<bool> wentBack{false};
    std::thread reader([&] {
        uint64_t last = 0;
        while (!done.load())
        {
            const uint64_t now = GetAudioDSPClock().ticks.load();
            if (now < last) wentBack = true;
            last = now;
        }
    });
    for (int frame = 1; frame <= 30; ++frame)
    {
        m_Seconds = frame / 30.0;
        Manager().Update();
    }
    done = true;
    reader.join();
    EXPECT_FALSE(wentBack.load());
    EXPECT_EQ(GetAudioDSPClock().ticks.load(), WholeBlocks(48000));
    EXPECT_EQ(Manager().GetDSPClock(), WholeBlocks(48000));
}
