// The mixer runtime over a running kit: decibels to gains, the snapshot interpolations, mute and
// solo, bypass, suspension, routing, and refused constant data.
#include <cmath>
#include <deque>
#include <limits>

#include "Runtime/Audio/Tests/AudioMixerTestSupport.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixer.h"

using namespace audio_tests;

namespace
{
class AudioMixerRuntimeTest : public sound_tests::SoundTest
{
protected:
    // Made from a copy of `constant` that lives until the runtime's release.
    AudioMixerRuntime* Create(const AudioMixerConstant& constant, bool suspension = false)
    {
        m_Constants.push_back(constant);
        AudioMixerRuntime* runtime = CreateAudioMixerRuntime(m_Constants.back(), &Kit(), kMemAudio, 0, suspension);
        if (runtime != nullptr) m_Made.push_back({runtime, &m_Constants.back()});
        return runtime;
    }
    void TearDown() override
    {
        for (const auto& [runtime, constant] : m_Made)
            ReleaseAudioMixerRuntime(runtime, *constant, &Kit(), kMemAudio);
        SoundTest::TearDown();
    }
    std::deque<AudioMixerConstant> m_Constants;
    std::vector<std::pair<AudioMixerRuntime*, const AudioMixerConstant*>> m_Made;
};

TEST(AudioMixerGain, DecibelsBecomeGainsWithASilentFloor)
{
    EXPECT_EQ(AudioMixerDecibelToGain(-80.0f), 0.0f);
    EXPECT_EQ(AudioMixerDecibelToGain(-120.0f), 0.0f);
    EXPECT_NEAR(AudioMixerDecibelToGain(-6.0f), 0.501187f, 1e-6f);
    EXPECT_EQ(AudioMixerDecibelToGain(0.0f), 1.0f);
    EXPECT_NEAR(AudioMixerDecibelToGain(-79.9f), std::pow(10.0f, -79.9f / 20.0f), 1e-9f);
}

TEST(AudioMixerInterpolation, TypesZeroToThreeFollowTheirCurves)
{
    const float s = -20.0f, v = 4.0f;
    for (float t : {0.25f, 0.5f, 0.75f})
    {
        EXPECT_FLOAT_EQ(AudioMixerInterpolate(0, s, v, t), s + t * (v - s)) << t;
        EXPECT_FLOAT_EQ(AudioMixerInterpolate(1, s, v, t), s + (3 * t * t - 2 * t * t * t) * (v - s)) << t;
        EXPECT_FLOAT_EQ(AudioMixerInterpolate(2, s, v, t), s + t * t * (v - s)) << t;
        EXPECT_FLOAT_EQ(AudioMixerInterpolate(3, s, v, t), s + std::sqrt(t) * (v - s)) << t;
    }
}

TEST(AudioMixerInterpolation, StepTypesSwitchAtTheirPoints)
{
    EXPECT_EQ(AudioMixerInterpolate(4, 1.0f, 2.0f, 1e-9f), 1.0f);
    EXPECT_EQ(AudioMixerInterpolate(4, 1.0f, 2.0f, 2e-9f), 2.0f);
    EXPECT_EQ(AudioMixerInterpolate(5, 1.0f, 2.0f, 0.999f), 1.0f);
    EXPECT_EQ(AudioMixerInterpolate(5, 1.0f, 2.0f, 1.0f), 2.0f);
    EXPECT_EQ(AudioMixerInterpolate(6, 1.0f, 2.0f, 0.5f), 0.0f);
}

TEST_F(AudioMixerRuntimeTest, CreationBuildsTheGroupTreeUnderAMutedMuteGroupAndLandsOnSnapshotZero)
{
    AudioMixerConstant constant = MixerOfThree();
    const float quiet[kMixerParameterCount] = {-6.0f, -80.0f, 0.0f, 1.5f};
    constant.snapshots[0].values.assign(quiet, quiet + kMixerParameterCount);
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    audiokit::ChannelGroup* parent = nullptr;
    runtime->groupChannelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(parent, runtime->muteGroup);
    bool muted = false;
    runtime->muteGroup->getMute(&muted);
    EXPECT_TRUE(muted);
    runtime->groupChannelGroups[2]->getParentGroup(&parent);
    EXPECT_EQ(parent, runtime->groupChannelGroups[0]);
    char name[16] = {};
    runtime->groupChannelGroups[1]->getName(name, sizeof name);
    EXPECT_STREQ(name, "A");
    // Every group's meter unit applies its gain (no embedded faders), the master's also meters.
    EXPECT_NEAR(runtime->meters[0].targetGain.load(), 0.501187f, 1e-6f);
    EXPECT_EQ(runtime->meters[1].targetGain.load(), 0.0f);
    EXPECT_EQ(runtime->meters[2].targetGain.load(), 1.0f);
    EXPECT_EQ(runtime->meters[0].flags.load(), kAudioMixerFaderApplyGain | kAudioMixerFaderMeter);
    EXPECT_EQ(runtime->meters[1].flags.load(), kAudioMixerFaderApplyGain);
    float pitch = 0.0f;
    runtime->groupChannelGroups[0]->getPitch(&pitch);
    EXPECT_EQ(pitch, 1.5f);
    for (int g = 0; g < 3; ++g)
    {
        audiokit::DSP* head = nullptr;
        runtime->groupChannelGroups[g]->getDSPHead(&head);
        EXPECT_EQ(head, runtime->groupMeterUnits[g]) << g;
    }
}

TEST_F(AudioMixerRuntimeTest, TransitionsFollowTheirTimeAndInterpolation)
{
    AudioMixerConstant constant = MixerOfThree();
    const float loud[kMixerParameterCount] = {-40.0f, -20.0f, 0.0f, 2.0f};
    const int target = AddSnapshot(constant, loud, 3);
    constant.snapshots[size_t(target)].overrides.push_back({kGroupAVolume, 1});
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);

    // Time 0 lands on the snapshot at the first evaluation.
    TransitionAudioMixerToSnapshot(constant, *runtime, target, 0.0f);
    UpdateAudioMixerRuntime(constant, *runtime, 0.0f, &Kit(), 0.0f);
    for (int p = 0; p < kMixerParameterCount; ++p)
        EXPECT_EQ(runtime->currentValues[size_t(p)], loud[p]) << p;

    TransitionAudioMixerToSnapshot(constant, *runtime, 0, 2.0f);
    for (float t : {0.25f, 0.5f, 0.75f, 1.0f})
    {
        UpdateAudioMixerRuntime(constant, *runtime, 0.5f, &Kit(), 0.0f);
        EXPECT_FLOAT_EQ(runtime->transitionProgress, t);
        EXPECT_FLOAT_EQ(runtime->currentValues[kMasterVolume], AudioMixerInterpolate(0, -40.0f, 0.0f, t));
        EXPECT_FLOAT_EQ(runtime->currentValues[kMasterPitch], AudioMixerInterpolate(0, 2.0f, 1.0f, t));
        EXPECT_NEAR(runtime->meters[0].targetGain.load(), AudioMixerDecibelToGain(-40.0f + 40.0f * t), 1e-6f);
    }
    // The target's own interpolation types: its default (3) and its override for A (1).
    TransitionAudioMixerToSnapshot(constant, *runtime, target, 1.0f);
    UpdateAudioMixerRuntime(constant, *runtime, 0.25f, &Kit(), 0.0f);
    EXPECT_FLOAT_EQ(runtime->currentValues[kMasterVolume], -40.0f * std::sqrt(0.25f));
    EXPECT_FLOAT_EQ(runtime->currentValues[kGroupAVolume], -20.0f * (3 * 0.0625f - 2 * 0.015625f));
    // An exposed parameter overrides every snapshot.
    constant.exposedParameters.push_back(kGroupBVolume);
    runtime->exposedValues.push_back(-12.0f);
    UpdateAudioMixerRuntime(constant, *runtime, 0.25f, &Kit(), 0.0f);
    EXPECT_EQ(runtime->currentValues[kGroupBVolume], -12.0f);
    EXPECT_NEAR(runtime->meters[2].targetGain.load(), AudioMixerDecibelToGain(-12.0f), 1e-7f);
}

TEST_F(AudioMixerRuntimeTest, MuteAndSoloFollowTheTree)
{
    struct Case
    {
        uint8_t mute[3];
        uint8_t solo[3];
        uint8_t muted[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 1, 0}, {0, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}}, // a muted master mutes its children
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}}, // solo A: its unsoloed sibling and parent are muted
        {{0, 1, 0}, {0, 1, 0}, {1, 0, 1}}, // a muted but soloed group plays
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}}, // a soloed master lets its children play, mute or not
        {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}},
    };
    AudioMixer mixer("Three", MixerOfThree());
    ASSERT_TRUE(mixer.EnsureRuntime());
    for (const Case& c : cases)
    {
        for (int g = 0; g < 3; ++g)
        {
            mixer.SetGroupMute(g, c.mute[g]);
            mixer.SetGroupSolo(g, c.solo[g]);
        }
        for (int g = 0; g < 3; ++g)
        {
            EXPECT_EQ(mixer.GetRuntime()->groupMuted[size_t(g)], c.muted[g])
                << "group " << g << " mute " << int(c.mute[0]) << int(c.mute[1]) << int(c.mute[2]) << " solo "
                << int(c.solo[0]) << int(c.solo[1]) << int(c.solo[2]);
            const uint8_t guid[16] = {uint8_t(g + 1)};
            EXPECT_EQ(mixer.GetGroupChannelGroup(guid),
                      c.muted[g] ? mixer.GetRuntime()->muteGroup : mixer.GetRuntime()->groupChannelGroups[size_t(g)]);
        }
    }
    const uint8_t unknown[16] = {9};
    EXPECT_EQ(mixer.GetGroupChannelGroup(unknown), nullptr);
}

TEST_F(AudioMixerRuntimeTest, ASendWhoseLevelReachesZeroIsBypassed)
{
    AudioMixerConstant constant = MixerOfThree();
    const int sendLevel = AddParameter(constant, 0.0f);
    AddSendAndReceive(constant, 1, 2, sendLevel);
    const float silent[kMixerParameterCount] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int quiet = AddSnapshot(constant, silent);
    constant.snapshots[size_t(quiet)].values[size_t(sendLevel)] = -80.0f;
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    AudioMixerEffectRecord& record = runtime->effects[1];
    ASSERT_NE(record.unit, nullptr);
    EXPECT_EQ(record.sideChainBuffer, runtime->effects[0].sideChainBuffer);
    bool bypass = true;
    record.unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(record.wetLevel.load(), 1.0f);

    TransitionAudioMixerToSnapshot(constant, *runtime, quiet, 0.0f);
    UpdateAudioMixerRuntime(constant, *runtime, 0.0f, &Kit(), 0.0f);
    EXPECT_EQ(record.wetLevel.load(), 0.0f);
    record.unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Sends, receives and ducks route by side chain: none has a dry path.
    EXPECT_EQ(record.dryConnection, nullptr);
}

TEST_F(AudioMixerRuntimeTest, AKitEffectWithAWetLevelGetsADryPathWhoseMixComplementsIt)
{
    AudioMixerConstant constant = MixerOfThree();
    const int wet = AddParameter(constant, -6.0f);
    AudioMixerConstant::Effect echo;
    echo.type = 4; // the kit's echo
    echo.group = 1;
    echo.wetLevelParameter = wet;
    AudioMixerConstant::Effect linked = echo;
    linked.linkedEffect = 0;
    constant.effects = {echo, linked};
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    const float gain = AudioMixerDecibelToGain(-6.0f);
    for (int e = 0; e < 2; ++e)
    {
        const AudioMixerEffectRecord& record = runtime->effects[e];
        ASSERT_NE(record.dryConnection, nullptr) << e;
        float mix = 0.0f;
        record.wetConnection->getMix(&mix);
        EXPECT_NEAR(mix, gain, 1e-6f);
        record.dryConnection->getMix(&mix);
        // The linked effect's wet level is a gain already: it scales the dry path as it is.
        EXPECT_NEAR(mix, e == 0 ? 1.0f - gain : (1.0f - gain) * gain, 1e-6f) << e;
    }
}

TEST_F(AudioMixerRuntimeTest, ANewMixerWithSuspensionSleepsAtOnceAndWakesForAPlayingChannel)
{
    const AudioMixerConstant constant = MixerOfThree();
    AudioMixerRuntime* runtime = Create(constant, true);
    ASSERT_NE(runtime, nullptr);
    EXPECT_TRUE(IsAudioMixerSuspended(*runtime));
    EXPECT_EQ(runtime->meters[0].countdown.load(), -1);
    EXPECT_TRUE(runtime->meters[0].flags.load() & kAudioMixerFaderSuspension);

    // Without suspension a mixer stays awake.
    const AudioMixerConstant awake = MixerOfThree();
    AudioMixerRuntime* other = Create(awake, false);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(IsAudioMixerSuspended(*other));

    std::vector<float> samples(48000, 0.25f);
    audiokit::Sound* sound = nullptr;
    audiokit::AUDIOKIT_CREATESOUNDEXINFO info{};
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = audiokit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    info.length = unsigned(samples.size() * sizeof(float));
    ASSERT_EQ(Kit().createSound(reinterpret_cast<const char*>(samples.data()),
                                audiokit::AUDIOKIT_OPENMEMORY | audiokit::AUDIOKIT_OPENRAW | sound_tests::kPlainSampleMode, &info,
                                &sound),
              audiokit::AUDIOKIT_OK);
    audiokit::Channel* channel = nullptr;
    ASSERT_EQ(Kit().playSound(sound, runtime->groupChannelGroups[1], false, &channel), audiokit::AUDIOKIT_OK);
    UpdateAudioMixerRuntime(constant, *runtime, 0.0f, &Kit(), 10000.0f);
    EXPECT_FALSE(IsAudioMixerSuspended(*runtime));
    // Awake, a playing channel keeps a second of countdown ahead.
    UpdateAudioMixerRuntime(constant, *runtime, 0.0f, &Kit(), 10000.0f);
    EXPECT_EQ(runtime->meters[0].countdown.load(), 48000);
    channel->stop();
    sound->release();
}

TEST_F(AudioMixerRuntimeTest, OutputGoesToTheNamedGroupOrElseToTheEffectsTree)
{
    AudioMixer parent("Parent", MixerOfThree());
    AudioMixer child("Child", MixerOfThree());
    child.m_OutputMixer = &parent;
    child.m_OutputGroup[0] = 2;
    child.ConnectOutput();
    audiokit::ChannelGroup* above = nullptr;
    child.GetRuntime()->groupChannelGroups[0]->getParentGroup(&above);
    EXPECT_EQ(above, parent.GetRuntime()->groupChannelGroups[1]);

    LogCapture log;
    child.m_OutputGroup[0] = 7;
    child.ConnectOutput();
    EXPECT_EQ(log.Count("Invalid AudioMixerGroup output for mixer: Child, routing directly to device output."), 1);
    child.GetRuntime()->groupChannelGroups[0]->getParentGroup(&above);
    EXPECT_EQ(above, Manager().GetChannelGroup_FX_UseVolume());
}

TEST_F(AudioMixerRuntimeTest, ARuntimeIsMadeAgainOnTheUseAfterItsRelease)
{
    AudioMixer mixer("Released", MixerOfThree());
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.ReleaseRuntime();
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
    // The next use makes it again; a kit restart takes it down with the kit.
    ASSERT_TRUE(mixer.EnsureRuntime());
    Manager().ResetSoundSystem();
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
    Frame(0.01);
    EXPECT_NE(mixer.GetRuntime(), nullptr);
}

TEST_F(AudioMixerRuntimeTest, ConstantDataOutOfRangeIsRefused)
{
    struct Case
    {
        const char* what;
        void (*spoil)(AudioMixerConstant&);
    };
    const Case cases[] = {
        {"parent group", [](AudioMixerConstant& c) { c.groups[1].parent = 5; }},
        {"child before its parent", [](AudioMixerConstant& c) { c.groups[1].parent = 2; }},
        {"master with a parent", [](AudioMixerConstant& c) { c.groups[0].parent = 0; }},
        {"volume parameter", [](AudioMixerConstant& c) { c.groups[2].volumeParameter = kMixerParameterCount; }},
        {"effect parameter",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = 2;
             c.effects.back().parameters = {-2};
         }},
        {"target effect",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = AudioMixerConstant::kSend;
             c.effects.back().target = 3;
         }},
        {"linked effect",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = 2;
             c.effects.back().linkedEffect = 1;
         }},
        {"unknown effect type",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = 0;
         }},
        {"plug-in beyond the names",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = 1000;
         }},
        {"receive without a buffer",
         [](AudioMixerConstant& c)
         {
             c.effects.push_back({});
             c.effects.back().type = AudioMixerConstant::kReceive;
         }},
        {"short snapshot", [](AudioMixerConstant& c) { c.snapshots[0].values.pop_back(); }},
        {"exposed parameter", [](AudioMixerConstant& c) { c.exposedParameters.push_back(99); }},
        {"no snapshot", [](AudioMixerConstant& c) { c.snapshots.clear(); }},
    };
    for (const Case& c : cases)
    {
        AudioMixerConstant constant = MixerOfThree();
        c.spoil(constant);
        EXPECT_FALSE(ValidateAudioMixerConstant(constant).empty()) << c.what;
        LogCapture log;
        AudioMixer mixer("Broken", constant);
        EXPECT_FALSE(mixer.EnsureRuntime()) << c.what;
        EXPECT_EQ(log.Count("Mixer is not initialized"), 1) << c.what;
        const uint8_t master[16] = {1};
        EXPECT_EQ(mixer.GetGroupChannelGroup(master), nullptr) << c.what;
        // Stored, the same data is refused by the reader.
        AudioMixerConstant read;
        const std::vector<uint8_t> bytes = WriteAudioMixerConstant(constant);
        EXPECT_FALSE(ReadAudioMixerConstant(bytes.data(), bytes.size(), read)) << c.what;
    }
}

TEST(AudioMixerConstantForm, ReadsBackWhatWasWrittenAndRefusesEveryShortenedForm)
{
    AudioMixerConstant constant = MixerOfThree();
    constant.groups[1].mute = 1;
    constant.pluginNames = {"Ghost", "Other"};
    AudioMixerConstant::Effect effect;
    effect.type = 1001;
    effect.group = 2;
    effect.parameters = {kGroupAVolume, kMasterPitch};
    constant.effects.push_back(effect);
    constant.exposedParameters = {kMasterVolume};
    const float values[kMixerParameterCount] = {-3.0f, -6.0f, -9.0f, 0.5f};
    AddSnapshot(constant, values, 2);
    constant.snapshots[1].overrides.push_back({kMasterPitch, 4});
    const std::vector<uint8_t> bytes = WriteAudioMixerConstant(constant);
    AudioMixerConstant read;
    ASSERT_TRUE(ReadAudioMixerConstant(bytes.data(), bytes.size(), read));
    EXPECT_EQ(WriteAudioMixerConstant(read), bytes);
    EXPECT_EQ(read.groups[1].name, "A");
    EXPECT_EQ(read.pluginNames[1], "Other");
    EXPECT_EQ(read.snapshots[1].values[kMasterPitch], 0.5f);
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadAudioMixerConstant(bytes.data(), size, read)) << size;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadAudioMixerConstant(longer.data(), longer.size(), read));
}

TEST_F(AudioMixerRuntimeTest, AMissingPlugInIsLoggedAndLeftOut)
{
    AudioMixerConstant constant = MixerOfThree();
    constant.pluginNames = {"Nowhere"};
    AudioMixerConstant::Effect effect;
    effect.type = 1000;
    effect.group = 1;
    constant.effects.push_back(effect);
    LogCapture log;
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(log.Count("Audio effect Nowhere could not be found."), 1);
    EXPECT_EQ(log.Count("Instantiation of DSP effect"), 0);
    EXPECT_EQ(runtime->effects[0].unit, nullptr);
    EXPECT_EQ(runtime->effects[0].wetLevel.load(), 0.0f);
}

TEST_F(AudioMixerRuntimeTest, AnEffectTheKitCannotMakeIsLoggedWithItsType)
{
    AudioMixerConstant constant = MixerOfThree();
    AudioMixerConstant::Effect effect;
    effect.type = 77;
    effect.group = 1;
    constant.effects.push_back(effect);
    LogCapture log;
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(log.Count("Could not initialise internal audio effect"), 1);
    EXPECT_EQ(log.Count("AudioMixer: Instantiation of DSP effect of type 77 failed."), 1);
    EXPECT_EQ(runtime->effects[0].unit, nullptr);
}

TEST_F(AudioMixerRuntimeTest, AnEmbeddedFaderTakesTheGainFromTheMeterUnit)
{
    AudioMixerConstant constant = MixerOfThree();
    constant.snapshots[0].values[kGroupAVolume] = -6.0f;
    AudioMixerConstant::Effect fader;
    fader.type = AudioMixerConstant::kEmbeddedFader;
    fader.group = 1;
    constant.effects.push_back(fader);
    AudioMixerRuntime* runtime = Create(constant);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->meters[1].flags.load(), 0u);
    EXPECT_EQ(runtime->groupMeterUnits[1], nullptr);
    EXPECT_EQ(runtime->faders[1].flags.load(), kAudioMixerFaderApplyGain);
    EXPECT_NEAR(runtime->faders[1].targetGain.load(), 0.501187f, 1e-6f);
    EXPECT_EQ(runtime->meters[1].targetGain.load(), 1.0f);
    audiokit::DSP* head = nullptr;
    runtime->groupChannelGroups[1]->getDSPHead(&head);
    EXPECT_EQ(head, runtime->effects[0].unit);
}
} // namespace
