#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/Tests/TextureFixtures.h"

// Uploads decode on the main thread or the render thread: the codec's one-time set-up and its
// decoding contexts are shared between them.
TEST(CompressedTextureFallbackConcurrency, ThreadsDecodeTheSameLevelsAlike)
{
    std::ifstream file(TextureFixturePath("gradient12_5x5.astc"),
                       std::ios::binary);
    const std::vector<uint8_t> astc((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(astc.size(), 16u + 9 * 16);
    std::vector<uint8_t> etc(32 * 32 / 2);
    for (size_t i = 0; i < etc.size(); ++i)
        etc[i] = uint8_t(i * 97 + 5);

    const auto decode = [&](int format, std::vector<uint8_t>& out)
    {
        if (format == kTexFormatETC2_RGB)
            return DecompressNativeTextureFormat(format, 32, 32, etc.data(), etc.size(), 32, 32, out.data());
        return DecompressNativeTextureFormat(format, 12, 12, astc.data() + 16, astc.size() - 16, 12, 12,
                                             out.data());
    };
    const int formats[3] = {kTexFormatASTC_RGBA_5x5, kTexFormatASTC_RGB_5x5, kTexFormatETC2_RGB};
    std::vector<std::vector<uint8_t>> results(8);
    std::vector<int> ok(8, 0); // not vector<bool>: threads write neighbouring entries
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                bool all = true;
                for (int round = 0; round < 20; ++round)
                {
                    const int format = formats[(t + round) % 3];
                    std::vector<uint8_t> out(format == kTexFormatETC2_RGB ? 32 * 32 * 4 : 12 * 12 * 4);
                    all = decode(format, out) && all;
                    if (format == kTexFormatASTC_RGBA_5x5) results[t] = out;
                }
                ok[t] = all ? 1 : 0;
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<uint8_t> expected(12 * 12 * 4);
    ASSERT_TRUE(decode(kTexFormatASTC_RGBA_5x5, expected));
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_TRUE(ok[t]) << t;
        EXPECT_EQ(results[t], expected) << t;
    }
}
