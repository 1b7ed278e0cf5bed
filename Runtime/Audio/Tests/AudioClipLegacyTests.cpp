#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/Tests/MpegFixture.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/WWWSoundFile.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/WebRequest/Tests/FrozenDownload.h"

using namespace audiokit;
using namespace sound_tests;
using webrequest_tests::FrozenDownload;

namespace
{
// The bytes of a download that has received `count` of them, in a pattern a reader can check.
std::vector<uint8_t> ReceivedBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

class AudioClipLegacyTest : public SoundTest
{
protected:
    // Slot 9 of the audio module on a download of `url`; the clip when accepted (destroyed with the
    // test), null when refused.
    AudioClip* ClipFrom(FrozenDownload& download, bool stream)
    {
        AudioModule module;
        Object* made = module.CreateAudioClipFromWWW(download, stream, false, 0);
        AudioClip* clip = dynamic_cast<AudioClip*>(made);
        if (clip != nullptr) m_Clips.push_back(clip);
        return clip;
    }
};

TEST_F(AudioClipLegacyTest, DownloadTypeComesFromTheUrlsExtension)
{
    struct Case
    {
        const char* url;
        bool stream;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"http://127.0.0.1/sounds/noextension", false, false,
         "Unable to determine the audio type from the URL (http://127.0.0.1/sounds/noextension) . Please specify "
         "the type."},
        {"http://127.0.0.1/a.b/noextension", false, false, "Unable to determine the audio type"},
        {"http://127.0.0.1/music.OGG", false, false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://127.0.0.1/music.OGG", true, false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://127.0.0.1/song.xm", true, false, "Tracker files (XM/IT/MOD/S3M) cannot be streamed"},
        {"http://127.0.0.1/song.xm", false, true, nullptr},
        {"http://127.0.0.1/a.mp3?x=1", true, true, nullptr},
        {"http://127.0.0.1/a.WAV#start", false, true, nullptr},
    };
    for (const Case& c : cases)
    {
        FrozenDownload* download = new FrozenDownload(c.url, {}, 0.0f);
        LogCapture log;
        AudioClip* clip = ClipFrom(*download, c.stream);
        EXPECT_EQ(clip != nullptr, c.accepted) << c.url;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1) << c.url;
        }
        if (clip != nullptr)
        {
            // The clip holds the request and points back; its destruction lets go of both.
            EXPECT_EQ(download->GetReferenceCount(), 2) << c.url;
            EXPECT_EQ(download->GetAudioClip(), clip) << c.url;
            EXPECT_TRUE(clip->GetLegacyData()->externalSource) << c.url;
            // Not whole yet: no sound.
            EXPECT_FALSE(clip->m_Sound.IsValid()) << c.url;
            m_Clips.pop_back();
            DestroyObjectWithChecks(clip, true);
            EXPECT_EQ(download->GetAudioClip(), nullptr) << c.url;
        }
        EXPECT_EQ(download->GetReferenceCount(), 1) << c.url;
        download->Release();
    }
}

TEST_F(AudioClipLegacyTest, AWholeMpegDownloadBecomesTheClipsSound)
{
    const std::vector<uint8_t> mp3 = audiokit_test::WriteMp3();
    ASSERT_FALSE(mp3.empty());
    const size_t frames = audiokit_test::DecodeWithSndFile(mp3).size();
    FrozenDownload* download = new FrozenDownload("http://127.0.0.1/tone.mp3?x=1", {}, 0.5f);
    download->m_Bytes.assign(mp3.begin(), mp3.begin() + long(mp3.size() / 2));
    AudioClip* clip = ClipFrom(*download, false);
    ASSERT_NE(clip, nullptr);
    // Half there: a clip that does not stream waits.
    EXPECT_FALSE(clip->m_Sound.IsValid());
    download->m_Bytes = mp3;
    download->m_Progress = 1.0f;
    ASSERT_TRUE(clip->ReloadSound());
    unsigned int length = 0;
    ASSERT_EQ(clip->m_Sound->GetKitSound()->getLength(&length, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    EXPECT_EQ(length, frames);
    EXPECT_EQ(download->m_Locks, 0);

    // Damaged bytes: the kit refuses them and the clip stays silent.
    FrozenDownload* damaged = new FrozenDownload("http://127.0.0.1/broken.mp3", {}, 1.0f);
    damaged->m_Bytes = {0xFF, 0xFB, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    LogCapture log;
    AudioClip* silent = ClipFrom(*damaged, false);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->m_Sound.IsValid());
    EXPECT_EQ(log.Count("Cannot create AudioKit::Sound instance for resource (download)"), 1);
    m_Clips.clear();
    DestroyObjectWithChecks(clip, true);
    DestroyObjectWithChecks(silent, true);
    download->Release();
    damaged->Release();
}

TEST(AudioClipExtensions, TypesAndSupport)
{
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("IT"), 10);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("mod"), 12);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("Mp2"), 13);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("mp3"), 13);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("ogg"), 14);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("s3m"), 17);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("wav"), 20);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("XM"), 21);
    EXPECT_EQ(AudioClip::AudioTypeFromExtension("flac"), 0);
    for (int type = 0; type <= 21; ++type)
        EXPECT_EQ(AudioClipLegacyData::IsTrackerType(type), type == 10 || type == 12 || type == 17 || type == 21);
    AudioModule module;
    EXPECT_TRUE(module.IsSupportedAudioExtension("MP3"));
    EXPECT_FALSE(module.IsSupportedAudioExtension("ogg"));
    EXPECT_FALSE(module.IsSupportedAudioExtension("txt"));
    EXPECT_FALSE(module.IsSupportedAudioExtension(nullptr));
}

TEST(WWWSoundFile, ReadsNeverPassTheBytesReceived)
{
    void* handle = nullptr;
    void* block = nullptr;
    unsigned int size = 0;
    FrozenDownload* empty = new FrozenDownload("http://127.0.0.1/a.wav", {}, 0.0f);
    EXPECT_EQ(WWWSoundFileOpen(reinterpret_cast<const char*>(empty), 0, &size, &handle, &block), AUDIOKIT_ERR_NOTREADY);
    EXPECT_EQ(WWWSoundFileOpen(nullptr, 0, &size, &handle, &block), AUDIOKIT_ERR_INVALID_PARAM);
    empty->Release();

    FrozenDownload* download = new FrozenDownload("http://127.0.0.1/a.wav", ReceivedBytes(1000), 0.25f);
    ASSERT_EQ(WWWSoundFileOpen(reinterpret_cast<const char*>(download), 0, &size, &handle, &block), AUDIOKIT_OK);
    EXPECT_EQ(size, 4000u);
    EXPECT_EQ(handle, download);
    // The open file holds the request until it is closed.
    EXPECT_EQ(download->GetReferenceCount(), 2);
    download->m_Bytes.resize(3000);
    for (size_t i = 0; i < 3000; ++i) download->m_Bytes[i] = uint8_t(i * 7 + 3);

    std::vector<uint8_t> buffer(4096, 0xEE);
    unsigned int read = 0;
    ASSERT_EQ(WWWSoundFileSeek(handle, 1000, block), AUDIOKIT_OK);
    EXPECT_EQ(WWWSoundFileRead(handle, buffer.data(), 4096, &read, block), AUDIOKIT_ERR_FILE_EOF);
    EXPECT_EQ(read, 2000u);
    EXPECT_EQ(std::memcmp(buffer.data(), download->m_Bytes.data() + 1000, 2000), 0);
    EXPECT_EQ(buffer[2000], 0xEE);
    // At the end of what arrived: nothing more, but not an error.
    EXPECT_EQ(WWWSoundFileRead(handle, buffer.data(), 16, &read, block), AUDIOKIT_ERR_FILE_EOF);
    EXPECT_EQ(read, 0u);

    ASSERT_EQ(WWWSoundFileSeek(handle, 2000, block), AUDIOKIT_OK);
    download->m_Bytes.resize(1500);
    EXPECT_EQ(WWWSoundFileRead(handle, buffer.data(), 16, &read, block), AUDIOKIT_ERR_NOTREADY);
    download->m_Bytes.resize(3000);
    EXPECT_EQ(WWWSoundFileRead(handle, buffer.data(), 16, &read, block), AUDIOKIT_OK);
    EXPECT_EQ(read, 16u);

    EXPECT_EQ(WWWSoundFileSeek(handle, 3001, block), AUDIOKIT_ERR_FILE_COULDNOTSEEK);
    download->m_Bytes.resize(5000);
    EXPECT_EQ(WWWSoundFileSeek(handle, 4001, block), AUDIOKIT_ERR_FILE_COULDNOTSEEK);
    EXPECT_EQ(WWWSoundFileSeek(handle, 4000, block), AUDIOKIT_OK);
    EXPECT_EQ(WWWSoundFileRead(nullptr, buffer.data(), 16, &read, block), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(WWWSoundFileSeek(nullptr, 0, block), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(WWWSoundFileClose(nullptr, block), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(WWWSoundFileClose(handle, block), AUDIOKIT_OK);
    EXPECT_EQ(download->GetReferenceCount(), 1);
    EXPECT_EQ(download->m_Locks, 0);
    download->Release();
}

TEST_F(AudioClipLegacyTest, QueueDeliversWholeBlocksOnly)
{
    AudioClip clip(kMemBaseObject);
    std::vector<uint8_t> out(512, 0);
    void* destination = out.data();
    {
        LogCapture log;
        EXPECT_FALSE(clip.GetQueuedAudioData(&destination, 512));
        EXPECT_EQ(log.Count("Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on non-legacy "
                            "AudioClip!"),
                  1);
    }
    std::vector<uint8_t> in(511);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i);
    clip.AppendQueuedAudioData(in.data(), in.size());
    EXPECT_FALSE(clip.GetQueuedAudioData(&destination, 512));
    EXPECT_EQ(clip.GetLegacyData()->queue.size(), 511u);
    const uint8_t more[] = {0xA1, 0xA2};
    clip.AppendQueuedAudioData(more, sizeof more);
    ASSERT_TRUE(clip.GetQueuedAudioData(&destination, 512));
    EXPECT_EQ(std::memcmp(out.data(), in.data(), 511), 0);
    EXPECT_EQ(out[511], 0xA1);
    ASSERT_EQ(clip.GetLegacyData()->queue.size(), 1u);
    EXPECT_EQ(clip.GetLegacyData()->queue[0], 0xA2);
}

TEST_F(AudioClipLegacyTest, MovieAudioPlaysTheQueue)
{
    AudioClip* clip = NewObjectWithLabel<AudioClip>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(clip);
    m_Clips.push_back(clip);
    EXPECT_FALSE(clip->IsMovieAudio());
    ASSERT_TRUE(clip->InitFromWWW(nullptr, 1, false, false, 0));
    EXPECT_TRUE(clip->IsMovieAudio());
    ASSERT_TRUE(clip->m_Sound.IsValid());
    Sound* sound = clip->m_Sound->GetKitSound();
    std::vector<int16_t> block(2048);
    for (size_t i = 0; i < block.size(); ++i) block[i] = int16_t(i * 13);
    std::vector<int16_t> read(2048, 0);
    EXPECT_EQ(AudioClip::moviepcmread(sound, read.data(), 4096), AUDIOKIT_ERR_NOTREADY);
    clip->AppendQueuedAudioData(block.data(), 4096);
    EXPECT_EQ(AudioClip::moviepcmread(sound, read.data(), 4096), AUDIOKIT_OK);
    EXPECT_EQ(read, block);
    EXPECT_EQ(AudioClip::moviepcmread(nullptr, read.data(), 4096), AUDIOKIT_ERR_FILE_NOTFOUND);
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(nullptr, read.data(), 4096), AUDIOKIT_ERR_FILE_EOF);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(nullptr, 0, 0, 0), AUDIOKIT_ERR_FILE_COULDNOTSEEK);
}
} // namespace
