// The sample audio scene's two sources, looping, routed into a mixer group at -6 dB; at frame 60 a
// one-second transition to a 0 dB snapshot begins. Every output sample is checked against the
// sources' tones times the group gain the interpolation formula gives for its frame, ramped over
// the first block of each frame as the group's meter unit does.
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioMixerTestSupport.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "tools/sample_bundle_writer/AudioSceneLayout.h"

using namespace audio_tests;

namespace
{
class AudioMixerEndToEnd : public ScriptedAudioTest
{
protected:
    AudioSource& NewSource(const char* name, const audio_scene::Vec3& at, AudioClip* clip)
    {
        Tovra::GameObject& gameObject = NewGameObject(name, false);
        static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID))
            ->SetPosition(Vector3f(at.x, at.y, at.z));
        AudioSource& source = Add<AudioSource>(gameObject);
        source.m_PlayOnAwake = false;
        source.m_audioClip = PPtr<AudioClip>(clip);
        source.Loop = true;
        gameObject.Activate();
        return source;
    }
    // A scene clip as a WAV of its layout (16-bit PCM: its samples are known exactly).
    std::vector<float> SceneClip(const audio_scene::Clip& layout, AudioClip*& clip)
    {
        sample_audio::ToneClip tone;
        tone.name = layout.name;
        tone.encoding = sample_audio::kWav;
        tone.channels = layout.channels;
        tone.frequency = layout.frequency;
        tone.frames = layout.frames;
        clip = NewClip(tone);
        std::vector<float> samples = sample_audio::ToneSamples(layout.channels, layout.frequency, layout.frames);
        for (float& sample : samples)
            sample = float(std::lround(sample * 32767.0f)) / 32768.0f;
        return samples;
    }
};

// A looping mono voice at position p of x, read with the kit's linear interpolation.
float LoopedSample(const std::vector<float>& x, double p)
{
    const double wrapped = std::fmod(p, double(x.size()));
    const size_t i = size_t(wrapped);
    const size_t next = i + 1 < x.size() ? i + 1 : 0;
    return x[i] + (x[next] - x[i]) * float(wrapped - double(i));
}

TEST_F(AudioMixerEndToEnd, TheSceneThroughAMixerGroupFollowsTheSnapshotTransition)
{
    ScopedFrameClock clock;
    int rate = 0;
    Kit().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    unsigned int blockLength = 0;
    Kit().getDSPBufferSize(&blockLength, nullptr);
    ASSERT_EQ(rate, 48000);

    AudioClip* nearClip = nullptr;
    AudioClip* farClip = nullptr;
    const std::vector<float> nearSamples = SceneClip(audio_scene::kNearClip, nearClip);
    const std::vector<float> farSamples = SceneClip(audio_scene::kFarClip, farClip);

    // Group A at -6 dB in snapshot 0, at 0 dB in snapshot 1.
    AudioMixerConstant constant = MixerOfThree();
    constant.snapshots[0].values[kGroupAVolume] = -6.0f;
    const float loud[kMixerParameterCount] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int loudSnapshot = AddSnapshot(constant, loud);
    AudioMixer mixer("Scene", constant);

    Add<AudioListener>(NewGameObject(audio_scene::kCameraName));
    AudioSource& nearSource = NewSource(audio_scene::kNearSourceName, audio_scene::kNearPosition, nearClip);
    nearSource.SetVolume(audio_scene::kNearVolume);
    AudioSource& farSource = NewSource(audio_scene::kFarSourceName, audio_scene::kFarPosition, farClip);
    farSource.SetSpatialBlend(1.0f);
    farSource.SetPitch(audio_scene::kFarPitch);
    AudioMixerGroupOutput output;
    output.mixer = &mixer;
    output.guid[0] = 2; // group A
    nearSource.SetOutputMixerGroup(output);
    farSource.SetOutputMixerGroup(output);

    const double frameTime = 1.0 / audio_scene::kFramesPerSecond;
    // Silent frames first: the meter unit's first ramp, from a gain of 1 to -6 dB, ends before the voices.
    for (int frame = 0; frame < 2; ++frame)
    {
        clock.Advance(frameTime);
        Frame(frameTime);
    }
    // The manager's frames made the runtime.
    ASSERT_NE(mixer.GetRuntime(), nullptr);
    nearSource.Play(0.0);
    farSource.Play(0.0);
    const uint64_t start = Manager().GetDSPClock();

    struct FrameMix
    {
        uint64_t begin, end;
        float target;
    };
    std::vector<FrameMix> frames;
    const float quiet = std::pow(10.0f, -6.0f / 20.0f);
    float progress = 0.0f;
    const int transitionFrame = 60;
    for (int frame = 0; frame < 100; ++frame)
    {
        if (frame == transitionFrame) mixer.TransitionToSnapshot(loudSnapshot, 1.0f);
        clock.Advance(frameTime);
        float target = quiet;
        if (frame >= transitionFrame)
        {
            progress = std::min(progress + clock.Time().GetDeltaTime() / 1.0f, 1.0f);
            const float decibels = -6.0f + progress * (0.0f - -6.0f);
            target = decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
        }
        const uint64_t begin = Manager().GetDSPClock();
        Frame(frameTime);
        frames.push_back({begin, Manager().GetDSPClock(), target});
    }
    ASSERT_EQ(progress, 1.0f);
    ASSERT_EQ(mixer.GetRuntime()->currentValues[kGroupAVolume], 0.0f);

    const std::vector<float> mixed = ReadOutput();
    ASSERT_GE(mixed.size(), 2 * frames.back().end);
    const float centre = CentredPanGain();
    const double nearStep = double(audio_scene::kNearClip.frequency) / rate;
    float previous = quiet;
    int rampedFrames = 0;
    for (const FrameMix& frame : frames)
    {
        const bool unitGain = std::fabs(frame.target - 1.0f) < 0.001f;
        const uint64_t firstBlock = std::min<uint64_t>(blockLength, frame.end - frame.begin);
        if (!unitGain && frame.target != previous) ++rampedFrames;
        for (uint64_t n = frame.begin; n < frame.end; ++n)
        {
            float gain = frame.target;
            if (unitGain)
                gain = 1.0f;
            else if (n - frame.begin < firstBlock)
                gain = previous + (frame.target - previous) * float(n - frame.begin + 1) / float(firstBlock);
            const uint64_t played = n - start;
            // Near: its 24 kHz tone read at half a frame per output frame; far: every second frame
            // (pitch 2), 1 / 4 by its rolloff.
            const float voices = audio_scene::kNearVolume * LoopedSample(nearSamples, double(played) * nearStep) +
                                 0.25f * farSamples[(2 * played) % farSamples.size()];
            const float expected = centre * gain * voices;
            ASSERT_NEAR(mixed[2 * n], expected, 2e-6f) << "left " << n;
            ASSERT_NEAR(mixed[2 * n + 1], expected, 2e-6f) << "right " << n;
        }
        previous = frame.target;
    }
    EXPECT_GE(rampedFrames, 29);
    nearSource.Stop(true);
    farSource.Stop(true);
}

TEST_F(AudioMixerEndToEnd, ASourceFollowsItsGroupsMuteAndReturnsToTheEffectsTreeWhenItsMixerGoes)
{
    AudioClip* clip = nullptr;
    SceneClip(audio_scene::kNearClip, clip);
    auto mixer = std::make_unique<AudioMixer>("Passing", MixerOfThree());
    AudioSource& source = NewSource(audio_scene::kNearSourceName, audio_scene::kNearPosition, clip);
    AudioMixerGroupOutput output;
    output.mixer = mixer.get();
    output.guid[0] = 3; // group B
    source.SetOutputMixerGroup(output);
    source.Play(0.0);
    // Re-routing reaches the sources the manager lists as playing.
    Frame(0.01);
    ASSERT_NE(mixer->GetRuntime(), nullptr);
    audiokit::ChannelGroup* parent = nullptr;
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, mixer->GetRuntime()->groupChannelGroups[2]);
    // Muting the group re-routes its sources into the mute group.
    mixer->SetGroupMute(2, true);
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, mixer->GetRuntime()->muteGroup);
    mixer.reset();
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, Manager().GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(source.GetOutputMixerGroup().mixer, nullptr);
    source.Stop(true);
}
} // namespace
