#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/StreamedClipTestSupport.h"

namespace
{
// Six curves with keys at their own times (some shared, so frames hold one to six keys).
class StreamedClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::mt19937 rng(17);
        const float steps[kCurves] = {0.25f, 0.5f, 0.25f, 1.0f / 3.0f, 0.1f, 0.75f};
        for (float step : steps)
            curves.push_back(MakeRandomCurve(rng, step, 3.0f));
        words = WriteStreamedClipData(curves);
        clip = MakeStreamedClip(words, kCurves);
        ASSERT_TRUE(IsStreamedClipValid(clip));
    }
    void TearDown() override { EXPECT_EQ(allocator.LiveBlocks(), 0u); }

    // A sampler's values at t.
    std::vector<float> Sample(StreamedClipMemory& memory, float t)
    {
        std::vector<float> values(kCurves);
        StreamedClipSampleAll(clip, memory, t, values.data());
        return values;
    }
    std::vector<float> SampleFresh(float t)
    {
        StreamedClipMemory memory;
        InitStreamedClipMemory(clip, memory, allocator);
        std::vector<float> values = Sample(memory, t);
        ReleaseStreamedClipMemory(memory, allocator);
        return values;
    }

    static constexpr uint32_t kCurves = 6;
    std::vector<AnimationCurve> curves;
    std::vector<uint32_t> words;
    StreamedClip clip;
    CountingAllocator allocator;
};
} // namespace

TEST_F(StreamedClipTest, ValuesFollowTheHermiteCurves)
{
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip, memory, allocator);
    EXPECT_EQ(memory.time, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(memory.readOffset, 0u);
    EXPECT_EQ(allocator.AlignmentOf(memory.keys), 4u);
    for (float t = 0.0f; t <= 3.5f; t += 0.037f)
    {
        const std::vector<float> values = Sample(memory, t);
        for (uint32_t c = 0; c < kCurves; ++c)
            EXPECT_NEAR(values[c], curves[c].Evaluate(t), 1e-4f) << "curve " << c << " at " << t;
    }
    // Past the last frame the scan stops at the data's end (the stream has no closing frame).
    Sample(memory, 100.0f);
    EXPECT_EQ(memory.readOffset, words.size() * 4);
    ReleaseStreamedClipMemory(memory, allocator);
}

TEST_F(StreamedClipTest, AnySeekOrderEqualsAFreshSampler)
{
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip, memory, allocator);
    const float times[] = {0.1f, 0.6f, 0.6f, 2.9f, 0.2f, 0.0f, 1.75f, 1.5f, 3.0f, 10.0f, 0.05f};
    for (float t : times)
    {
        const uint32_t offset = memory.readOffset;
        const float previous = memory.time;
        EXPECT_EQ(Sample(memory, t), SampleFresh(t)) << "at " << t << " after " << previous;
        if (t == previous)
        {
            EXPECT_EQ(memory.readOffset, offset) << "a repeated time reads no frame";
        }
    }
    ReleaseStreamedClipMemory(memory, allocator);
}

TEST_F(StreamedClipTest, AFrameAtTheTimeAppliesAndStartsAtItsLastValue)
{
    // At a key's own time d = 0: the value is c3, the key's value.
    for (uint32_t c = 0; c < kCurves; ++c)
    {
        const Keyframe& key = curves[c].GetKey(2);
        EXPECT_EQ(SampleFresh(key.time)[c], key.value) << "curve " << c;
    }
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip, memory, allocator);
    const float keyTime = curves[0].GetKey(1).time;
    EXPECT_EQ(StreamedClipSampleOne(clip, memory, 0, keyTime), curves[0].GetKey(1).value);
    EXPECT_EQ(memory.keys[0].time, keyTime);
    ReleaseStreamedClipMemory(memory, allocator);
}

TEST_F(StreamedClipTest, FourLaneAndSingleCurveResultsAgree)
{
    // The first three curves alone (no four-lane group) against the six-curve clip.
    const std::vector<AnimationCurve> fewer(curves.begin(), curves.begin() + 3);
    const std::vector<uint32_t> fewerWords = WriteStreamedClipData(fewer);
    const StreamedClip fewerClip = MakeStreamedClip(fewerWords, 3);
    StreamedClipMemory all, three, single;
    InitStreamedClipMemory(clip, all, allocator);
    InitStreamedClipMemory(fewerClip, three, allocator);
    InitStreamedClipMemory(clip, single, allocator);
    for (float t = 0.0f; t < 3.2f; t += 0.1f)
    {
        const std::vector<float> values = Sample(all, t);
        float fewerValues[3];
        StreamedClipSampleAll(fewerClip, three, t, fewerValues);
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(fewerValues[c], values[c]) << "curve " << c << " at " << t;
        for (uint32_t c = 0; c < kCurves; ++c)
            EXPECT_EQ(StreamedClipSampleOne(clip, single, c, t), values[c]) << "curve " << c << " at " << t;
    }
    for (StreamedClipMemory* memory : {&all, &three, &single})
        ReleaseStreamedClipMemory(*memory, allocator);
}

TEST_F(StreamedClipTest, AnEmptyClipTakesNoMemory)
{
    const std::vector<uint32_t> none;
    const StreamedClip empty = MakeStreamedClip(none, 0);
    EXPECT_TRUE(IsStreamedClipValid(empty));
    StreamedClipMemory memory;
    InitStreamedClipMemory(empty, memory, allocator);
    EXPECT_EQ(memory.keys, nullptr);
    StreamedClipSampleAll(empty, memory, 1.0f, nullptr);
    EXPECT_EQ(memory.readOffset, 0u);
    ReleaseStreamedClipMemory(memory, allocator);
    EXPECT_EQ(allocator.Allocations(), 0u);
}

TEST(StreamedClipValidation, DamagedStreamsAreRefused)
{
    // One frame at 0 with two keys, one at 1 with one key, over three curves.
    const auto frame = [](std::vector<uint32_t>& words, float time, std::vector<uint32_t> curves) {
        uint32_t bits;
        std::memcpy(&bits, &time, 4);
        words.push_back(bits);
        words.push_back(uint32_t(curves.size()));
        for (uint32_t curve : curves)
            words.insert(words.end(), {curve, 0, 0, 0, 0});
    };
    std::vector<uint32_t> good;
    frame(good, 0.0f, {0, 2});
    frame(good, 1.0f, {1});
    EXPECT_TRUE(IsStreamedClipValid(MakeStreamedClip(good, 3)));

    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
        uint32_t curveCount;
    };
    std::vector<Case> cases;
    cases.push_back({"a curve index past the count", good, 2});
    std::vector<uint32_t> truncated(good.begin(), good.end() - 1);
    cases.push_back({"the last key cut short", truncated, 3});
    std::vector<uint32_t> header(good);
    header.push_back(0x40000000u);
    cases.push_back({"half a frame header", header, 3});
    std::vector<uint32_t> huge(good);
    huge[1] = 0xFFFFFFFFu;
    cases.push_back({"a key count past the data", huge, 3});
    std::vector<uint32_t> back;
    frame(back, 1.0f, {0});
    frame(back, 0.5f, {1});
    cases.push_back({"time going back", back, 3});
    std::vector<uint32_t> nan;
    frame(nan, std::numeric_limits<float>::quiet_NaN(), {0});
    cases.push_back({"a NaN time", nan, 3});
    // Curves without keys in data this short: a sampler would size its cache by them alone.
    cases.push_back({"more curves than keys the data holds", good, 4});
    cases.push_back({"a vast curve count", good, 0x4F600001u});
    for (const Case& c : cases)
        EXPECT_FALSE(IsStreamedClipValid(MakeStreamedClip(c.words, c.curveCount))) << c.name;

    StreamedClip missing = MakeStreamedClip(good, 3);
    missing.m_Data = nullptr;
    EXPECT_FALSE(IsStreamedClipValid(missing));
}

TEST(ConstantClip, CopiesItsValues)
{
    const float data[4] = {1.0f, -2.0f, 3.5f, 9.0f};
    ConstantClip clip;
    clip.m_DataSize = 4;
    clip.m_Data = const_cast<float*>(data);
    float output[4] = {0.0f, 0.0f, 0.0f, 7.0f};
    ConstantClipSampleAll(clip, 3, output);
    EXPECT_EQ(output[0], 1.0f);
    EXPECT_EQ(output[2], 3.5f);
    EXPECT_EQ(output[3], 7.0f);
    EXPECT_EQ(ConstantClipSampleOne(clip, 3), 9.0f);
}
