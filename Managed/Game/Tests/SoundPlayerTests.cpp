// The sound player over the engine's audio sources and a running audio kit mixing on the test's
// own clock: the stored volumes, the music and click sources, and the pool of sound objects by
// clip path (reuse once a sound has ended, a looping sound kept busy, the pool cleared and its
// parent made again, a missing clip's entry reused silently).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/AudioKit/HostOutput.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using Game::SoundPlayer;

double g_AudioSeconds = 0.0;

qorvax::String* SoundText(const char* text)
{
    return qorvax::StringNew(text);
}

class SoundPlayers : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        OwnScriptOf<Game::SoundSource>();
        ForgetVolumes();
        m_MadeFileSystem = GetFileSystemIfExists() == nullptr;
        if (m_MadeFileSystem)
            CreateFileSystem();
        m_PreviousDirectory = SetCurrentDirectory(m_Folder.Path().c_str());
        g_AudioSeconds = 0.0;
        audiokit::SetHostOutput({m_Folder.Path() + "/output.wav", [] { return g_AudioSeconds; }});
        m_Audio = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kAudioManager, m_Audio);
        m_Audio->CheckConsistency();
        m_Audio->AwakeAfterLoad(0);
        ASSERT_NE(m_Audio->GetAudioKitSystem(), nullptr);
        Clip(lit::kSoundClick, 0.1f);
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        for (AudioClip* clip : m_Clips)
            Object::DeleteObjectNow(clip);
        SetGlobalManagerSlot(kAudioManager, nullptr);
        Object::DeleteObjectNow(m_Audio);
        audiokit::ClearHostOutput();
        SetCurrentDirectory(m_PreviousDirectory.c_str());
        if (m_MadeFileSystem)
            DestroyFileSystem();
        ForgetVolumes();
    }
    static void ForgetVolumes()
    {
        te::PlayerPrefs::DeleteKey(SoundText(lit::kPrefMusicVolume));
        te::PlayerPrefs::DeleteKey(SoundText(lit::kPrefSoundVolume));
    }
    // A silent mono clip of the length under the resource path.
    void Clip(const char* path, float seconds)
    {
        sample_audio::ToneClip tone;
        tone.name = "clip" + std::to_string(m_Clips.size());
        tone.encoding = sample_audio::kWav;
        tone.channels = 1;
        tone.frequency = 8000;
        tone.frames = int(std::lround(seconds * float(tone.frequency)));
        const std::vector<uint8_t> bytes =
            sample_audio::EncodeWav(std::vector<float>(size_t(tone.frames), 0.0f), tone.channels, tone.frequency);
        const std::string file = tone.name + ".resource";
        FILE* out = std::fopen((m_Folder.Path() + "/" + file).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sample_audio::DescribeClip(*clip, tone, file, 0, bytes.size());
        m_Clips.push_back(clip);
        AddResource(path, *clip);
    }
    // A player made now, its objects the world's.
    SoundPlayer* NewPlayer()
    {
        auto* player = qorvax::New<SoundPlayer>();
        Tracked(player->rootObject);
        return player;
    }
    // Frames of the seconds: the kit mixes up to the new time, then the scripts run.
    void Frames(int count, double seconds = 0.05)
    {
        for (int i = 0; i < count; ++i)
        {
            g_AudioSeconds += seconds;
            m_Audio->Update();
            RunFrame();
        }
    }
    static ::AudioSource& Native(te::AudioSource* source)
    {
        return *dynamic_cast<::AudioSource*>(
            ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(source)));
    }
    static std::string NameOf(te::Object* object) { return object->get_name()->ToUTF8(); }

private:
    TempDirectory m_Folder{"sound-player"};
    std::string m_PreviousDirectory;
    bool m_MadeFileSystem = false;
    AudioManager* m_Audio = nullptr;
    std::vector<AudioClip*> m_Clips;
};

TEST_F(SoundPlayers, VolumesComeFromThePreferencesAndAreStoredOnlyWithSave)
{
    SoundPlayer* player = NewPlayer();
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player->clickSource->get_volume(), 1.0f);
    EXPECT_EQ(NameOf(player->rootObject), lit::kObjectSoundRoot);
    EXPECT_EQ(player->musicSource->get_transform()->get_parent(), player->rootObject->get_transform());
    EXPECT_EQ(NameOf(player->musicSource->get_gameObject()), lit::kObjectMusic);
    EXPECT_EQ(NameOf(player->clickSource->get_gameObject()), lit::kObjectClick);
    EXPECT_TRUE(Native(player->musicSource).Loop);
    EXPECT_FALSE(Native(player->clickSource).Loop);
    ASSERT_NE(player->clickSource->get_clip(), nullptr);
    EXPECT_EQ(player->clickSource->get_clip(), Game::ResourceUtil::LoadAudioClip(SoundText(lit::kSoundClick)));

    player->SetMusicVolume(0.7f, false);
    player->SetSoundVolume(0.4f, false);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(player->clickSource->get_volume(), 0.4f);
    SoundPlayer* restarted = NewPlayer();
    EXPECT_FLOAT_EQ(restarted->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(restarted->GetSoundVolume(), 1.0f);

    player->SetMusicVolume(0.6f, true);
    player->SetSoundVolume(0.5f, true);
    SoundPlayer* again = NewPlayer();
    EXPECT_FLOAT_EQ(again->GetMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(again->GetSoundVolume(), 0.5f);
}

TEST_F(SoundPlayers, TheMusicPlaysPausesAndStops)
{
    Clip(lit::kSoundMusic, 1.0f);
    SoundPlayer* player = NewPlayer();
    EXPECT_FALSE(player->IsMusicPlaying());
    player->PlayMusic(SoundText("Sounds/Nowhere"));
    EXPECT_FALSE(player->IsMusicPlaying());
    player->PlayMusic(SoundText(lit::kSoundMusic));
    EXPECT_TRUE(player->IsMusicPlaying());
    player->PauseMusic(true);
    EXPECT_FALSE(player->IsMusicPlaying());
    player->PauseMusic(false);
    EXPECT_TRUE(player->IsMusicPlaying());
    player->StopMusic();
    EXPECT_FALSE(player->IsMusicPlaying());
    // Unpausing stopped music starts it again.
    player->PauseMusic(false);
    EXPECT_TRUE(player->IsMusicPlaying());
    SoundPlayer::StopSource(player->musicSource);
    EXPECT_FALSE(player->IsMusicPlaying());
    SoundPlayer::StopSource(nullptr);
    player->PlayClick();
    EXPECT_TRUE(player->clickSource->get_isPlaying());
}

TEST_F(SoundPlayers, TwoRequestsInAFrameMakeTwoObjectsBothReusedOnceEnded)
{
    Clip(lit::kSoundSnap, 0.1f);
    SoundPlayer* player = NewPlayer();
    te::AudioSource* first = player->PlaySound(SoundText(lit::kSoundSnap), {3, 4, 5}, 1);
    te::AudioSource* second = player->PlaySound(SoundText(lit::kSoundSnap), 1);
    Tracked(player->poolParent);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(NameOf(player->poolParent), lit::kObjectSoundPool);
    for (te::AudioSource* source : {first, second})
    {
        EXPECT_EQ(NameOf(source->get_gameObject()), lit::kSoundSnap);
        EXPECT_EQ(source->get_transform()->get_parent(), player->poolParent->get_transform());
        // The caller's position does not reach the pooled sound.
        EXPECT_EQ(source->get_transform()->get_localPosition().x, 0.0f);
        EXPECT_FALSE(Native(source).Loop);
        EXPECT_TRUE(source->get_isPlaying());
    }
    Frames(6);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    // Later sounds take the volume of the moment.
    player->SetSoundVolume(0.25f, false);
    EXPECT_EQ(player->PlaySound(SoundText(lit::kSoundSnap), 1), first);
    EXPECT_EQ(player->PlaySound(SoundText(lit::kSoundSnap), 1), second);
    EXPECT_FLOAT_EQ(second->get_volume(), 0.25f);
    EXPECT_EQ(player->pool->get_Count(), 2);
    // Both busy: a third object.
    te::AudioSource* third = player->PlaySound(SoundText(lit::kSoundSnap), 1);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(player->pool->get_Count(), 3);
}

TEST_F(SoundPlayers, ModeTwoLoopsAndKeepsItsEntryBusy)
{
    Clip(lit::kSoundZone, 0.1f);
    SoundPlayer* player = NewPlayer();
    te::AudioSource* looping = player->PlaySound(SoundText(lit::kSoundZone), 2);
    Tracked(player->poolParent);
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(Native(looping).Loop);
    Frames(10);
    EXPECT_TRUE(looping->get_isPlaying());
    EXPECT_TRUE(looping->get_gameObject()->get_activeSelf());
    EXPECT_NE(player->PlaySound(SoundText(lit::kSoundZone), 1), looping);
}

TEST_F(SoundPlayers, ClearingEmptiesThePoolAndTheNextSoundMakesANewParent)
{
    Clip(lit::kSoundMiss, 0.1f);
    SoundPlayer* player = NewPlayer();
    te::AudioSource* before = player->PlaySound(SoundText(lit::kSoundMiss), 1);
    te::GameObject* firstParent = Tracked(player->poolParent);
    player->ClearSounds();
    EXPECT_EQ(player->pool->get_Count(), 0);
    // Asked for in the frame of the clear: under a parent of its own, not the one going.
    te::AudioSource* after = player->PlaySound(SoundText(lit::kSoundMiss), 1);
    te::GameObject* secondParent = Tracked(player->poolParent);
    EXPECT_NE(secondParent, firstParent);
    EXPECT_EQ(after->get_transform()->get_parent(), secondParent->get_transform());
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(firstParent, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(before, nullptr));
    EXPECT_FALSE(te::Object::op_Equality(after, nullptr));
    EXPECT_EQ(player->pool->get_Count(), 1);
}

TEST_F(SoundPlayers, AMissingClipGivesNothingAndItsEntryIsReusedSilently)
{
    SoundPlayer* player = NewPlayer();
    EXPECT_EQ(player->PlaySound(SoundText("Sounds/Nowhere"), 1), nullptr);
    Tracked(player->poolParent);
    ASSERT_EQ(player->pool->get_Count(), 1);
    Game::SoundSource* entry = player->pool->get_Item(0);
    EXPECT_EQ(entry->get_gameObject()->GetComponent<te::AudioSource>(), nullptr);
    Frames(1);
    EXPECT_FALSE(entry->get_gameObject()->get_activeSelf());
    EXPECT_EQ(player->PlaySound(SoundText("Sounds/Nowhere"), 1), nullptr);
    EXPECT_EQ(player->pool->get_Count(), 1);
    EXPECT_TRUE(entry->get_gameObject()->get_activeSelf());
}
} // namespace
