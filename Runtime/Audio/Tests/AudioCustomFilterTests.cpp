#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/ModuleInterfaces.h"

using namespace audio_tests;

namespace
{
const int kRate = 48000;
const int kBlock = 1024;
const int kFrames = 3 * kBlock;

// A ramp with a sign change, so that a gain shows in every sample.
std::vector<float> Ramp(float scale)
{
    std::vector<float> samples(kFrames + 16);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = scale * (float(i % 200) / 100.0f - 1.0f);
    return samples;
}

class AudioCustomFilterTest : public ScriptedAudioTest
{
protected:
    // Mixes the frames of three blocks and compares both sides of every output frame with the
    // mono input x[i] times `gains[i]`, panned to the centre.
    void ExpectOutput(const std::vector<float>& expectedMono, size_t firstFrame = 0)
    {
        Frame(double(kFrames) / kRate);
        const std::vector<float> output = ReadOutput();
        ASSERT_GE(output.size(), 2 * (firstFrame + kFrames));
        int mismatches = 0;
        for (size_t f = 0; f < size_t(kFrames); ++f)
        {
            const float expected = expectedMono[f] * CentredPanGain();
            const float left = output[2 * (firstFrame + f)];
            const float right = output[2 * (firstFrame + f) + 1];
            if (std::fabs(left - expected) > 1e-6f || std::fabs(right - expected) > 1e-6f)
            {
                if (mismatches++ < 3) ADD_FAILURE() << "frame " << f << ": " << left << ", " << right << " for " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    audiokit::ChannelGroup* NewGroupUnderEffects(const char* name)
    {
        audiokit::ChannelGroup* group = nullptr;
        EXPECT_EQ(Kit().createChannelGroup(name, &group), audiokit::AUDIOKIT_OK);
        Manager().GetChannelGroup_FX_UseVolume()->addGroup(group);
        m_Groups.push_back(group);
        return group;
    }
    void TearDown() override
    {
        for (audiokit::ChannelGroup* group : m_Groups)
            group->release();
        ScriptedAudioTest::TearDown();
    }
    std::vector<audiokit::ChannelGroup*> m_Groups;
};

std::vector<float> Scaled(const std::vector<float>& samples, float gain)
{
    std::vector<float> scaled(samples);
    for (float& s : scaled)
        s *= gain;
    return scaled;
}

std::vector<float> Sum(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> sum(a);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += b[i];
    return sum;
}

TEST_F(AudioCustomFilterTest, AGainFilterOnTheListenerDoublesTheMixSampleForSample)
{
    Tovra::GameObject& head = NewGameObject("Head");
    AddGainFilter(head, 2.0f);
    Add<AudioListener>(head);
    const std::vector<float> a = Ramp(0.25f), b = Ramp(-0.125f);
    Play(NewRawSound(a), Manager().GetChannelGroup_FX_UseVolume());
    Play(NewRawSound(b), Manager().GetChannelGroup_FX_UseVolume());
    ExpectOutput(Scaled(Sum(a, b), 2.0f));
}

TEST_F(AudioCustomFilterTest, AFilterAfterOneSourcesGroupDoublesOnlyThatSource)
{
    Tovra::GameObject& speaker = NewGameObject("Speaker");
    QorvaxBehaviour& filter = AddGainFilter(speaker, 2.0f);
    audiokit::ChannelGroup* filtered = NewGroupUnderEffects("filtered");
    audiokit::ChannelGroup* plain = NewGroupUnderEffects("plain");
    ASSERT_EQ(filtered->addDSP(static_cast<audiokit::DSP*>(filter.GetAudioFilterDSP()), nullptr), audiokit::AUDIOKIT_OK);
    const std::vector<float> a = Ramp(0.25f), b = Ramp(-0.125f);
    Play(NewRawSound(a), filtered);
    Play(NewRawSound(b), plain);
    ExpectOutput(Sum(Scaled(a, 2.0f), b));
}

TEST_F(AudioCustomFilterTest, AThrowingFilterLeavesEachBlockUnchangedAndLogsItOnce)
{
    Tovra::GameObject& head = NewGameObject("Head");
    Add<AudioListener>(head);
    AddScript(head, ClassNamed("AudioTests.dll", "AudioTests", "ThrowingFilter"));
    const std::vector<float> a = Ramp(0.5f);
    Play(NewRawSound(a), Manager().GetChannelGroup_FX_UseVolume());
    LogCapture log;
    ExpectOutput(a);
    EXPECT_EQ(log.Count("filter failed"), kFrames / kBlock);
}

TEST_F(AudioCustomFilterTest, ADisabledFilterIsBypassedAndResumesWhenEnabled)
{
    Tovra::GameObject& head = NewGameObject("Head");
    Add<AudioListener>(head);
    QorvaxBehaviour& filter = AddGainFilter(head, 2.0f);
    bool bypass = false;
    audiokit::DSP* unit = static_cast<audiokit::DSP*>(filter.GetAudioFilterDSP());
    const std::vector<float> a = Ramp(0.5f);
    Play(NewRawSound(a), Manager().GetChannelGroup_FX_UseVolume());

    filter.SetEnabled(false);
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    ExpectOutput(a);

    filter.SetEnabled(true);
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    std::vector<float> rest(a.begin() + kFrames, a.end());
    rest.resize(kFrames, 0.0f);
    ExpectOutput(Scaled(rest, 2.0f), kFrames);
}

TEST_F(AudioCustomFilterTest, UnitsAreMadeBypassedAndNotAtAllWithAudioDisabled)
{
    IAudio* audio = GetAudioModule();
    ASSERT_NE(audio, nullptr);
    Tovra::GameObject& box = NewGameObject("Box", false);
    // Inactive: no filter is asked for.
    QorvaxBehaviour& dormant = AddGainFilter(box, 2.0f);
    EXPECT_EQ(dormant.GetAudioFilterDSP(), nullptr);

    AudioCustomFilter* filter = audio->CreateAudioCustomFilter(dormant);
    audiokit::DSP* unit = static_cast<audiokit::DSP*>(audio->GetAudioCustomFilterDSP(filter));
    ASSERT_NE(unit, nullptr);
    bool bypass = false;
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_EQ(AudioCustomFilter::FromDSP(unit), filter);
    filter->Release();
    EXPECT_EQ(audio->GetAudioCustomFilterDSP(filter), nullptr);
    EXPECT_NE(audio->GetOrCreateAudioCustomFilterDSP(filter), nullptr);
    audio->ReleaseAudioCustomFilter(filter);

    Manager().m_DisableAudio = true;
    filter = audio->CreateAudioCustomFilter(dormant);
    EXPECT_EQ(audio->GetOrCreateAudioCustomFilterDSP(filter), nullptr);
    audio->ReleaseAudioCustomFilter(filter);
    Manager().m_DisableAudio = false;
}

TEST_F(AudioCustomFilterTest, TheSharedArrayServesOnlyBlocksOfItsOwnLength)
{
    AudioScriptBufferManager& buffers = Manager().GetAudioScriptBufferManager();
    // The kit's block of 1024 frames times the larger of 2 output and 8 input channels.
    ASSERT_EQ(buffers.GetSharedFilterLength(), size_t(kBlock * 8));
    EXPECT_EQ(buffers.GetSharedPCMLength(), AudioScriptBufferManager::kPCMArrayLength);
    ScriptingArrayPtr shared = buffers.GetFilterArray(kBlock * 8);
    EXPECT_EQ(buffers.GetFilterArray(kBlock * 8), shared);
    EXPECT_EQ(buffers.GetPCMArray(4096), buffers.GetPCMArray(4096));
    ScriptingArrayPtr smaller = buffers.GetFilterArray(kBlock * 2);
    ScriptingArrayPtr larger = buffers.GetFilterArray(kBlock * 16);
    EXPECT_NE(smaller, shared);
    EXPECT_NE(buffers.GetFilterArray(kBlock * 2), smaller);
    EXPECT_EQ(ScriptingArrayLength(smaller), size_t(kBlock * 2));
    EXPECT_EQ(ScriptingArrayLength(larger), size_t(kBlock * 16));

    // Stereo blocks through a listener's filter get arrays of their own size.
    Tovra::GameObject& head = NewGameObject("Head");
    Add<AudioListener>(head);
    AddScript(head, ClassNamed("AudioTests.dll", "AudioTests", "CountingFilter"));
    Play(NewRawSound(Ramp(0.5f)), Manager().GetChannelGroup_FX_UseVolume());
    Frame(double(kFrames) / kRate);
    EXPECT_EQ(CountingFilter::Blocks().load(), kFrames / kBlock);
    EXPECT_EQ(CountingFilter::LastLength().load(), kBlock * 2);

    // New scripts mean new shared arrays: they come with the scripting class caches' refill.
    const ScriptingArrayPtr pcm = buffers.GetPCMArray(AudioScriptBufferManager::kPCMArrayLength);
    InvokeScriptingClassCacheFillCallbacks();
    EXPECT_EQ(buffers.GetSharedFilterLength(), size_t(kBlock * 8));
    EXPECT_NE(buffers.GetFilterArray(kBlock * 8), shared);
    EXPECT_NE(buffers.GetPCMArray(AudioScriptBufferManager::kPCMArrayLength), pcm);
    EXPECT_EQ(buffers.GetSharedPCMLength(), AudioScriptBufferManager::kPCMArrayLength);
}
} // namespace
