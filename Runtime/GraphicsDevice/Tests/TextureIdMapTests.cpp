#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"

namespace
{
// The map of a device-creation run, removed again afterwards.
struct CreatedMap
{
    CreatedMap() { CreateTextureIdMap(); }
    ~CreatedMap() { DestroyTextureIdMap(); }
};
} // namespace

TEST(TextureIdMap, RegisterReplacesAndUnregisterIgnoresAbsentIDs)
{
    CreatedMap created;
    RecordingGfxDevice device;
    int first = 0, second = 0;
    device.RegisterNativeTexture(20, &first);
    device.RegisterNativeTexture(20, &second);
    EXPECT_EQ(GetTextureIdMap()->size(), 1u);
    EXPECT_EQ(FindNativeTexture(20), &second);

    device.UnregisterNativeTexture(21);
    EXPECT_EQ(GetTextureIdMap()->size(), 1u);
    device.UnregisterNativeTexture(20);
    EXPECT_EQ(FindNativeTexture(20), nullptr);
    EXPECT_EQ(GetTextureIdMap()->size(), 0u);

    // The map's own empty and deleted keys are refused rather than corrupting it.
    device.RegisterNativeTexture(-1, &first);
    device.RegisterNativeTexture(-2, &first);
    EXPECT_EQ(GetTextureIdMap()->size(), 0u);
    EXPECT_EQ(FindNativeTexture(-1), nullptr);
}

TEST(TextureIdMap, GrowsAndShrinksAroundItsLoad)
{
    CreatedMap created;
    TextureIdMapType& map = *GetTextureIdMap();
    EXPECT_GE(map.bucket_count(), 32u);
    RecordingGfxDevice device;
    std::vector<int> records(1000);
    for (int i = 0; i < 1000; ++i)
        device.RegisterNativeTexture(11 + i, &records[size_t(i)]);
    EXPECT_EQ(map.size(), 1000u);
    EXPECT_LE(map.size() * 2, map.bucket_count());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(FindNativeTexture(11 + i), &records[size_t(i)]);
    for (int i = 0; i < 1000; ++i)
        device.UnregisterNativeTexture(11 + i);
    EXPECT_EQ(map.size(), 0u);
}

TEST(TextureIdMap, JenkinsHashMixesSequentialIDs)
{
    const TextureIdHash hash;
    // Reference values of the six-step integer mix.
    EXPECT_EQ(hash(0), size_t(0x6B4ED927u));
    EXPECT_NE(hash(11), hash(12));
    std::set<size_t> lowBits;
    for (int32_t id = 11; id < 11 + 32; ++id)
        lowBits.insert(hash(id) & 31);
    EXPECT_GT(lowBits.size(), 12u);
}

TEST(TextureIDConcurrency, EightThreadsGetUniqueIDs)
{
    const int kThreads = 8;
    const int kPerThread = 2000;
    RecordingGfxDevice device;
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&device, &ids, t] {
            ids[size_t(t)].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i)
                ids[size_t(t)].push_back(device.CreateTextureID());
        });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int32_t> all;
    for (const std::vector<int32_t>& list : ids)
    {
        // Each thread sees its own IDs rising.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_GE(all.front(), 11);
    EXPECT_EQ(all.back() - all.front(), kThreads * kPerThread - 1);
}
