#include <cstring>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Objects/GameManager.h"

using namespace audio_tests;

TEST(AudioModule, IsPublishedAtStartUpAndGoneAfterShutDown)
{
    RegisterAudioModule();
    RegisterAudioModule();
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    EXPECT_TRUE(callbacks.initialize.IsRegistered(&CreateAudioModule));
    EXPECT_TRUE(callbacks.shutdown.IsRegistered(&DestroyAudioModule));

    CreateAudioModule();
    IAudio* audio = GetAudioModule();
    ASSERT_NE(audio, nullptr);
    // Without a manager: nothing to select, no id kept; the other operations do nothing.
    ASSERT_EQ(GetGlobalManagerSlot(kAudioManager), nullptr);
    const uint8_t id[16] = {1, 2, 3};
    EXPECT_FALSE(audio->SelectOutputDriver(nullptr));
    EXPECT_EQ(audio->SetOutputDeviceId(id), nullptr);
    audio->SetPause(true);
    audio->Update();
    audio->FixedUpdate();
    audio->ShutdownVideoTextures();
    audio->UpdateVideoTextures();
    audio->ReleaseAudioCustomFilter(nullptr);
    EXPECT_EQ(audio->GetAudioCustomFilterDSP(nullptr), nullptr);
    DestroyAudioModule();
    EXPECT_EQ(GetAudioModule(), nullptr);
}

class AudioModuleWithManager : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        CreateAudioModule();
    }
    void TearDown() override
    {
        DestroyAudioModule();
        AudioManagerTest::TearDown();
    }
};

TEST_F(AudioModuleWithManager, ForwardsToTheManagerAndTheKit)
{
    Load();
    IAudio& audio = *GetAudioModule();
    const uint8_t id[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    const uint8_t* kept = audio.SetOutputDeviceId(id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept, id, 16), 0);
    EXPECT_EQ(kept, audio.SetOutputDeviceId(nullptr));
    EXPECT_EQ(kept[0], 0);
    EXPECT_TRUE(audio.SelectOutputDriver(nullptr));
    EXPECT_FALSE(audio.SelectOutputDriver(id)); // no driver carries that id

    audio.SetPause(true);
    EXPECT_TRUE(Manager().IsPaused(true));
    audio.SetPause(false);
    audio.SetListenerPause(true);
    EXPECT_TRUE(Manager().IsPaused(false));
    EXPECT_FALSE(Manager().IsPaused(true));

    m_Seconds = 0.25;
    audio.Update();
    EXPECT_EQ(Manager().GetDSPClock(), WholeBlocks(12000));

    audiokit::DSP* unit = nullptr;
    ASSERT_EQ(Manager().GetAudioKitSystem()->createDSPByType(audiokit::AUDIOKIT_DSP_TYPE_ECHO, &unit),
              audiokit::AUDIOKIT_OK);
    audio.SetDSPBypass(unit, true);
    bool bypass = false;
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    unit->release();

    Manager().m_Volume = 0.5f;
    audio.ReapplyAudioSettings(0);
    float volume = 0.0f;
    Manager().GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
}
