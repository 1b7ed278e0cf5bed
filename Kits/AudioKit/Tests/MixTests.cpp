#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

TEST(AudioKitMix, GroupsMixAgainstComputedSum)
{
    TestSystem kit(true);
    ChannelGroup* master = nullptr;
    ChannelGroup* half = nullptr;
    ChannelGroup* quarter = nullptr;
    ASSERT_EQ(kit.system->getMasterChannelGroup(&master), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->createChannelGroup("half", &half), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->createChannelGroup("quarter", &quarter), AUDIOKIT_OK);
    ASSERT_EQ(master->addGroup(half), AUDIOKIT_OK);
    ASSERT_EQ(half->addGroup(quarter), AUDIOKIT_OK);
    half->setVolume(0.5f);
    quarter->setVolume(0.25f);
    const std::vector<float> a = Ramp(20000);
    const std::vector<float> b = Ramp(20000, -1.0f / 70000.0f, -0.02f);
    Channel* first = nullptr;
    Channel* second = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, a, 1, 48000), half, false, &first), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, b, 1, 48000), quarter, false, &second), AUDIOKIT_OK);
    quarter->setMute(true);
    kit.UpdateToFrame(4000);
    quarter->setMute(false);
    kit.UpdateToFrame(8000);

    int channels = 0;
    const std::vector<float> out = ReadWav(kit.wavPath, &channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(out.size(), 16000u);
    const StereoGains centre = MonoPanGains(0);
    for (size_t f = 0; f < 8000; ++f)
    {
        // The quarter group sits inside the half group: its channel is heard at 0.5 x 0.25.
        const float quiet = f < 4000 ? 0.0f : b[f] * centre.left * 0.25f * 0.5f;
        const float expected = a[f] * centre.left * 0.5f + quiet;
        ASSERT_NEAR(out[2 * f], expected, 1e-6) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], expected, 1e-6) << "frame " << f;
    }
}

TEST(AudioKitMix, DelayedStartBeginsOnItsFrameAndClockCountsMixedFrames)
{
    TestSystem kit(true);
    const std::vector<float> data = Ramp(1000);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, true, &channel), AUDIOKIT_OK);
    ASSERT_EQ(channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, 0, 48000), AUDIOKIT_OK);
    channel->setPan(-1.0f);
    channel->setPaused(false);
    kit.UpdateToFrame(30000);
    EXPECT_EQ(kit.Clock(), 30000u);
    kit.UpdateToFrame(49000);
    EXPECT_EQ(kit.Clock(), 49000u);
    const std::vector<float> out = ReadWav(kit.wavPath);
    ASSERT_EQ(out.size(), 98000u);
    EXPECT_EQ(out[2 * 47999], 0.0f);
    const float left = MonoPanGains(-1.0f).left;
    EXPECT_FLOAT_EQ(out[2 * 48000], data[0] * left);
    EXPECT_FLOAT_EQ(out[2 * 48500], data[500] * left);
}

namespace
{
// Written on the mixing thread while the main thread waits in the update.
std::vector<unsigned int> gBlockLengths;

AUDIOKIT_RESULT RecordLength(AUDIOKIT_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    gBlockLengths.push_back(length);
    std::copy(in, in + length * static_cast<unsigned int>(inChannels), out);
    return AUDIOKIT_OK;
}
} // namespace

// An update mixes the whole DSP blocks the host clock has passed; the frames short of a block wait
// for a later update. The clock, the file and every unit's call stay on block boundaries, positions
// and the end follow the mixed frames, and a sound started in between starts where the clock stands.
TEST(AudioKitMix, UpdatesMixWholeBlocksOnly)
{
    TestSystem kit(true, 32, 64, 1024);
    ASSERT_NE(AddHostUnitToMaster(kit.system, RecordLength), nullptr);
    gBlockLengths.clear();
    kit.UpdateToFrame(1000);
    EXPECT_EQ(kit.Clock(), 0u);
    EXPECT_TRUE(gBlockLengths.empty());

    const std::vector<float> data = Ramp(3000);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, false, &channel), AUDIOKIT_OK);
    unsigned int position = 1;
    bool playing = false;
    kit.UpdateToFrame(2100);
    EXPECT_EQ(kit.Clock(), 2048u);
    EXPECT_EQ(channel->getPosition(&position, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    EXPECT_EQ(position, 2048u);
    kit.UpdateToFrame(3071);
    EXPECT_EQ(kit.Clock(), 2048u);
    EXPECT_EQ(channel->isPlaying(&playing), AUDIOKIT_OK);
    EXPECT_TRUE(playing);
    kit.UpdateToFrame(3072);
    EXPECT_EQ(kit.Clock(), 3072u);
    EXPECT_EQ(channel->isPlaying(&playing), AUDIOKIT_ERR_INVALID_HANDLE);
    EXPECT_EQ(gBlockLengths, std::vector<unsigned int>({1024, 1024, 1024}));

    const std::vector<float> out = ReadWav(kit.wavPath);
    ASSERT_EQ(out.size(), 2u * 3072u);
    const float gain = MonoPanGains(0).left;
    for (size_t f = 0; f < 3072; ++f)
        ASSERT_FLOAT_EQ(out[2 * f], f < 3000 ? data[f] * gain : 0.0f) << "frame " << f;
}

TEST(AudioKitMix, LoopPointsWrapExactly)
{
    TestSystem kit(true);
    const std::vector<float> data = Ramp(100);
    Sound* sound = MakeRawSound(kit.system, data, 1, 48000, AUDIOKIT_LOOP_NORMAL);
    ASSERT_EQ(sound->setLoopPoints(20, AUDIOKIT_TIMEUNIT_PCM, 59, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    EXPECT_EQ(sound->setLoopPoints(60, AUDIOKIT_TIMEUNIT_PCM, 100, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_ERR_INVALID_PARAM);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &channel), AUDIOKIT_OK);
    kit.UpdateToFrame(300);
    const std::vector<float> out = ReadWav(kit.wavPath);
    const float gain = MonoPanGains(0).left;
    for (size_t f = 0; f < 300; ++f)
    {
        const size_t source = f < 60 ? f : 20 + (f - 60) % 40;
        ASSERT_FLOAT_EQ(out[2 * f], data[source] * gain) << "frame " << f;
    }
}

TEST(AudioKitMix, PitchFollowsTheLinearResampler)
{
    struct Case
    {
        float pitch;
    };
    for (const Case& c : {Case{2.0f}, Case{0.5f}, Case{0.75f}})
    {
        TestSystem kit(true);
        const std::vector<float> data = Ramp(4000, 1.0f / 3000.0f, 0.0f);
        Channel* channel = nullptr;
        ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, false, &channel), AUDIOKIT_OK);
        ASSERT_EQ(channel->setFrequency(48000.0f * c.pitch), AUDIOKIT_OK);
        kit.UpdateToFrame(1000);
        const std::vector<float> out = ReadWav(kit.wavPath);
        const float gain = MonoPanGains(0).left;
        double position = 0;
        const double step = audiokit::ResampleStep(48000.0f * c.pitch, 1.0f, 1.0f, 48000);
        for (size_t f = 0; f < 1000; ++f)
        {
            const size_t i = static_cast<size_t>(position);
            const float expected = audiokit::Interpolate(data[i], data[i + 1], position - static_cast<double>(i)) * gain;
            ASSERT_NEAR(out[2 * f], expected, 1e-6) << "pitch " << c.pitch << " frame " << f;
            position += step;
        }
    }
}

TEST(AudioKitMix, VoicesPastTheSoftwareCountPlayVirtuallyAndPastTheMaximumAreRefused)
{
    TestSystem kit(false, 32, 33);
    const std::vector<float> data = Ramp(48000);
    Sound* sound = MakeRawSound(kit.system, data, 1, 48000);
    std::vector<Channel*> channels(33);
    for (Channel*& channel : channels) ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &channel), AUDIOKIT_OK);
    Channel* extra = nullptr;
    EXPECT_EQ(kit.system->playSound(sound, nullptr, false, &extra), AUDIOKIT_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(extra, nullptr);
    kit.UpdateToFrame(1000);
    bool isVirtual = true;
    channels[0]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    channels[32]->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    unsigned int position = 0;
    channels[32]->getPosition(&position, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_EQ(position, 1000u);
    // A more important voice takes a real one.
    channels[32]->setPriority(0);
    kit.UpdateToFrame(2000);
    channels[32]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    channels[31]->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    // Blocks mixed with every slot free leave no flag behind: the slots' next sounds are chosen
    // afresh, the last started one the only virtual voice.
    for (Channel* channel : channels) ASSERT_EQ(channel->stop(), AUDIOKIT_OK);
    kit.UpdateToFrame(3000);
    EXPECT_EQ(channels[31]->isVirtual(&isVirtual), AUDIOKIT_ERR_INVALID_HANDLE);
    for (Channel*& channel : channels) ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &channel), AUDIOKIT_OK);
    kit.UpdateToFrame(4000);
    for (size_t n = 0; n < channels.size(); ++n)
    {
        ASSERT_EQ(channels[n]->isVirtual(&isVirtual), AUDIOKIT_OK);
        EXPECT_EQ(isVirtual, n == 32) << "voice " << n;
    }
}

namespace
{
struct EndLog
{
    int ends = 0;
    void* userData = nullptr;
};
EndLog gEndLog;

AUDIOKIT_RESULT RecordEnd(Channel* channel, AUDIOKIT_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type != AUDIOKIT_CHANNEL_CALLBACKTYPE_END) return AUDIOKIT_OK;
    ++gEndLog.ends;
    EXPECT_EQ(channel->getUserData(&gEndLog.userData), AUDIOKIT_OK);
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitMix, EndCallbackFiresInsideStopAndAtTheUpdateAfterTheEnd)
{
    TestSystem kit;
    gEndLog = {};
    const std::vector<float> data = Ramp(1000);
    Sound* sound = MakeRawSound(kit.system, data, 1, 48000);
    Channel* stopped = nullptr;
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &stopped), AUDIOKIT_OK);
    int tag = 7;
    stopped->setUserData(&tag);
    stopped->setCallback(RecordEnd);
    ASSERT_EQ(stopped->stop(), AUDIOKIT_OK);
    EXPECT_EQ(gEndLog.ends, 1);
    EXPECT_EQ(gEndLog.userData, &tag);
    bool playing = true;
    EXPECT_EQ(stopped->isPlaying(&playing), AUDIOKIT_ERR_INVALID_HANDLE);
    EXPECT_EQ(stopped->setVolume(1), AUDIOKIT_ERR_INVALID_HANDLE);

    Channel* ending = nullptr;
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &ending), AUDIOKIT_OK);
    ending->setCallback(RecordEnd);
    kit.UpdateToFrame(999);
    EXPECT_EQ(gEndLog.ends, 1);
    kit.UpdateToFrame(1000);
    EXPECT_EQ(gEndLog.ends, 2);
    EXPECT_EQ(ending->isPlaying(&playing), AUDIOKIT_ERR_INVALID_HANDLE);
}

namespace
{
// A relay of channels: each one's end starts the next, and the second one's follower is stopped
// inside that end callback.
struct Relay
{
    System* system = nullptr;
    Sound* sound = nullptr;
    int ends = 0;
};
Relay gRelay;

AUDIOKIT_RESULT PlayNextAtEnd(Channel*, AUDIOKIT_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type != AUDIOKIT_CHANNEL_CALLBACKTYPE_END || ++gRelay.ends >= 4) return AUDIOKIT_OK;
    Channel* next = nullptr;
    EXPECT_EQ(gRelay.system->playSound(gRelay.sound, nullptr, false, &next), AUDIOKIT_OK);
    if (next == nullptr) return AUDIOKIT_OK;
    next->setCallback(PlayNextAtEnd);
    if (gRelay.ends == 2) next->stop();
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitMix, ChannelsStartedAndStoppedInsideEndCallbacksAreAllReported)
{
    TestSystem kit;
    const std::vector<float> data = Ramp(100);
    gRelay = {kit.system, MakeRawSound(kit.system, data, 1, 48000), 0};
    kit.UpdateToFrame(100);
    Channel* first = nullptr;
    ASSERT_EQ(kit.system->playSound(gRelay.sound, nullptr, false, &first), AUDIOKIT_OK);
    first->setCallback(PlayNextAtEnd);
    int playing = -1;
    // The first ends at frame 200 and starts the second; the second ends at 300 (an update at 299
    // mixes only to 200), and the third it starts is stopped at once and starts the fourth, which
    // ends at 400.
    const std::pair<uint64_t, int> steps[] = {{200, 1}, {299, 1}, {300, 3}, {400, 4}};
    for (const auto& [frame, ends] : steps)
    {
        kit.UpdateToFrame(frame);
        EXPECT_EQ(gRelay.ends, ends) << "at frame " << frame;
        kit.system->getChannelsPlaying(&playing);
        EXPECT_EQ(playing, ends < 4 ? 1 : 0) << "at frame " << frame;
    }
    // Nothing plays for a while; a channel started afterwards is still reported when it ends.
    kit.UpdateToFrame(1000);
    gRelay.ends = 3;
    ASSERT_EQ(kit.system->playSound(gRelay.sound, nullptr, false, &first), AUDIOKIT_OK);
    first->setCallback(PlayNextAtEnd);
    kit.UpdateToFrame(1099);
    EXPECT_EQ(gRelay.ends, 3);
    kit.UpdateToFrame(1100);
    EXPECT_EQ(gRelay.ends, 4);
}

namespace
{
std::atomic<std::thread::id> gReadThread;

AUDIOKIT_RESULT Invert(AUDIOKIT_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    gReadThread = std::this_thread::get_id();
    for (unsigned int n = 0; n < length * static_cast<unsigned int>(inChannels); ++n) out[n] = -2.0f * in[n];
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitMix, DSPReadRunsOnTheMixingThreadAndReplacesItsInputUnlessBypassed)
{
    TestSystem kit(true);
    DSP* unit = AddHostUnitToMaster(kit.system, Invert);
    ASSERT_NE(unit, nullptr);
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    DSP* head = nullptr;
    master->getDSPHead(&head);
    EXPECT_EQ(head, unit);
    const std::vector<float> data = Ramp(2000);
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, false, nullptr), AUDIOKIT_OK);
    gReadThread = std::this_thread::get_id();
    kit.UpdateToFrame(1000);
    EXPECT_NE(gReadThread.load(), std::this_thread::get_id());
    unit->setBypass(true);
    kit.UpdateToFrame(2000);
    const std::vector<float> out = ReadWav(kit.wavPath);
    const float gain = MonoPanGains(0).left;
    EXPECT_FLOAT_EQ(out[2 * 10], -2.0f * data[10] * gain);
    EXPECT_FLOAT_EQ(out[2 * 1500], data[1500] * gain);
    // Taken out, the unit's neighbours join again.
    ASSERT_EQ(unit->release(), AUDIOKIT_OK);
    master->getDSPHead(&head);
    int outputs = 0;
    head->getNumOutputs(&outputs);
    EXPECT_EQ(outputs, 1);
}

// Once nothing plays, the frames still go on: a filter's tail, the DSP clock and the file follow
// the mix as if the sound had gone on being mixed on the mixing thread, and a host unit is still
// called there.
TEST(AudioKitMix, IdleFramesCarryTheFiltersTailAndHostUnitsStayOnTheMixingThread)
{
    TestSystem kit(true);
    DSP* filter = nullptr;
    ASSERT_EQ(kit.system->createDSPByType(AUDIOKIT_DSP_TYPE_LOWPASS, &filter), AUDIOKIT_OK);
    ASSERT_EQ(filter->setParameter(0, 10.0f), AUDIOKIT_OK);
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    master->addDSP(filter, nullptr);
    const std::vector<float> step(400, 1.0f);
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, step, 1, 48000), nullptr, false, nullptr), AUDIOKIT_OK);
    // The sound ends inside the second update; the updates after it find nothing playing, the last
    // ones over more than a block.
    for (uint64_t frame : {300u, 800u, 1000u, 1001u, 3500u, 6000u}) kit.UpdateToFrame(frame);
    EXPECT_EQ(kit.Clock(), 6000u);
    const std::vector<float> out = ReadWav(kit.wavPath);
    ASSERT_EQ(out.size(), 12000u);
    const float a = 1.0f - std::exp(-2.0f * 3.14159265358979323846f * 10.0f / 48000.0f);
    const float x = MonoPanGains(0).left;
    float y = 0;
    for (size_t f = 0; f < 6000; ++f)
    {
        y += a * ((f < 400 ? x : 0.0f) - y);
        ASSERT_NEAR(out[2 * f], y, 1e-6) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], y, 1e-6) << "frame " << f;
    }
    EXPECT_GT(out[2 * 5999], 0.0f);

    ASSERT_NE(AddHostUnitToMaster(kit.system, Invert), nullptr);
    gReadThread = std::this_thread::get_id();
    kit.UpdateToFrame(7000);
    EXPECT_NE(gReadThread.load(), std::this_thread::get_id());
    EXPECT_EQ(kit.Clock(), 7000u);
}

TEST(AudioKitMix, BadValuesAndStaleHandlesAreRefused)
{
    TestSystem kit;
    const std::vector<float> data = Ramp(100);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, true, &channel), AUDIOKIT_OK);
    EXPECT_EQ(channel->setVolume(std::nanf("")), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setFrequency(std::nanf("")), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setVolume(0.5f), AUDIOKIT_OK);
    int notASound = 0;
    EXPECT_EQ(kit.system->playSound(reinterpret_cast<Sound*>(&notASound), nullptr, false, nullptr), AUDIOKIT_ERR_INVALID_HANDLE);
    EXPECT_STREQ(ErrorString(43), "Not enough memory or resources. ");
    EXPECT_STREQ(ErrorString(96), "Unknown error.");
    EXPECT_STREQ(ErrorString(-1), "Unknown error.");
}

namespace
{
std::thread::id gRolloffThread;
float HalfAtAnyDistance(Channel*, float distance)
{
    gRolloffThread = std::this_thread::get_id();
    return distance > 0 ? 0.5f : 1.0f;
}
} // namespace

TEST(AudioKitMix, ThreeDGainComesFromTheRolloffCallbackAndPanFromTheListenersRight)
{
    TestSystem kit(true);
    ASSERT_EQ(kit.system->set3DRolloffCallback(HalfAtAnyDistance), AUDIOKIT_OK);
    const std::vector<float> data = Ramp(1000);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000, AUDIOKIT_3D | AUDIOKIT_LOOP_OFF), nullptr, true, &channel), AUDIOKIT_OK);
    // Straight to the listener's right (up x forward = +x), heard fully in 3D.
    const AUDIOKIT_VECTOR right{4, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), AUDIOKIT_OK);
    channel->setPaused(false);
    kit.UpdateToFrame(500);
    EXPECT_EQ(gRolloffThread, std::this_thread::get_id());
    const std::vector<float> out = ReadWav(kit.wavPath);
    const StereoGains sides = MonoPanGains(1.0f);
    EXPECT_NEAR(out[2 * 100], data[100] * sides.left * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(out[2 * 100 + 1], data[100] * sides.right * 0.5f);
}
