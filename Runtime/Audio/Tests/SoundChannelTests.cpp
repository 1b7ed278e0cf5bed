#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
class SoundChannelTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        sample_audio::ToneClip toneClip;
        toneClip.name = "tone";
        toneClip.encoding = sample_audio::kWav;
        toneClip.frames = 48000;
        m_Handle = Sounds().GetHandle(WriteClipResource(toneClip, "tone.resource"), 0, kPlainSampleMode, 0, nullptr, false);
        ASSERT_TRUE(m_Handle.IsValid());
    }
    void TearDown() override
    {
        m_Handle.Release();
        SoundTest::TearDown();
    }
    // A channel instance of the sound that has no kit channel yet.
    SoundChannel Unbound(bool paused = false) { return SoundChannel::Create(m_Handle, paused); }
    // Binds `channel` to a fresh, paused kit channel of the sound.
    Channel* Bind(SoundChannel& channel)
    {
        Channel* kitChannel = nullptr;
        EXPECT_EQ(Sounds().PlayOnFreeChannel(*m_Handle.Get(), &kitChannel), AUDIOKIT_OK);
        m_Handle->m_Channels.push_back(channel->m_ChannelNode);
        channel->SetAudioKitChannel(kitChannel);
        return kitChannel;
    }

    SoundHandle m_Handle;
};

TEST_F(SoundChannelTest, BufferedParametersReachTheKitInOrderWhenBound)
{
    SoundChannel channel = Unbound();
    channel->SetSourceVolume(0.5f);
    channel->SetPitch(2.0f);
    EXPECT_EQ(channel->setMute(true), AUDIOKIT_OK);
    const AUDIOKIT_VECTOR position{1, 2, 3};
    EXPECT_EQ(channel->set3DAttributes(&position, nullptr), AUDIOKIT_OK);
    unsigned int high = 9, low = 9;
    EXPECT_EQ(channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, 0, 48000), AUDIOKIT_OK);
    channel->getDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 48000u);
    EXPECT_EQ(channel->GetParameterBuffer().dirty & SoundChannelInstance::kDirtyAny, SoundChannelInstance::kDirtyAny);
    EXPECT_TRUE(m_Calls.empty());

    Channel* kit = Bind(channel);
    EXPECT_EQ(CallsOn(kit),
              (std::vector<std::string>{"setMute", "setDelay", "set3DAttributes", "setVolume", "setFrequency", "setPaused"}));
    EXPECT_EQ(LastCall(kit, "set3DAttributes"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(LastCall(kit, "setVolume"), (std::vector<float>{0.5f, 0, 0}));
    EXPECT_EQ(LastCall(kit, "setFrequency"), (std::vector<float>{96000, 0, 0}));
    EXPECT_EQ(LastCall(kit, "setPaused"), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(channel->GetParameterBuffer().dirty, 0u);
    channel->getDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(low, 48000u);
}

TEST_F(SoundChannelTest, ImmediateSettersClampWhatTheKitGetsAndKeepWhatWasAsked)
{
    struct Case
    {
        const char* what;
        AUDIOKIT_RESULT (*set)(SoundChannelInstance&);
        const char* call;
        std::vector<float> sent;
        float kept;
        float SoundChannelInstance::ParameterBuffer::*field;
    };
    const Case cases[] = {
        {"spread above 360", [](SoundChannelInstance& c) { return c.set3DSpread(400); }, "set3DSpread", {360, 0, 0}, 400,
         &SoundChannelInstance::ParameterBuffer::spread},
        {"negative spread", [](SoundChannelInstance& c) { return c.set3DSpread(-5); }, "set3DSpread", {0, 0, 0}, -5,
         &SoundChannelInstance::ParameterBuffer::spread},
        {"pan level above 1", [](SoundChannelInstance& c) { return c.set3DPanLevel(1.5f); }, "set3DPanLevel", {1, 0, 0},
         1.5f, &SoundChannelInstance::ParameterBuffer::panlevel},
        {"min-max below 0", [](SoundChannelInstance& c) { return c.set3DMinMaxDistance(-1, -5); }, "set3DMinMaxDistance",
         {0, 0, 0}, -1, &SoundChannelInstance::ParameterBuffer::minDist},
        {"max below min", [](SoundChannelInstance& c) { return c.set3DMinMaxDistance(4, 2); }, "set3DMinMaxDistance",
         {4, 4, 0}, 2, &SoundChannelInstance::ParameterBuffer::maxDist},
    };
    for (const Case& c : cases)
    {
        SoundChannel channel = Unbound();
        Channel* kit = Bind(channel);
        LogCapture log;
        EXPECT_EQ(c.set(*channel.Get()), AUDIOKIT_OK) << c.what;
        EXPECT_EQ(LastCall(kit, c.call), c.sent) << c.what;
        EXPECT_EQ(channel->GetParameterBuffer().*c.field, c.kept) << c.what;
        EXPECT_EQ(log.Total(), 0u) << c.what;
        channel->Stop();
    }
    // A buffered value is sent as it was given: the kit refuses it, and says so.
    SoundChannel channel = Unbound();
    channel->set3DSpread(400);
    LogCapture log;
    Channel* kit = Bind(channel);
    EXPECT_EQ(LastCall(kit, "set3DSpread"), (std::vector<float>{400, 0, 0}));
    EXPECT_EQ(log.Count("Runtime/Audio/sound/SoundChannel("), 1);
    EXPECT_EQ(log.Count("Error executing channel->set3DSpread(spread) ("), 1);
    EXPECT_EQ(channel->GetParameterBuffer().dirty, 0u);
}

TEST_F(SoundChannelTest, OneShotScaleOnlyCountsForOneShots)
{
    struct Case
    {
        bool oneShot;
        float volume;
    };
    for (const Case& c : {Case{true, 0.25f}, Case{false, 0.5f}})
    {
        SoundChannel channel = Unbound();
        Channel* kit = Bind(channel);
        channel->SetSourceVolume(0.5f);
        channel->SetOneShotVolumeScale(0.5f);
        channel->SetOneShot(c.oneShot);
        channel->UpdateVolume();
        EXPECT_EQ(LastCall(kit, "setVolume"), (std::vector<float>{c.volume, 0, 0})) << c.oneShot;
        channel->Stop();
    }
}

TEST_F(SoundChannelTest, TwoVoicesMixToTheSumOfTheirVolumesTimesTheSound)
{
    // A one-shot at 0.5 x 0.5, and a plain voice at 0.5 whose one-shot scale does not count.
    SoundChannel oneShot = m_Handle.CreateChannel(true);
    SoundChannel plain = m_Handle.CreateChannel(true);
    ASSERT_TRUE(oneShot.IsValid() && plain.IsValid());
    for (SoundChannel* channel : {&oneShot, &plain})
    {
        (*channel)->SetSourceVolume(0.5f);
        (*channel)->SetOneShotVolumeScale(0.5f);
    }
    oneShot->SetOneShot(true);
    for (SoundChannel* channel : {&oneShot, &plain})
    {
        (*channel)->UpdateVolume();
        (*channel)->SetPaused(false);
        (*channel)->UpdatePauseState();
    }
    // 50 ms hold two whole DSP blocks of 1024 frames.
    Frame(0.05);
    const std::vector<float> output = ReadOutput();
    ASSERT_EQ(output.size(), 2u * 2048u);
    // A stereo 2D source at pan 0 keeps both sides, times each voice's volume; the 16-bit tone is
    // sin(2 pi 440 (c + 1) n / 48000) / 2 rounded to 1/32767, read back over 32768.
    const std::vector<float> tone = sample_audio::ToneSamples(2, 48000, 2048);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        const float stored = float(std::lround(tone[i] * 32767.0f)) / 32768.0f;
        ASSERT_NEAR(output[i], 0.25f * stored + 0.5f * stored, 1e-6f) << i;
    }
}

TEST_F(SoundChannelTest, EveryCopyIsNullOnceTheKitEndsTheChannel)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "short";
    toneClip.encoding = sample_audio::kWav;
    toneClip.frames = 480;
    SoundHandle shortSound =
        Sounds().GetHandle(WriteClipResource(toneClip, "short.resource"), 0, kPlainSampleMode, 0, nullptr, false);
    SoundChannel channel = shortSound.CreateChannel(false);
    SoundChannel copy = channel;
    SoundChannel another;
    another = copy;
    ASSERT_TRUE(channel.IsValid());
    // 480 frames at 48000 Hz end within the first DSP block of 1024 frames, mixed once 25 ms have
    // passed.
    Frame(0.025);
    Frame();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(another.IsValid());
    EXPECT_EQ(channel.operator->(), nullptr);
    EXPECT_TRUE(shortSound->m_Channels.empty());
}

TEST_F(SoundChannelTest, TheEndCallbackOnlyTrustsItsOwnUserData)
{
    SoundChannel channel = Unbound();
    Channel* kit = Bind(channel);
    // A callback of another kind, and user data of another owner, are left alone.
    EXPECT_EQ(SoundChannelInstance::AudioKitChannelCallback(kit, AUDIOKIT_CHANNEL_CALLBACKTYPE(1), nullptr, nullptr),
              AUDIOKIT_OK);
    EXPECT_TRUE(channel.IsValid());
    SoundUserData foreign = SoundUserDataGeneric<SoundHandle::Instance>::Make(m_Handle.Get());
    void* own = nullptr;
    kit->getUserData(&own);
    kit->setUserData(&foreign);
    EXPECT_EQ(SoundChannelInstance::AudioKitChannelCallback(kit, AUDIOKIT_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr),
              AUDIOKIT_OK);
    EXPECT_TRUE(channel.IsValid());
    kit->setUserData(own);
    channel->Stop();
    EXPECT_FALSE(channel.IsValid());

    // The tags are the CRC-32 of the signature texts.
    EXPECT_EQ(std::strlen(SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString()), 87u);
    EXPECT_EQ(std::strlen(SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString()), 88u);
    EXPECT_EQ(SoundUserDataGeneric<SoundChannelInstance>::GetTag(),
              Crc32OfString("static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]"));
    EXPECT_NE(SoundUserDataGeneric<SoundChannelInstance>::GetTag(), SoundUserDataGeneric<SoundHandle::Instance>::GetTag());
}

TEST_F(SoundChannelTest, APositionTheStreamCannotTakeYetIsRetriedEachUpdate)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "music";
    toneClip.frames = 48000;
    SoundHandle stream = Sounds().GetHandle(WriteClipResource(toneClip, "music.resource"), 0,
                                            AUDIOKIT_SOFTWARE | AUDIOKIT_2D | AUDIOKIT_CREATESTREAM, 0, nullptr, false);
    SoundChannel channel = stream.CreateChannel(false);
    ASSERT_NE(channel->GetAudioKitChannel(), nullptr);
    Channel* kit = channel->GetAudioKitChannel();
    // The kit takes one seek per mix: the second answers 54, and the call says so.
    EXPECT_EQ(channel->SetPositionPCM(100), AUDIOKIT_OK);
    LogCapture log;
    EXPECT_EQ(channel->SetPositionPCM(200), AUDIOKIT_ERR_NOTREADY);
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_NE(channel->GetParameterBuffer().dirty & SoundChannelInstance::kDirtyPositionPCM, 0u);
    const size_t before = m_Calls.size();
    Frame(0.03);
    // The mix took the first seek; this update's retry got the second one in.
    EXPECT_EQ(channel->GetParameterBuffer().dirty & SoundChannelInstance::kDirtyPositionPCM, 0u);
    EXPECT_EQ(LastCall(kit, "setPosition"), (std::vector<float>{200, float(AUDIOKIT_TIMEUNIT_PCM), 0}));
    EXPECT_GT(m_Calls.size(), before);
    // Other failures are logged with the kit's answer.
    EXPECT_EQ(channel->SetPositionPCM(10000000), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(log.Count("Error executing result ("), 1);
}

TEST_F(SoundChannelTest, CallsOffTheMainThreadAreRefusedAndLogged)
{
    SoundChannel channel = Unbound();
    SoundChannelInstance* instance = channel.Get();
    LogCapture log;
    AUDIOKIT_RESULT result = AUDIOKIT_OK;
    SoundChannelInstance* reached = instance;
    std::thread([&] {
        result = instance->setMute(true);
        reached = channel.operator->();
    }).join();
    EXPECT_EQ(result, AUDIOKIT_ERR_INTERNAL);
    EXPECT_EQ(reached, nullptr);
    EXPECT_EQ(log.Count("Function AUDIOKIT_RESULT SoundChannelInstance::setMute(bool) may only be called from main thread!"), 1);
    EXPECT_EQ(log.Count("Function SoundChannelInstance *SoundChannel::operator->() const may only be called from main thread!"), 1);
    EXPECT_FALSE(instance->GetParameterBuffer().mute);
    EXPECT_EQ(instance->GetParameterBuffer().dirty, 0u);
    m_Handle->m_Channels.push_back(instance->m_ChannelNode);
}
} // namespace
