#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
class SoundManagerLifecycle : public SoundTest
{
protected:
    AudioClip* Tone(const char* name, bool preload = true)
    {
        sample_audio::ToneClip toneClip;
        toneClip.name = name;
        toneClip.preload = preload;
        return NewClip(toneClip);
    }
};

class SoundManagerPresence : public audio_tests::AudioManagerTest
{
};

TEST_F(SoundManagerPresence, NoSoundManagerWithoutAKit)
{
    EXPECT_EQ(GetSoundManager(), nullptr);
    Manager().m_DisableAudio = true;
    Load();
    EXPECT_EQ(GetSoundManager(), nullptr);
    AudioClip clip(kMemBaseObject);
    clip.m_Resource = {"tone.resource", 0, 10};
    EXPECT_FALSE(clip.ReloadSound());
    EXPECT_FALSE(clip.CreateChannel(false, 0).IsValid());
}

TEST_F(SoundManagerLifecycle, TheModulesUpdateRunsTheSoundManagerAfterTheAudioManager)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    toneClip.loadInBackground = true;
    AudioClip* clip = NewClip(toneClip);
    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(channel->GetAudioKitChannel(), nullptr);
    AudioModule module;
    module.Update();
    // The kit opened the sound in the manager's update, and the sound manager started the voice.
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_NE(channel->GetAudioKitChannel(), nullptr);
}

TEST_F(SoundManagerLifecycle, LeavingPlayModeUnloadsWhatWasLoadedOnDemand)
{
    AudioClip* clip = Tone("tone", false);
    ASSERT_TRUE(clip->LoadDataOnDemand());
    EXPECT_EQ(Sounds().m_ModifiedClips.front(), clip);
    GetGlobalCallbacks().exitPlayMode.Invoke();
    EXPECT_TRUE(Sounds().m_ModifiedClips.empty());
    EXPECT_EQ(clip->GetLoadState(), 0);
    EXPECT_FALSE(clip->IsLoadedOnDemand());
    // Loaded again on demand, and unloaded again by the next exit.
    EXPECT_TRUE(clip->LoadDataOnDemand());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
}

TEST_F(SoundManagerLifecycle, AResetGivesEveryClipANewSoundAndAShutDownTakesThemAway)
{
    AudioClip* clip = Tone("tone");
    clip->AwakeAfterLoad(0);
    SoundChannel channel = clip->CreateChannel(false, 0);
    SoundHandle::Instance* before = clip->m_Sound.Get();
    ASSERT_NE(before, nullptr);
    {
        LogCapture log;
        Manager().ResetSoundSystem();
        EXPECT_EQ(log.Count("Error executing"), 0);
    }
    Kit().setChannelCallLog(&m_Calls);
    EXPECT_FALSE(channel.IsValid());
    ASSERT_TRUE(clip->m_Sound.IsValid());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_TRUE(clip->CreateChannel(false, 0).IsValid());

    Manager().CloseSoundSystem();
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_FALSE(clip->m_Sound.IsValid());
    EXPECT_EQ(clip->GetLoadState(), 0);
}
} // namespace
