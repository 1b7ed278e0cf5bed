#include <gtest/gtest.h>

#include <atomic>

#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
std::atomic<int> gBlocks{0};
AUDIOKIT_RESULT CountBlocks(AUDIOKIT_DSP_STATE*, float*, float* out, unsigned int length, int channels, int)
{
    gBlocks.fetch_add(1);
    for (unsigned int n = 0; n < length * static_cast<unsigned int>(channels); ++n) out[n] *= 0.5f;
    return AUDIOKIT_OK;
}
} // namespace

// The main thread changes channels and groups between updates while the mixing thread reads them.
TEST(AudioKitConcurrency, UpdatesAgainstTheMixingThread)
{
    TestSystem kit;
    AUDIOKIT_DSP_DESCRIPTION description{};
    description.read = CountBlocks;
    DSP* unit = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &unit), AUDIOKIT_OK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kit.system->createChannelGroup("g", &group), AUDIOKIT_OK);
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    master->addGroup(group);
    group->addDSP(unit, nullptr);
    const std::vector<float> data = Ramp(4800);
    Sound* sound = MakeRawSound(kit.system, data, 1, 48000, AUDIOKIT_LOOP_NORMAL);
    gBlocks = 0;
    for (int frame = 1; frame <= 200; ++frame)
    {
        Channel* channel = nullptr;
        if (frame % 3 == 0) kit.system->playSound(sound, frame % 2 == 0 ? group : nullptr, false, &channel);
        if (channel != nullptr) channel->setVolume(0.1f * static_cast<float>(frame % 10));
        group->setVolume(static_cast<float>(frame % 7) / 7.0f);
        kit.UpdateToFrame(static_cast<uint64_t>(frame) * 800);
    }
    EXPECT_EQ(kit.Clock(), 160000u);
    EXPECT_GE(gBlocks.load(), 200);
}
