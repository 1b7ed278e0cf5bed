#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
const char* const kTrackerWarning = "At present background loading of tracked music files is not supported";

TEST(AudioClipSoundMode, FollowsTheClipsSettings)
{
    struct Case
    {
        const char* what;
        int channels;
        float length;
        int loadType;
        int compressionFormat;
        bool tracker;
        bool background;
        AUDIOKIT_MODE mode;
        uint32_t instanceFlags;
        int warnings;
    };
    const Case cases[] = {
        {"short stereo stream is a compressed sample", 2, 0.4f, 2, 1, false, false, 0x52 | 0x200, 0, 0},
        {"long stereo stream", 2, 1.0f, 2, 1, false, false, 0x52 | 0x80, 2, 0},
        {"6 channels compressed, format 1, streams", 6, 1.0f, 1, 1, false, false, 0x52 | 0x80, 2, 0},
        {"6 channels compressed, format 0, stays", 6, 1.0f, 1, 0, false, false, 0x52 | 0x200, 0, 0},
        {"decompressed on load", 1, 1.0f, 0, 1, false, false, 0x52 | 0x100, 0, 0},
        {"load type 3 has no creation bit", 2, 1.0f, 3, 1, false, false, 0x52, 0, 0},
        {"hardware formats", 2, 1.0f, 0, 4, false, false, 0x32 | 0x100, 0, 0},
        {"format 8 too", 2, 1.0f, 0, 8, false, false, 0x32 | 0x100, 0, 0},
        {"background loading", 2, 1.0f, 1, 1, false, true, 0x52 | 0x10000 | 0x200, 0, 0},
        {"tracker with background loading blocks", 2, 1.0f, 0, 0, true, true, 0x52 | 0x4000 | 0x100, 0, 1},
        {"compressed tracker needs its own sounds", 2, 1.0f, 1, 0, true, false, 0x52 | 0x4000 | 0x200, 2, 0},
    };
    for (const Case& c : cases)
    {
        AudioClip clip(kMemBaseObject);
        clip.m_Channels = c.channels;
        clip.m_Length = c.length;
        clip.m_LoadType = c.loadType;
        clip.m_CompressionFormat = c.compressionFormat;
        clip.m_IsTrackerFormat = c.tracker;
        clip.m_LoadInBackground = c.background;
        LogCapture log;
        EXPECT_EQ(clip.GetSoundMode(), c.mode) << c.what;
        EXPECT_EQ(log.Count(kTrackerWarning), c.warnings) << c.what;
        EXPECT_EQ(clip.GetInstanceFlags(), c.instanceFlags) << c.what;
    }
}

TEST(AudioClipStoredForm, EightItemsInOrderAndBack)
{
    AudioClip clip(kMemBaseObject);
    sample_audio::ToneClip toneClip;
    toneClip.name = "ab";
    toneClip.channels = 2;
    toneClip.frequency = 44100;
    toneClip.frames = 22050;
    toneClip.loadType = 2;
    toneClip.loadInBackground = true;
    sample_audio::DescribeClip(clip, toneClip, "x.res", (uint64_t(1) << 32) + 3, 77);
    clip.m_SubsoundIndex = 5;
    clip.m_IsTrackerFormat = true;
    clip.m_Legacy3D = true;
    const std::vector<UInt8> bytes = WriteStoredForm(clip);

    std::vector<UInt8> expected;
    const auto put = [&](const void* data, size_t size) {
        const UInt8* p = static_cast<const UInt8*>(data);
        expected.insert(expected.end(), p, p + size);
    };
    const auto align = [&] { expected.resize((expected.size() + 3) & ~size_t(3), 0); };
    const auto putInt = [&](int32_t value) { put(&value, 4); };
    putInt(2);
    put("ab", 2);
    align();
    putInt(2);     // load type
    putInt(2);     // channels
    putInt(44100); // frequency
    putInt(16);    // bits per sample
    const float length = 0.5f;
    put(&length, 4);
    expected.push_back(1); // tracker
    align();
    putInt(5);
    for (UInt8 flag : {1, 1, 1}) // preload, background, legacy 3D
        expected.push_back(flag);
    align();
    putInt(5);
    put("x.res", 5);
    align();
    const uint64_t offset = (uint64_t(1) << 32) + 3, size = 77;
    put(&offset, 8);
    put(&size, 8);
    putInt(1); // compression format
    EXPECT_EQ(bytes, expected);

    AudioClip read(kMemBaseObject);
    EXPECT_EQ(ReadStoredForm(read, bytes), bytes.size());
    EXPECT_STREQ(read.GetName(), "ab");
    EXPECT_EQ(read.m_Frequency, 44100);
    EXPECT_EQ(read.m_Channels, 2);
    EXPECT_FLOAT_EQ(read.m_Length, 0.5f);
    EXPECT_EQ(read.m_LoadType, 2);
    EXPECT_EQ(read.m_SubsoundIndex, 5);
    EXPECT_TRUE(read.m_IsTrackerFormat && read.m_PreloadAudioData && read.m_LoadInBackground && read.m_Legacy3D);
    EXPECT_EQ(read.m_Resource, clip.m_Resource);
    EXPECT_EQ(read.m_CompressionFormat, 1);
}

// A stored length that is no length refuses the clip at load: logged, no length, nothing to load.
TEST(AudioClipStoredForm, ALengthThatIsNoLengthRefusesTheClip)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "odd";
    for (const float length : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -0.25f})
    {
        SCOPED_TRACE(length);
        AudioClip written(kMemBaseObject);
        sample_audio::DescribeClip(written, toneClip, "odd.resource", 0, 64);
        written.m_Length = length;
        const std::vector<UInt8> bytes = WriteStoredForm(written);
        AudioClip read(kMemBaseObject);
        LogCapture log;
        EXPECT_EQ(ReadStoredForm(read, bytes), bytes.size());
        EXPECT_EQ(log.Count("The audio clip 'odd' stores the length"), 1);
        EXPECT_EQ(log.Count("which is no length: it is not loaded"), 1);
        EXPECT_EQ(read.GetLength(), 0.0f);
        EXPECT_TRUE(read.m_Resource.m_Source.empty());
    }
    AudioClip written(kMemBaseObject);
    sample_audio::DescribeClip(written, toneClip, "odd.resource", 0, 64);
    written.m_Length = 0.0f;
    AudioClip read(kMemBaseObject);
    LogCapture log;
    ReadStoredForm(read, WriteStoredForm(written));
    EXPECT_EQ(log.Total(), 0u) << "a length of 0 is a length";
    EXPECT_EQ(read.m_Resource.m_Source, "odd.resource");
}

class AudioClipTest : public SoundTest
{
};

TEST_F(AudioClipTest, UnloadAudioDataOnlyUnloadsWhatWasLoadedOnDemand)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    AudioClip* preloaded = NewClip(toneClip);
    toneClip.preload = false;
    AudioClip* onDemand = NewClip(toneClip);

    LogCapture log;
    EXPECT_FALSE(preloaded->UnloadAudioData());
    EXPECT_EQ(log.Count("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."), 1);
    EXPECT_FALSE(onDemand->UnloadAudioData());
    EXPECT_EQ(log.Total(), 1u);

    EXPECT_EQ(onDemand->GetLoadState(), 0);
    EXPECT_TRUE(onDemand->LoadDataOnDemand());
    EXPECT_FALSE(onDemand->LoadDataOnDemand());
    EXPECT_EQ(onDemand->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_TRUE(onDemand->m_ModifiedClipNode.IsInList());
    SoundHandle::Instance* instance = onDemand->m_Sound.Get();
    ASSERT_NE(instance, nullptr);

    EXPECT_TRUE(onDemand->UnloadAudioData());
    EXPECT_FALSE(onDemand->m_ModifiedClipNode.IsInList());
    EXPECT_FALSE(onDemand->m_Sound.IsValid());
    EXPECT_EQ(onDemand->GetLoadState(), 0);
    Frame();
    EXPECT_TRUE(Sounds().m_Disposed.empty());
    EXPECT_EQ(log.Total(), 1u);

    Manager().m_DisableAudio = true;
    EXPECT_TRUE(preloaded->UnloadAudioData());
    EXPECT_TRUE(onDemand->LoadDataOnDemand());
    EXPECT_EQ(preloaded->GetLoadState(), 0);
    EXPECT_FLOAT_EQ(preloaded->GetLength(), 0.1f);
    EXPECT_FALSE(preloaded->CreateChannel(false, 0).IsValid());
    Manager().m_DisableAudio = false;
}

TEST_F(AudioClipTest, AnEmptySourceGivesNoSoundButKeepsTheLength)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "silent";
    AudioClip* clip = NewClip(toneClip, StreamedResource());
    clip->m_Length = 2.5f;
    LogCapture log;
    clip->AwakeAfterLoadThreaded();
    clip->AwakeAfterLoad(3);
    EXPECT_FALSE(clip->ReloadSound());
    EXPECT_FALSE(clip->CreateChannel(false, 0).IsValid());
    EXPECT_EQ(clip->GetLoadState(), 0);
    EXPECT_FLOAT_EQ(clip->GetLength(), 2.5f);
    EXPECT_EQ(log.Total(), 0u);
}

TEST_F(AudioClipTest, BadResourcesGiveNoSoundAndALoggedKitError)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    const std::vector<uint8_t> ogg = sample_audio::EncodeClip(toneClip);
    std::vector<uint8_t> truncated(ogg.begin(), ogg.begin() + 100);
    std::vector<uint8_t> unknown(4000, 0x5A);
    std::memcpy(unknown.data(), "NOPE", 4);
    WriteResource("good.resource", ogg);
    WriteResource("truncated.resource", truncated);
    WriteResource("unknown.resource", unknown);
    struct Case
    {
        const char* what;
        StreamedResource resource;
        std::vector<AUDIOKIT_RESULT> results;
    };
    const Case cases[] = {
        {"range beyond its file", {"good.resource", 16, ogg.size()}, {AUDIOKIT_ERR_FILE_BAD}},
        {"damaged Ogg stream", {"truncated.resource", 0, truncated.size()}, {AUDIOKIT_ERR_FILE_BAD, AUDIOKIT_ERR_FORMAT}},
        {"unknown container", {"unknown.resource", 0, unknown.size()}, {AUDIOKIT_ERR_FORMAT}},
        {"missing file", {"absent.resource", 0, 10}, {AUDIOKIT_ERR_FILE_NOTFOUND}},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = NewClip(toneClip, c.resource);
        LogCapture log;
        clip->AwakeAfterLoadThreaded();
        clip->AwakeAfterLoad(3);
        EXPECT_FALSE(clip->m_Sound.IsValid()) << c.what;
        int kitErrors = 0;
        for (AUDIOKIT_RESULT result : c.results)
            kitErrors += log.Count(std::string("Error executing manager->CreateSound")) > 0 &&
                         log.Count(std::string("(") + (audiokit::ErrorString)(result) + ")") > 0;
        EXPECT_EQ(kitErrors, 1) << c.what;
        EXPECT_EQ(log.Count("Runtime/Audio/AudioClip("), 1) << c.what;
        EXPECT_EQ(log.Count("Error: Cannot create AudioKit::Sound instance for resource " + c.resource.m_Source), 1)
            << c.what;
        EXPECT_FALSE(clip->CreateChannel(false, 0).IsValid()) << c.what;
        Frame(0.05);
    }
    // Nothing played.
    for (float sample : ReadOutput())
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioClipTest, ResourcePathsNeverLeaveTheDataFolderNorTheKitsRange)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    const StreamedResource good = WriteClipResource(toneClip, "tone.resource");
    struct Case
    {
        const char* what;
        StreamedResource resource;
        const char* message;
    };
    const Case cases[] = {
        {"parent folder", {"../tone.resource", 0, good.m_Size}, "leaves the player's data"},
        {"absolute path", {m_Folder->Path() + "/tone.resource", 0, good.m_Size}, "leaves the player's data"},
        {"offset past 4 GiB", {"tone.resource", uint64_t(1) << 32, good.m_Size}, "is too large"},
        {"end past 4 GiB", {"tone.resource", 16, (uint64_t(1) << 32) - 8}, "is too large"},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = NewClip(toneClip, c.resource);
        LogCapture log;
        clip->AwakeAfterLoadThreaded();
        clip->AwakeAfterLoad(3);
        EXPECT_FALSE(clip->m_Sound.IsValid()) << c.what;
        EXPECT_FALSE(clip->CreateChannel(false, 0).IsValid()) << c.what;
        EXPECT_EQ(log.Count(c.message), 2) << c.what;
        EXPECT_EQ(log.Count("Error executing"), 0) << c.what;
    }
    AudioClip* clip = NewClip(toneClip, good);
    clip->AwakeAfterLoadThreaded();
    clip->AwakeAfterLoad(3);
    EXPECT_TRUE(clip->m_Sound.IsValid());
}

TEST_F(AudioClipTest, AwakeWithoutTheLoadingThreadsStepCreatesTheSoundThere)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    toneClip.frames = 9600;
    AudioClip* clip = NewClip(toneClip);
    clip->AwakeAfterLoad(0);
    ASSERT_TRUE(clip->m_Sound.IsValid());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_FLOAT_EQ(clip->m_Sound->GetLengthMS(), 200.0f);
    // Clips ask for sounds of their own: the same data twice is two kit sounds.
    AudioClip* twin = NewClip(toneClip, clip->m_Resource);
    twin->AwakeAfterLoad(0);
    EXPECT_NE(twin->m_Sound.Get(), clip->m_Sound.Get());
}
} // namespace
