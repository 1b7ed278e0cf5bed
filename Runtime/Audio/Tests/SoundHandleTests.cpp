#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
class SoundHandleTest : public SoundTest
{
protected:
    StreamedResource Tone(const std::string& name, int frames = 4800, int frequency = 48000, int encoding = sample_audio::kWav)
    {
        sample_audio::ToneClip toneClip;
        toneClip.name = name;
        toneClip.encoding = encoding;
        toneClip.frames = frames;
        toneClip.frequency = frequency;
        return WriteClipResource(toneClip, name + ".resource");
    }
};

TEST_F(SoundHandleTest, InstancesAreSharedOnlyWhenShareableAndAskedForTheSame)
{
    const StreamedResource tone = Tone("tone");
    SoundHandle first = Sounds().GetHandle(tone, 0, kPlainSampleMode, SoundHandle::kShareable, nullptr, false);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first->GetLoadState(), SoundHandle::kLoadStateReady);
    StreamedResource elsewhere = tone;
    elsewhere.m_Offset = 0;
    elsewhere.m_Size = tone.m_Size - 2;
    struct Case
    {
        const char* what;
        StreamedResource resource;
        int subSound;
        AUDIOKIT_MODE mode;
        uint32_t flags;
        bool unique;
        bool shared;
    };
    const Case cases[] = {
        {"the same request", tone, 0, kPlainSampleMode, SoundHandle::kShareable, false, true},
        {"the same without bit 0 still finds the shareable one", tone, 0, kPlainSampleMode, 0, false, true},
        {"unique", tone, 0, kPlainSampleMode, SoundHandle::kShareable, true, false},
        {"another range", elsewhere, 0, kPlainSampleMode, SoundHandle::kShareable, false, false},
        {"another sub-sound", tone, 1, kPlainSampleMode, SoundHandle::kShareable, false, false},
        {"another mode", tone, 0, kPlainSampleMode | AUDIOKIT_ACCURATETIME, SoundHandle::kShareable, false, false},
    };
    for (const Case& c : cases)
    {
        SoundHandle handle = Sounds().GetHandle(c.resource, c.subSound, c.mode, c.flags, nullptr, c.unique);
        ASSERT_TRUE(handle.IsValid()) << c.what;
        EXPECT_EQ(handle.Get() == first.Get(), c.shared) << c.what;
    }
    // Instances made without bit 0 are never handed out again.
    SoundHandle own = Sounds().GetHandle(tone, 2, kPlainSampleMode, 0, nullptr, false);
    SoundHandle again = Sounds().GetHandle(tone, 2, kPlainSampleMode, 0, nullptr, false);
    EXPECT_NE(own.Get(), again.Get());
}

TEST_F(SoundHandleTest, TheLastHandleOfAReadySoundDisposesItAndTheNextUpdateDestroysIt)
{
    SoundHandle handle = Sounds().GetHandle(Tone("tone"), 0, kPlainSampleMode, 0, nullptr, false);
    SoundHandle copy = handle;
    SoundHandle::Instance* instance = handle.Get();
    handle.Release();
    EXPECT_FALSE(instance->m_Disposed);
    copy = SoundHandle();
    EXPECT_TRUE(instance->m_Disposed);
    EXPECT_EQ(Sounds().m_Disposed.front(), instance);
    Frame();
    EXPECT_TRUE(Sounds().m_Disposed.empty());
    EXPECT_TRUE(Sounds().m_Live.empty());

    // A sound still loading is kept: it goes live when its load ends.
    SoundHandle loading =
        Sounds().GetHandle(Tone("other"), 0, kPlainSampleMode | AUDIOKIT_NONBLOCKING, 0, nullptr, false);
    instance = loading.Get();
    EXPECT_EQ(instance->GetLoadState(), SoundHandle::kLoadStateOpeningFile);
    loading.Release();
    EXPECT_FALSE(instance->m_Disposed);
    Frame();
    EXPECT_EQ(Sounds().m_Live.front(), instance);
    EXPECT_EQ(instance->GetLoadState(), SoundHandle::kLoadStateReady);
}

TEST_F(SoundHandleTest, ChannelsAskedForWhileLoadingStartInRequestOrder)
{
    SoundHandle handle =
        Sounds().GetHandle(Tone("tone"), 0, kPlainSampleMode | AUDIOKIT_NONBLOCKING, 0, nullptr, false);
    SoundChannel first = handle.CreateChannel(false);
    SoundChannel second = handle.CreateChannel(true);
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_EQ(first->GetAudioKitChannel(), nullptr);
    first->setMute(true);
    Frame();
    Channel* firstKit = first->GetAudioKitChannel();
    Channel* secondKit = second->GetAudioKitChannel();
    ASSERT_NE(firstKit, nullptr);
    ASSERT_NE(secondKit, nullptr);
    EXPECT_TRUE(handle->m_PendingStart.empty());
    // The first binding's calls come before any of the second's.
    size_t lastOfFirst = 0, firstOfSecond = m_Calls.size();
    for (size_t i = 0; i < m_Calls.size(); ++i)
    {
        if (m_Calls[i].channel == firstKit) lastOfFirst = i;
        if (m_Calls[i].channel == secondKit && firstOfSecond == m_Calls.size()) firstOfSecond = i;
    }
    EXPECT_LT(lastOfFirst, firstOfSecond);
    bool paused = false, muted = false;
    secondKit->getPaused(&paused);
    firstKit->getMute(&muted);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(muted);
    firstKit->getPaused(&paused);
    EXPECT_FALSE(paused);
}

TEST_F(SoundHandleTest, ASoundWhoseWaitingChannelsWereAllStoppedIsDisposed)
{
    SoundHandle handle =
        Sounds().GetHandle(Tone("tone"), 0, kPlainSampleMode | AUDIOKIT_NONBLOCKING, 0, nullptr, false);
    SoundChannel first = handle.CreateChannel(false);
    SoundChannel copy = first;
    SoundChannel second = handle.CreateChannel(false);
    first->Stop();
    second->Stop();
    EXPECT_TRUE(first->IsStopped());
    Frame();
    // Never started, and gone with their sound.
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(first.IsValid() || copy.IsValid() || second.IsValid());
    EXPECT_TRUE(Sounds().m_Disposed.empty());
}

TEST_F(SoundHandleTest, AStreamPlayedTwiceChainsASecondInstance)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "music";
    toneClip.frames = 48000;
    toneClip.loadType = SampleClip::kStreaming;
    AudioClip* clip = NewClip(toneClip);
    ASSERT_EQ(clip->GetInstanceFlags(), uint32_t(SoundHandle::kInstancePerChannel));
    SoundChannel first = clip->CreateChannel(false, 0);
    SoundHandle::Instance* firstSound = clip->m_Sound.Get();
    SoundChannel second = clip->CreateChannel(false, 0);
    SoundHandle::Instance* secondSound = clip->m_Sound.Get();
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_NE(firstSound, secondSound);
    EXPECT_EQ(first->GetSoundHandle().Get(), firstSound);
    EXPECT_EQ(second->GetSoundHandle().Get(), secondSound);
    EXPECT_EQ(firstSound->m_StreamNext, secondSound);
    EXPECT_EQ(secondSound->m_StreamNext, firstSound);
    EXPECT_NE(first->GetAudioKitChannel(), second->GetAudioKitChannel());
    Frame(0.05);
    bool playing = false;
    first->isPlaying(&playing);
    EXPECT_TRUE(playing);

    // Unloading either disposes the whole chain.
    Sounds().DynamicUnload(secondSound);
    EXPECT_TRUE(firstSound->m_Disposed && secondSound->m_Disposed);
    EXPECT_FALSE(first.IsValid() || second.IsValid());
    Frame();
    EXPECT_TRUE(Sounds().m_Disposed.empty());
    EXPECT_FALSE(clip->m_Sound.IsValid());
}

TEST_F(SoundHandleTest, FormatSevenSkipsTheEncoderDelayInItsLoop)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "delayed";
    toneClip.encoding = sample_audio::kWav;
    toneClip.frequency = 44100;
    toneClip.frames = 50000;
    toneClip.preload = false;
    AudioClip* clip = NewClip(toneClip);
    clip->m_CompressionFormat = 7;
    clip->m_Length = 1.0f;
    ASSERT_TRUE(clip->LoadDataOnDemand());
    ASSERT_TRUE(clip->m_Sound.IsValid());
    unsigned int start = 0, end = 0;
    clip->m_Sound->m_Sound->getLoopPoints(&start, AUDIOKIT_TIMEUNIT_PCM, &end, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 46212u);
}

// A sound disposed while loading is released once its load ends, whichever way it ends.
TEST_F(SoundHandleTest, ASoundDisposedWhileLoadingIsReleasedWhenItsLoadEnds)
{
    const StreamedResource good = Tone("tone");
    WriteResource("bad.resource", std::vector<uint8_t>(64, 7));
    for (const StreamedResource& resource : {good, StreamedResource{"bad.resource", 0, 64}})
    {
        SoundHandle handle =
            Sounds().GetHandle(resource, 0, kPlainSampleMode | AUDIOKIT_NONBLOCKING, 0, nullptr, false);
        SoundHandle::Instance* instance = handle.Get();
        ASSERT_NE(instance, nullptr);
        instance->Dispose();
        EXPECT_FALSE(handle.IsValid());
        Sounds().Update();
        // The kit has not opened it yet: it waits.
        EXPECT_EQ(Sounds().m_Disposed.front(), instance);
        LogCapture log;
        Sounds().FlushDisposedSounds();
        EXPECT_TRUE(Sounds().m_Disposed.empty()) << resource.m_Source;
        EXPECT_TRUE(Sounds().m_Loading.empty());
    }
}

TEST_F(SoundHandleTest, AChannelTheKitDeferredIsRetriedUntilItStarts)
{
    const StreamedResource tone = Tone("tone");
    // A kit sound still opening, taken over as a ready instance: the kit answers 54 to a play.
    Sound* opening = nullptr;
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.length = unsigned(tone.m_Size);
    ASSERT_EQ(Kit().createSound(tone.m_Source.c_str(), kPlainSampleMode | AUDIOKIT_NONBLOCKING, &info, &opening), AUDIOKIT_OK);
    SoundHandle::Instance* instance = NewObjectWithLabel<SoundHandle::Instance>(kMemAudio);
    instance->m_FSB = opening;
    SoundHandle handle = Sounds().GetHandleFromAudioKitSound(instance, 0, nullptr);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(handle->m_Sound, opening);
    // The same kit sound again is the same instance.
    SoundHandle::Instance* twin = NewObjectWithLabel<SoundHandle::Instance>(kMemAudio);
    twin->m_Sound = opening;
    EXPECT_EQ(Sounds().GetHandleFromAudioKitSound(twin, 0, nullptr).Get(), instance);
    twin->m_Sound = nullptr;
    DeleteObjectWithLabel(twin, kMemAudio);

    LogCapture log;
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(log.Count("Streaming system overload -- deferring playback. AudioKit Error: "), 1);
    EXPECT_EQ(channel->GetAudioKitChannel(), nullptr);
    Frame();
    EXPECT_NE(channel->GetAudioKitChannel(), nullptr);
    EXPECT_TRUE(handle->m_PendingStart.empty());
    EXPECT_EQ(log.Total(), 1u);
}

TEST_F(SoundHandleTest, SoundsMadeAroundKitCallsAreReadyAtOnce)
{
    const StreamedResource tone = Tone("tone", 9600);
    SoundHandle handle;
    ASSERT_EQ(Sounds().CreateSoundInternal(tone.m_Source.c_str(), kPlainSampleMode, nullptr, handle, 0, nullptr),
              AUDIOKIT_OK);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_FLOAT_EQ(handle->GetLengthMS(), 200.0f);
    // The kit sound carries the instance's tagged record.
    void* userData = nullptr;
    handle->m_Sound->getUserData(&userData);
    EXPECT_EQ(SoundUserDataGeneric<SoundHandle::Instance>::OwnerOf(userData), handle.Get());
    EXPECT_EQ(SoundUserDataGeneric<SoundChannelInstance>::OwnerOf(userData), nullptr);

    LogCapture log;
    EXPECT_EQ(Sounds().CreateSoundInternal("absent.resource", kPlainSampleMode, nullptr, handle, 0, nullptr),
              AUDIOKIT_ERR_FILE_NOTFOUND);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(log.Count("Error: Cannot create AudioKit::Sound instance for resource absent.resource, ("), 1);
}

TEST_F(SoundHandleTest, APlayOfADisposedSoundIsRefused)
{
    SoundHandle handle = Sounds().GetHandle(Tone("tone"), 0, kPlainSampleMode, 0, nullptr, false);
    SoundHandle::Instance* instance = handle.Get();
    SoundHandle keep = handle;
    Sounds().DisposeSound(instance);
    LogCapture log;
    EXPECT_FALSE(handle.CreateChannel(false).IsValid());
    EXPECT_EQ(log.Count("Error: Trying to play disposed sound!"), 1);
}
} // namespace

namespace
{
TEST_F(SoundHandleTest, OnlyHandlesOfALivingSoundBelongToTheMainThread)
{
    SoundHandle live = Sounds().GetHandle(Tone("tone"), 0, kPlainSampleMode, 0, nullptr, false);
    LogCapture log;
    std::thread([&] {
        SoundHandle empty;
        SoundHandle held = live;
    }).join();
    EXPECT_EQ(log.Count("Function SoundHandle::~SoundHandle() may only be called from main thread!"), 1);
    EXPECT_EQ(log.Total(), 1u);
    EXPECT_EQ(live->GetReferenceCount(), 2);
}
} // namespace
