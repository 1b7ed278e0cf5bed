#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kits/AudioKit/WavWriter.h"

namespace
{
std::vector<char> WrittenBytes(const std::string& path, const std::vector<float>& frames)
{
    {
        audiokit::WavWriter writer;
        EXPECT_EQ(writer.Open(path, 48000, 2), AUDIOKIT_OK);
        EXPECT_TRUE(writer.Write(frames.data(), frames.size() / 2));
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chunk identifiers after the RIFF header, in file order.
std::vector<std::string> ChunkIds(const std::vector<char>& bytes)
{
    std::vector<std::string> ids;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        ids.emplace_back(bytes.data() + at, 4);
        at += 8 + size + (size & 1);
    }
    return ids;
}
} // namespace

// A recorded run mixed twice must give the same file: no chunk may stamp the time of writing (the
// library's peak chunk holds the wall clock's seconds).
TEST(AudioKitWavWriter, TheFileHoldsTheFramesAndNoTimeOfWriting)
{
    const std::vector<float> frames = {0.25f, -0.5f, 0.75f, -1.0f, 0.0f, 0.125f};
    const std::string path = ::testing::TempDir() + "audiokit_wav_writer.wav";
    const std::vector<char> bytes = WrittenBytes(path, frames);
    const std::vector<std::string> ids = ChunkIds(bytes);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "PEAK"), 0);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), "data");
    ASSERT_GE(bytes.size(), frames.size() * sizeof(float));
    std::vector<float> stored(frames.size());
    std::memcpy(stored.data(), bytes.data() + bytes.size() - frames.size() * sizeof(float),
                frames.size() * sizeof(float));
    EXPECT_EQ(stored, frames);
}
