// MPEG audio through libsndfile and tracker modules through libxmp, compared with each library's
// own decode of the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Kits/AudioKit/Decoder.h"
#include "Kits/AudioKit/Result.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"
#include "Kits/AudioKit/Tests/MpegFixture.h"
#include "Kits/AudioKit/Tests/TrackerFixture.h"

using namespace audiokit;
using namespace audiokit_test;

namespace
{
std::vector<float> DecodeAll(Decoder& decoder)
{
    std::vector<float> all;
    std::vector<float> block(1000 * size_t(decoder.Channels()));
    for (;;)
    {
        uint64_t got = 0;
        EXPECT_EQ(decoder.Read(block.data(), 1000, &got), AUDIOKIT_OK);
        if (got == 0) break;
        all.insert(all.end(), block.begin(), block.begin() + long(got) * decoder.Channels());
    }
    return all;
}

TEST(MpegTrackerDecode, MpegAudioEqualsLibsndfilesDecode)
{
    const std::vector<uint8_t> mp3 = WriteMp3();
    ASSERT_FALSE(mp3.empty());
    const std::vector<float> expected = DecodeWithSndFile(mp3);
    ASSERT_GT(expected.size(), 20000u);
    std::unique_ptr<Decoder> decoder;
    ASSERT_EQ(OpenDecoder(MakeMemorySource(mp3.data(), mp3.size()), nullptr, decoder), AUDIOKIT_OK);
    EXPECT_EQ(decoder->Channels(), 1);
    EXPECT_EQ(decoder->SampleRate(), 44100);
    EXPECT_EQ(DecodeAll(*decoder), expected);
}

TEST(MpegTrackerDecode, TrackerModuleEqualsLibxmpsRendering)
{
    const std::vector<uint8_t> mod = WriteMod();
    const std::vector<float> expected = RenderWithXmp(mod);
    ASSERT_GT(expected.size(), 44100u);
    std::unique_ptr<Decoder> decoder;
    ASSERT_EQ(OpenDecoder(MakeMemorySource(mod.data(), mod.size()), nullptr, decoder), AUDIOKIT_OK);
    EXPECT_EQ(decoder->Channels(), 2);
    EXPECT_EQ(decoder->SampleRate(), 44100);
    EXPECT_EQ(DecodeAll(*decoder), expected);
    // After a seek to the start the module plays again from its first row.
    ASSERT_EQ(decoder->Seek(0), AUDIOKIT_OK);
    std::vector<float> again = DecodeAll(*decoder);
    ASSERT_GE(again.size(), 2000u);
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + 2000, expected.begin()));
}

TEST(MpegTrackerDecode, AStreamedMpegSoundPlaysItsDecodeAcrossWindows)
{
    // Stereo at the output rate: what the file driver writes is the decode itself, frame by frame,
    // over several of the stream's 4096-frame windows.
    const std::vector<uint8_t> mp3 = WriteMp3(48000, 2, 20000);
    const std::vector<float> expected = DecodeWithSndFile(mp3);
    ASSERT_GE(expected.size(), 2u * 20000u);
    TestSystem kit(true);
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned int>(mp3.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(reinterpret_cast<const char*>(mp3.data()),
                                      AUDIOKIT_OPENMEMORY | AUDIOKIT_CREATESTREAM | AUDIOKIT_2D, &info, &sound),
              AUDIOKIT_OK);
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, nullptr), AUDIOKIT_OK);
    const uint64_t frames = expected.size() / 2;
    kit.UpdateToFrame(frames + 1024);
    const std::vector<float> out = ReadWav(kit.wavPath);
    ASSERT_GE(out.size(), expected.size() + 2);
    for (size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(out[n], expected[n]) << n / 2;
    EXPECT_EQ(out[expected.size()], 0.0f);
    sound->release();
}

TEST(MpegTrackerDecode, DamagedDataIsRefused)
{
    std::vector<uint8_t> mp3 = WriteMp3();
    ASSERT_GT(mp3.size(), 64u);
    // A frame sync and then nothing an MPEG reader can use.
    std::vector<uint8_t> brokenMpeg = {0xFF, 0xFB, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    std::vector<uint8_t> mod = WriteMod();
    mod.resize(1090); // the module's header promises a pattern and a sample that are not there
    const std::vector<uint8_t> noise(3000, 0x5A);
    std::unique_ptr<Decoder> decoder;
    const AUDIOKIT_RESULT mpeg = OpenDecoder(MakeMemorySource(brokenMpeg.data(), brokenMpeg.size()), nullptr, decoder);
    EXPECT_TRUE(mpeg == AUDIOKIT_ERR_FILE_BAD || mpeg == AUDIOKIT_ERR_FORMAT) << mpeg;
    const AUDIOKIT_RESULT tracker = OpenDecoder(MakeMemorySource(mod.data(), mod.size()), nullptr, decoder);
    EXPECT_TRUE(tracker == AUDIOKIT_ERR_FILE_BAD || tracker == AUDIOKIT_ERR_FORMAT) << tracker;
    EXPECT_EQ(OpenDecoder(MakeMemorySource(noise.data(), noise.size()), nullptr, decoder), AUDIOKIT_ERR_FORMAT);
    EXPECT_EQ(decoder, nullptr);
}
} // namespace
