#include <cmath>
#include <cstring>
#include <limits>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

using namespace audio_tests;

namespace
{
// The stored form field by field: three floats, five ints, the string, the bool, each padded to 4.
struct StoredManager
{
    float volume = 1.0f, rolloff = 1.0f, doppler = 1.0f;
    int32_t speakerMode = 2, sampleRate = 0, dspBufferSize = 0, virtualVoices = 512, realVoices = 32;
    std::string spatializer;
    uint8_t disable = 0;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        auto put = [&bytes](const void* data, size_t size)
        {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        };
        for (float f : {volume, rolloff, doppler})
            put(&f, 4);
        for (int32_t i : {speakerMode, sampleRate, dspBufferSize, virtualVoices, realVoices})
            put(&i, 4);
        const uint32_t length = uint32_t(spatializer.size());
        put(&length, 4);
        put(spatializer.data(), spatializer.size());
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
        put(&disable, 1);
        bytes.resize(bytes.size() + 3, 0);
        return bytes;
    }
};

audiokit::ChannelGroup* ChildGroup(audiokit::ChannelGroup* group, int index)
{
    audiokit::ChannelGroup* child = nullptr;
    return group->getGroup(index, &child) == audiokit::AUDIOKIT_OK ? child : nullptr;
}

std::string GroupName(audiokit::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof name);
    return name;
}
} // namespace

TEST_F(AudioManagerTest, StoredFormIsWrittenByteForByteAndReadBack)
{
    EXPECT_EQ(WriteStoredForm(Manager()), StoredManager().Bytes());

    StoredManager stored;
    stored.volume = 0.5f;
    stored.rolloff = 2.0f;
    stored.doppler = 0.25f;
    stored.speakerMode = 1;
    stored.sampleRate = 22050;
    stored.dspBufferSize = 256;
    stored.virtualVoices = 100;
    stored.realVoices = 12;
    stored.spatializer = "Spat";
    stored.disable = 1;
    EXPECT_EQ(LoadStoredForm(Manager(), stored.Bytes()), stored.Bytes().size());
    EXPECT_EQ(WriteStoredForm(Manager()), stored.Bytes());
    EXPECT_EQ(Manager().m_SpatializerPlugin, "Spat");
    EXPECT_TRUE(Manager().m_DisableAudio);
}

TEST_F(AudioManagerTest, LoadingClampsEveryNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        StoredManager stored;
        StoredManager expected;
    };
    auto with = [](auto change)
    {
        StoredManager stored;
        change(stored);
        return stored;
    };
    const Case cases[] = {
        {"virtual voices 5000", with([](StoredManager& s) { s.virtualVoices = 5000; }),
         with([](StoredManager& s) { s.virtualVoices = 4095; })},
        {"no real voices", with([](StoredManager& s) { s.realVoices = 0; }),
         with([](StoredManager& s) { s.realVoices = 1; })},
        {"a negative rate", with([](StoredManager& s) { s.sampleRate = -44100; }),
         with([](StoredManager& s) { s.sampleRate = 0; })},
        {"a rate above 96 kHz", with([](StoredManager& s) { s.sampleRate = 192000; }),
         with([](StoredManager& s) { s.sampleRate = 96000; })},
        {"speaker modes", with([](StoredManager& s) { s.speakerMode = 9; }),
         with([](StoredManager& s) { s.speakerMode = 7; })},
        {"speaker mode 0", with([](StoredManager& s) { s.speakerMode = 0; }),
         with([](StoredManager& s) { s.speakerMode = 1; })},
        {"a long buffer", with([](StoredManager& s) { s.dspBufferSize = 100000; }),
         with([](StoredManager& s) { s.dspBufferSize = 8192; })},
        {"loud, NaN and negative scales",
         with([&](StoredManager& s) { s.volume = 3.0f, s.rolloff = nan, s.doppler = -1.0f; }),
         with([](StoredManager& s) { s.volume = 1.0f, s.rolloff = 0.0f, s.doppler = 0.0f; })},
        {"large scales", with([](StoredManager& s) { s.rolloff = 11.0f, s.doppler = 1e9f; }),
         with([](StoredManager& s) { s.rolloff = 10.0f, s.doppler = 10.0f; })},
    };
    for (const Case& c : cases)
    {
        LoadStoredForm(Manager(), c.stored.Bytes());
        EXPECT_EQ(WriteStoredForm(Manager()), c.expected.Bytes()) << c.what;
    }
}

TEST_F(AudioManagerTest, DisabledAudioMakesNoSystemAndEveryOperationIsANoOp)
{
    Manager().m_DisableAudio = true;
    Load();
    EXPECT_EQ(Manager().GetAudioKitSystem(), nullptr);
    EXPECT_EQ(Manager().GetDSPClock(), 0u);
    Manager().SetPause(true);
    Manager().Update();
    Manager().FixedUpdate();
    EXPECT_EQ(Manager().GetPauseStartDSPClock(), 0u);
    EXPECT_TRUE(Manager().IsPaused(true));
}

TEST_F(AudioManagerTest, StartUpBuildsTheGroupTreeUnderTheMasterAndAppliesTheSettings)
{
    Manager().m_Volume = 0.25f;
    Manager().m_DopplerFactor = 2.0f;
    Manager().m_RolloffScale = 3.0f;
    Load();
    audiokit::System* system = Manager().GetAudioKitSystem();
    ASSERT_NE(system, nullptr);
    audiokit::ChannelGroup* master = Manager().GetChannelGroup_AudioKitMaster();
    audiokit::ChannelGroup* fx = ChildGroup(master, 0);
    audiokit::ChannelGroup* noFx = ChildGroup(master, 1);
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(noFx, nullptr);
    EXPECT_EQ(fx, Manager().GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(noFx, Manager().GetChannelGroup_NoFX_IgnoreVolume());
    EXPECT_EQ(ChildGroup(fx, 0), Manager().GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(ChildGroup(noFx, 0), Manager().GetChannelGroup_NoFX_UseVolume());
    EXPECT_EQ(GroupName(fx), "FX_IgnoreVol");
    EXPECT_EQ(GroupName(ChildGroup(noFx, 0)), "NoFX_UseVol");

    float volume = 0.0f;
    Manager().GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    Manager().GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
    float doppler = 0, distance = 0, rolloff = 0;
    system->get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(doppler, 2.0f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 3.0f);

    // The clock unit heads the master's chain.
    audiokit::DSP* head = nullptr;
    master->getDSPHead(&head);
    EXPECT_EQ(head, Manager().GetMasterDSP());
    audiokit::AUDIOKIT_IPHONE_EXTRADRIVERDATA session;
    system->getSessionData(&session);
    EXPECT_EQ(session.sessionCategory, 1);
    EXPECT_TRUE(session.forceMixWithOthers);
}

TEST_F(AudioManagerTest, ASpeakerModeAboveTheDriversIsLoweredExceptSevenWhichFallsBackToStereo)
{
    struct Case
    {
        int requested;
        int active;
        int warnings;
    };
    for (const Case& c : {Case{5, 2, 0}, Case{7, 7, 1}, Case{1, 1, 0}})
    {
        LogCapture log;
        Manager().m_DefaultSpeakerMode = c.requested;
        Manager().AwakeAfterLoad(0);
        EXPECT_EQ(Manager().GetActiveConfiguration().speakerMode, c.active) << c.requested;
        EXPECT_EQ(log.Count("Falling back to stereo."), c.warnings) << c.requested;
        audiokit::AUDIOKIT_SPEAKERMODE mode{};
        Manager().GetAudioKitSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(int(mode), c.requested == 7 ? 2 : c.active) << c.requested;
    }
}

TEST_F(AudioManagerTest, ARateTheKitRefusesFallsBackToTheKitsOwnRate)
{
    for (auto [requested, expected] : {std::pair{0, 48000}, std::pair{4000, 48000}, std::pair{22050, 22050}})
    {
        Manager().m_SampleRate = requested;
        Manager().AwakeAfterLoad(0);
        int rate = 0;
        Manager().GetAudioKitSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(rate, expected) << requested;
        EXPECT_EQ(GetAudioDSPClock().sampleRate.load(), uint32_t(expected));
    }
}

TEST_F(AudioManagerTest, OnlyAChangedConfigurationResetsTheKit)
{
    Load();
    int marker = 0;
    Manager().GetChannelGroup_FX_UseVolume()->setUserData(&marker);
    auto markerKept = [&]
    {
        void* data = nullptr;
        Manager().GetChannelGroup_FX_UseVolume()->getUserData(&data);
        return data == &marker;
    };

    Manager().m_Volume = 0.5f;
    Manager().AwakeAfterLoad(0);
    EXPECT_TRUE(markerKept());
    float volume = 0.0f;
    Manager().GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);

    Manager().m_RealVoiceCount = 8;
    Manager().AwakeAfterLoad(0);
    EXPECT_FALSE(markerKept());
    int channels = 0;
    Manager().GetAudioKitSystem()->getSoftwareChannels(&channels);
    EXPECT_EQ(channels, 8);
    Manager().GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
}

TEST_F(AudioManagerTest, PausesRecordTheirStartOnceAndAddTheSpanOnce)
{
    Load();
    m_Seconds = 1.0;
    Manager().Update();
    ASSERT_EQ(Manager().GetDSPClock(), WholeBlocks(48000));

    Manager().SetPause(true);
    Manager().SetPause(true);
    Manager().SetListenerPause(true);
    EXPECT_EQ(Manager().GetPauseStartDSPClock(), WholeBlocks(48000));
    m_Seconds = 1.5;
    Manager().Update();
    Manager().SetPause(true);
    EXPECT_EQ(Manager().GetPauseStartDSPClock(), WholeBlocks(48000));
    EXPECT_TRUE(Manager().IsPaused(true));

    Manager().SetPause(false);
    EXPECT_EQ(Manager().GetPausedDSPTicks(), 0u); // the listener pause still holds
    EXPECT_TRUE(Manager().IsPaused(false));
    EXPECT_FALSE(Manager().IsPaused(true));
    Manager().SetListenerPause(false);
    EXPECT_EQ(Manager().GetPausedDSPTicks(), WholeBlocks(72000) - WholeBlocks(48000));
    EXPECT_EQ(Manager().GetPauseStartDSPClock(), 0u);
    EXPECT_EQ(GetAudioDSPClock().flags.load(), uint32_t(kAudioDSPClockUpdated | kAudioDSPClockPlayerPaused));
    Manager().Update();
    EXPECT_EQ(GetAudioDSPClock().flags.load(), uint32_t(kAudioDSPClockUpdated));
}

TEST(AudioScheduling, StartClocksCountFromTheClockOrFromThePausedSpan)
{
    struct Case
    {
        double time;
        uint64_t expected;
    };
    const uint64_t paused = 1000, now = 500000;
    for (const Case& c : {Case{-0.5, now + 24000}, Case{2.0, 96000 + paused}, Case{0.0, now},
                          Case{1.0 / 3.0, 16000 + paused}})
        EXPECT_EQ(AudioManager::ScheduledStartClock(c.time, 48000, paused, now), c.expected) << c.time;
}

TEST_F(AudioManagerTest, AFailedDeviceChangeResetsAtTheNextUpdate)
{
    Load();
    int marker = 0;
    Manager().GetChannelGroup_FX_UseVolume()->setUserData(&marker);
    Manager().OnOutputDeviceListChanged(true);
    EXPECT_TRUE(Manager().IsConfigurationChanged());
    EXPECT_TRUE(Manager().IsResetRequested());
    Manager().Update();
    EXPECT_FALSE(Manager().IsResetRequested());
    EXPECT_FALSE(Manager().IsConfigurationChanged());
    void* data = nullptr;
    Manager().GetChannelGroup_FX_UseVolume()->getUserData(&data);
    EXPECT_EQ(data, nullptr);
}

TEST_F(AudioManagerTest, TheKitsDeviceListChangeSelectsTheDefaultDriverAndNotifies)
{
    UseNoSoundOutput();
    Load();
    ASSERT_NE(Manager().GetAudioKitSystem(), nullptr);
    // The host offering its file is a new device.
    audiokit::SetHostOutput({::testing::TempDir() + "audio-device.wav", [this] { return m_Seconds; }});
    Manager().GetAudioKitSystem()->update();
    EXPECT_TRUE(Manager().IsConfigurationChanged());
    EXPECT_FALSE(Manager().IsResetRequested());
    Manager().Update();
    EXPECT_FALSE(Manager().IsConfigurationChanged());
}

TEST_F(AudioManagerTest, TheClockUnitAdvancesTheClockByExactlyTheMixedFrames)
{
    Load();
    const uint64_t start = GetAudioDSPClock().ticks.load();
    EXPECT_EQ(start, 0u);
    m_Seconds = 0.5;
    Manager().Update();
    EXPECT_EQ(GetAudioDSPClock().ticks.load(), start + WholeBlocks(24000));
    EXPECT_EQ(GetAudioDSPClock().ticks.load(), Manager().GetDSPClock());
    m_Seconds = 0.75;
    Manager().Update();
    EXPECT_EQ(GetAudioDSPClock().ticks.load(), Manager().GetDSPClock());
}

TEST_F(AudioManagerTest, ADeviceListChangeWithoutDriversChangesNothing)
{
    Load();
    // The file output stays in use, but the list no longer shows it.
    audiokit::ClearHostOutput();
    Manager().GetAudioKitSystem()->update();
    EXPECT_FALSE(Manager().IsConfigurationChanged());
    EXPECT_FALSE(Manager().IsResetRequested());
}
