#include <cmath>
#include <limits>

#include "Kits/AudioKit/Channel.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

using namespace audio_tests;

namespace
{
class AudioSourcePlaybackTest : public ScriptedAudioTest
{
protected:
    void SetUp() override
    {
        ScriptedAudioTest::SetUp();
        sample_audio::ToneClip tone;
        tone.name = "tone";
        tone.frames = 48000;
        m_Clip = NewClip(tone);
        sample_audio::ToneClip other = tone;
        other.name = "other";
        m_OtherClip = NewClip(other);
    }
    Transform& TransformOf(Tovra::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID));
    }
    // A source on its own game object, not playing on awake, with the tone as its clip.
    AudioSource& NewSource(const char* name = "Speaker")
    {
        Tovra::GameObject& gameObject = NewGameObject(name, false);
        AudioSource& source = Add<AudioSource>(gameObject);
        source.m_PlayOnAwake = false;
        source.m_audioClip = PPtr<AudioClip>(m_Clip);
        gameObject.Activate();
        return source;
    }
    // Plays the source one second from now and gives its main channel and the kit's rate.
    SoundChannelInstance* PlayInASecond(AudioSource& source, int* rate)
    {
        Kit().getSoftwareFormat(rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        source.Play(1.0);
        Frame(0.0);
        return source.GetMainChannel();
    }
    audiokit::Channel* KitChannelOf(SoundChannelInstance* instance)
    {
        return instance != nullptr ? instance->GetAudioKitChannel() : nullptr;
    }

    AudioClip* m_Clip = nullptr;
    AudioClip* m_OtherClip = nullptr;
};

TEST_F(AudioSourcePlaybackTest, RolloffModesFollowTheirFormulas)
{
    AudioSource& source = NewSource();
    struct Case
    {
        const char* name;
        int mode;
        float minDistance, maxDistance, rolloffScale, distance, expected;
    } cases[] = {
        {"log inside the minimum is clamped to 1", AudioSource::kRolloffLogarithmic, 1, 500, 1, 0.5f, 1.0f},
        {"log at 4 is min / d", AudioSource::kRolloffLogarithmic, 1, 500, 1, 4, 0.25f},
        {"log with scale 2 takes 4 to 1 + 2 x 3", AudioSource::kRolloffLogarithmic, 1, 500, 2, 4, 1.0f / 7.0f},
        {"log at distance 0 with min 0 divides by the smallest distance", AudioSource::kRolloffLogarithmic, 0, 500, 1, 0, 0.0f},
        {"linear halfway", AudioSource::kRolloffLinear, 2, 10, 1, 6, 0.5f},
        {"linear past the maximum is 0", AudioSource::kRolloffLinear, 2, 10, 1, 20, 0.0f},
        {"linear with min = max is 1", AudioSource::kRolloffLinear, 5, 5, 1, 3, 1.0f},
        {"linear with min = max far away is 1", AudioSource::kRolloffLinear, 5, 5, 1, 300, 1.0f},
        {"custom halfway down the default curve", AudioSource::kRolloffCustom, 1, 10, 1, 5, 0.5f},
        {"custom with maximum 0 is 1", AudioSource::kRolloffCustom, 0, 0, 1, 5, 1.0f},
        {"unknown mode is 1", 7, 1, 10, 1, 5, 1.0f},
    };
    for (const Case& c : cases)
    {
        source.rolloffMode = c.mode;
        source.MinDistance = c.minDistance;
        source.MaxDistance = c.maxDistance;
        Manager().m_RolloffScale = c.rolloffScale;
        EXPECT_NEAR(source.GetRolloffAttenuation(c.distance), c.expected, 1e-6f) << c.name;
    }
    Manager().m_RolloffScale = 1.0f;
}

TEST_F(AudioSourcePlaybackTest, TheKitHearsTheDistanceAttenuationOfTheChannelsSource)
{
    Tovra::GameObject& head = NewGameObject("Head");
    Add<AudioListener>(head);
    AudioSource& source = NewSource();
    TransformOf(source.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    source.Play(0.0);
    Frame(0.01);
    audiokit::Channel* kitChannel = KitChannelOf(source.GetMainChannel());
    ASSERT_NE(kitChannel, nullptr);
    EXPECT_NEAR(AudioSource::SourceRolloffCallback(kitChannel, 123.0f), 0.25f, 1e-6f);
    // A kit channel of no source keeps its full gain.
    EXPECT_EQ(AudioSource::SourceRolloffCallback(nullptr, 4.0f), 1.0f);
}

TEST_F(AudioSourcePlaybackTest, SpreadAndReverbSendFollowTheirCurves)
{
    AudioSource& source = NewSource();
    source.Play(0.0);
    Frame(0.01);
    SoundChannelInstance* channel = source.GetMainChannel();
    ASSERT_NE(KitChannelOf(channel), nullptr);
    struct Case
    {
        float curveValue, spreadDegrees;
        int room;
    } cases[] = {
        {1.2f, 360.0f, 1000},
        // 2000 log10(0.5) = -602.06, truncated.
        {0.5f, 180.0f, -602},
        {0.0f, 0.0f, -10000},
    };
    for (const Case& c : cases)
    {
        source.spreadCustomCurve.GetKey(0).value = c.curveValue;
        source.reverbZoneMixCustomCurve.GetKey(0).value = c.curveValue;
        source.Update3DAll();
        EXPECT_EQ(LastCall(KitChannelOf(channel), "set3DSpread").at(0), c.spreadDegrees) << c.curveValue;
        EXPECT_EQ(channel->GetParameterBuffer().reverbproperties.room, c.room) << c.curveValue;
    }
    source.BypassReverbZones = true;
    source.reverbZoneMixCustomCurve.GetKey(0).value = 1.0f;
    source.Update3DAll();
    EXPECT_EQ(channel->GetParameterBuffer().reverbproperties.room, -10000);
}

TEST_F(AudioSourcePlaybackTest, PlayResumesAPausedMainChannelAndRestartsAPlayingOneLeavingOneShots)
{
    AudioSource& source = NewSource();
    source.Play(0.0);
    Frame(0.01);
    SoundChannelInstance* first = source.GetMainChannel();
    ASSERT_NE(KitChannelOf(first), nullptr);
    source.Pause();
    EXPECT_TRUE(first->IsPaused());
    EXPECT_FALSE(source.IsPlaying());
    source.Play(0.0);
    EXPECT_EQ(source.GetMainChannel(), first) << "resumed, not restarted";
    EXPECT_FALSE(first->IsPaused());
    EXPECT_TRUE(source.IsPlaying());

    source.PlayOneShot(*m_OtherClip, 1.0f);
    Frame(0.01);
    ASSERT_EQ(source.GetOneShotCount(), 1);
    const WeakPtr<SoundChannelInstance> firstMain = first->GetWeakPointer();
    source.Play(0.0);
    EXPECT_EQ(firstMain.Get(), nullptr) << "the playing main channel was stopped";
    EXPECT_NE(source.GetMainChannel(), nullptr);
    EXPECT_EQ(source.GetOneShotCount(), 1);
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_EQ(source.GetMainChannel(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourcePlaybackTest, SettingTheSameClipStopsNothingAndAnotherStopsEveryChannel)
{
    AudioSource& source = NewSource();
    source.Play(0.0);
    source.PlayOneShot(*m_OtherClip, 0.5f);
    Frame(0.01);
    source.SetClip(m_Clip);
    EXPECT_NE(source.GetMainChannel(), nullptr);
    EXPECT_EQ(source.GetOneShotCount(), 1);
    source.SetClip(m_OtherClip);
    EXPECT_EQ(source.GetMainChannel(), nullptr);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_EQ(source.GetClip(), m_OtherClip);
    source.SetClip(nullptr);
    EXPECT_EQ(source.GetClip(), nullptr);
}

TEST_F(AudioSourcePlaybackTest, LoopReachesTheMainChannelOnlyAndOneShotsScaleTheirVolume)
{
    AudioSource& source = NewSource();
    source.Play(0.0);
    source.PlayOneShot(*m_OtherClip, 0.5f);
    Frame(0.01);
    source.SetVolume(0.8f);
    source.SetLoop(true);
    int channels = 0;
    source.ForEachChannel([&](SoundChannelInstance& channel) {
        ++channels;
        if (&channel == source.GetMainChannel())
        {
            EXPECT_TRUE(channel.GetParameterBuffer().loop);
            EXPECT_FLOAT_EQ(channel.GetMixVolume(), 0.8f);
        }
        else
        {
            EXPECT_FALSE(channel.GetParameterBuffer().loop);
            EXPECT_FLOAT_EQ(channel.GetMixVolume(), 0.8f * 0.5f);
        }
    });
    EXPECT_EQ(channels, 2);
}

TEST_F(AudioSourcePlaybackTest, PlayingStateFollowsScheduleOneShotsAndPause)
{
    AudioSource& source = NewSource();
    EXPECT_FALSE(source.IsPlaying()) << "never played";
    source.Play(0.0);
    // Scheduled, its sound still loading: playing.
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying()) << "a paused scheduled source";
    source.Play(0.0);
    Frame(0.01);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourcePlaybackTest, ASourceWhoseSoundIsStillLoadingIsPlayingUnlessPaused)
{
    sample_audio::ToneClip tone;
    tone.name = "background";
    tone.preload = false;
    tone.loadInBackground = true;
    AudioSource& source = NewSource();
    source.m_audioClip = PPtr<AudioClip>(NewClip(tone));
    source.Play(0.0);
    // The manager's update starts the scheduled source; its voice gets a kit channel only when the
    // sound manager's update, later in the frame, finds the sound loaded.
    Manager().Update();
    EXPECT_FALSE(source.GetScheduledNode().IsInList());
    ASSERT_NE(source.GetMainChannel(), nullptr);
    ASSERT_EQ(KitChannelOf(source.GetMainChannel()), nullptr);
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.Play(0.0);
    Frame(0.01);
    EXPECT_NE(KitChannelOf(source.GetMainChannel()), nullptr);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourcePlaybackTest, ADelayStartsTheMainChannelThatManySamplesAfterTheClock)
{
    AudioSource& source = NewSource();
    // Past the first DSP block (1024 frames), so that the start counts from a clock that moved.
    Frame(0.025);
    const uint64_t now = Manager().GetDSPClock();
    ASSERT_GT(now, 0u);
    int rate = 0;
    SoundChannelInstance* main = PlayInASecond(source, &rate);
    ASSERT_NE(main, nullptr);
    unsigned int high = 1, low = 0;
    main->getDelay(audiokit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ((uint64_t(high) << 32) | low, now + uint64_t(rate));
    EXPECT_TRUE(source.HasScheduledStart());

    // A pause of the player holds the start back by the paused span of the clock.
    const uint64_t pausedAt = Manager().GetDSPClock();
    Manager().SetPause(true);
    EXPECT_TRUE(main->IsPaused());
    Frame(0.1);
    const uint64_t resumedAt = Manager().GetDSPClock();
    ASSERT_GT(resumedAt, pausedAt);
    Manager().SetPause(false);
    EXPECT_FALSE(main->IsPaused());
    main->getDelay(audiokit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ((uint64_t(high) << 32) | low, now + uint64_t(rate) + (resumedAt - pausedAt));
}

// The clock stays at 0 until the first DSP block is mixed: a pause begun then is a pause too.
TEST_F(AudioSourcePlaybackTest, APauseBegunBeforeTheFirstBlockHoldsTheStartBackByItsSpan)
{
    AudioSource& source = NewSource();
    int rate = 0;
    SoundChannelInstance* main = PlayInASecond(source, &rate);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(Manager().GetDSPClock(), 0u);
    Manager().SetPause(true);
    Frame(0.1);
    const uint64_t resumedAt = Manager().GetDSPClock();
    ASSERT_GT(resumedAt, 0u);
    Manager().SetPause(false);
    unsigned int high = 1, low = 0;
    main->getDelay(audiokit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ((uint64_t(high) << 32) | low, uint64_t(rate) + resumedAt);
    EXPECT_EQ(Manager().GetPausedDSPTicks(), resumedAt);
    EXPECT_EQ(Manager().GetPauseStartDSPClock(), 0u);
}

TEST_F(AudioSourcePlaybackTest, TwoChannelsOfOneSourceGetTheSameVelocityInAPass)
{
    AudioSource& source = NewSource();
    source.Play(0.0);
    source.PlayOneShot(*m_OtherClip, 1.0f);
    Frame(0.01);
    ScopedFrameClock clock;
    clock.Advance(0.02);
    clock.Advance(0.02);
    const float inverseFrameTime = clock.Time().GetInvDeltaTime();
    ASSERT_GT(inverseFrameTime, 0.0f);
    TransformOf(source.GetGameObject()).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    source.Update3DAll();
    std::vector<audiokit::AUDIOKIT_VECTOR> velocities;
    source.ForEachChannel([&](SoundChannelInstance& channel) {
        velocities.push_back(channel.GetParameterBuffer().vel);
        EXPECT_EQ(channel.GetParameterBuffer().pos.x, 3.0f);
    });
    ASSERT_EQ(velocities.size(), 2u);
    // 3 units since the last pass, times the inverse frame time, for both channels.
    EXPECT_FLOAT_EQ(velocities[0].x, 3.0f * inverseFrameTime);
    EXPECT_EQ(velocities[0].x, velocities[1].x);
    EXPECT_EQ(velocities[0].y, velocities[1].y);
    EXPECT_EQ(velocities[0].z, velocities[1].z);
}

TEST_F(AudioSourcePlaybackTest, PitchRefusesNonFiniteValuesAndNegativeOnesForCompressedClips)
{
    AudioSource& source = NewSource();
    source.SetPitch(2.0f);
    LogCapture log;
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    source.SetPitch(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(source.GetPitch(), 2.0f);
    ASSERT_NE(m_Clip->m_CompressionFormat, 0);
    ASSERT_NE(m_Clip->m_LoadType, 0);
    source.SetPitch(-1.0f);
    EXPECT_EQ(log.Count("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(source.GetPitch(), 2.0f);
}

TEST_F(AudioSourcePlaybackTest, ADisabledSourceWarnsAndPlaysNothing)
{
    AudioSource& source = NewSource();
    source.SetEnabled(false);
    LogCapture log;
    source.Play(0.0);
    source.PlayOneShot(*m_Clip, 1.0f);
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2);
    EXPECT_EQ(source.GetMainChannel(), nullptr);
    EXPECT_EQ(source.GetOneShotCount(), 0);
}

TEST_F(AudioSourcePlaybackTest, ReleasingAFilterOnTheSourceStopsTheSource)
{
    AudioSource& source = NewSource();
    QorvaxBehaviour& gain = AddGainFilter(source.GetGameObject(), 2.0f);
    source.Play(0.0);
    Frame(0.01);
    auto* filter = AudioCustomFilter::FromDSP(static_cast<audiokit::DSP*>(gain.GetAudioFilterDSP()));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetAttachedSource(), &source);
    filter->Release();
    EXPECT_EQ(filter->GetAttachedSource(), nullptr);
    EXPECT_EQ(source.GetMainChannel(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourcePlaybackTest, AMainChannelThatEndsOnItsOwnIsForgotten)
{
    sample_audio::ToneClip shortTone;
    shortTone.name = "short";
    shortTone.frames = 480;
    AudioSource& source = NewSource();
    source.m_audioClip = PPtr<AudioClip>(NewClip(shortTone));
    source.Play(0.0);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.05);
    EXPECT_EQ(source.GetMainChannel(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
}
} // namespace
