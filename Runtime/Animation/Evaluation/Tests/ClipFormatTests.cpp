#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/StreamedClipTestSupport.h"
#include "Runtime/Meshes/RotationCurveCompression.h"

namespace
{
uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

uint32_t ReadBits(const dynamic_array<uint8_t>& data, uint32_t first, uint32_t count)
{
    uint32_t value = 0;
    for (uint32_t b = 0; b < count; ++b)
        value |= uint32_t((data[(first + b) / 8] >> ((first + b) % 8)) & 1) << b;
    return value;
}
} // namespace

TEST(CurveFormat, PackedIntegersTakeTheBitsOfTheLargest)
{
    struct Case
    {
        std::vector<uint32_t> values;
        uint8_t bitSize;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {}},
        {{1, 2, 3}, 2, {0b111001}},
        {{300}, 9, {300 & 0xff, 1}},
    };
    for (const Case& c : cases)
    {
        PackedIntBitVector packed;
        packed.PackInts(c.values.data(), uint32_t(c.values.size()));
        EXPECT_EQ(packed.m_NumItems, c.values.size());
        EXPECT_EQ(packed.m_BitSize, c.bitSize);
        EXPECT_EQ(std::vector<uint8_t>(packed.m_Data.begin(), packed.m_Data.end()), c.bytes);
        std::vector<uint32_t> unpacked(c.values.size());
        ASSERT_TRUE(packed.UnpackInts(unpacked.data()));
        EXPECT_EQ(unpacked, c.values);
    }
}

TEST(CurveFormat, QuaternionsDropTheFirstLargestComponent)
{
    const Quaternionf identity(0, 0, 0, 1);
    PackedQuatBitVector packed;
    packed.PackQuats(&identity, 1);
    ASSERT_EQ(packed.m_Data.size(), 4u);
    EXPECT_EQ(ReadBits(packed.m_Data, 0, 3), 3u); // w dropped, positive
    EXPECT_EQ(ReadBits(packed.m_Data, 3, 9), 255u);
    EXPECT_EQ(ReadBits(packed.m_Data, 12, 10), 511u);
    EXPECT_EQ(ReadBits(packed.m_Data, 22, 10), 511u);
    Quaternionf out;
    ASSERT_TRUE(packed.UnpackQuats(&out));
    EXPECT_FLOAT_EQ(out.x, float(255.0 / 255.5 - 1));
    EXPECT_FLOAT_EQ(out.y, float(511.0 / 511.5 - 1));
    EXPECT_FLOAT_EQ(out.z, float(511.0 / 511.5 - 1));
    EXPECT_NEAR(out.w, 0.999997f, 1e-6f);

    const Quaternionf even(0.5f, -0.5f, 0.5f, -0.5f);
    packed.PackQuats(&even, 1);
    EXPECT_EQ(ReadBits(packed.m_Data, 0, 3), 0u);
    ASSERT_TRUE(packed.UnpackQuats(&out));
    EXPECT_NEAR(out.x, 0.5f, 0.01f);
    EXPECT_NEAR(out.w, -0.5f, 0.01f);
}

TEST(CurveFormat, PackedFloatsSpanTheirRange)
{
    const float equal[] = {2.5f, 2.5f, 2.5f};
    PackedFloatBitVector packed;
    packed.PackFloats(equal, 1, 4, 3, 6, false);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_EQ(packed.m_Start, 2.5f);
    EXPECT_TRUE(packed.m_Data.empty());
    float out[3] = {};
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4, 0, -1));
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(3, 2.5f));

    const float ends[] = {0.0f, 1.0f};
    packed.PackFloats(ends, 1, 4, 2, 6, false);
    EXPECT_EQ(packed.m_BitSize, 6);
    EXPECT_EQ(ReadBits(packed.m_Data, 0, 6), 0u);
    EXPECT_EQ(ReadBits(packed.m_Data, 6, 6), 63u);
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4, 0, -1));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
}

TEST(CurveFormat, KeyTimesQuantiseToHundredths)
{
    QuaternionAnimationCurve curve;
    curve.AddKey(QuaternionAnimationCurve::Key(0.123f, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(QuaternionAnimationCurve::Key(0.129f, Quaternionf(0, 0, 0, 1)));
    CompressedAnimationCurve compressed;
    ASSERT_TRUE(CompressRotationCurve(compressed, curve, "a"));
    std::vector<uint32_t> deltas(2);
    ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas.data()));
    EXPECT_EQ(deltas, (std::vector<uint32_t>{12, 0}));

    QuaternionAnimationCurve read;
    EngineString path;
    ASSERT_TRUE(DecompressRotationCurve(compressed, read, path));
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(read.GetKey(0).time, 0.12f);
    EXPECT_FLOAT_EQ(read.GetKey(1).time, 0.12f);
}

TEST(CurveFormat, AFrameWithoutKeysIsEightBytesAndChangesNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Curve 0 holds 2 from 0 s; an empty frame at 0.5 s; the closing frame.
    const std::vector<uint32_t> words = {
        Word(0.0f), 1, 0, Word(0.0f), Word(0.0f), Word(0.0f), Word(2.0f), //
        Word(0.5f), 0,                                                   //
        Word(inf),  0,
    };
    const StreamedClip clip = MakeStreamedClip(words, 1);
    ASSERT_TRUE(IsStreamedClipValid(clip));

    CountingAllocator allocator;
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip, memory, allocator);
    EXPECT_EQ(StreamedClipSampleOne(clip, memory, 0, 0.25f), 2.0f);
    EXPECT_EQ(memory.readOffset, 28u);
    EXPECT_EQ(StreamedClipSampleOne(clip, memory, 0, 0.75f), 2.0f);
    EXPECT_EQ(memory.readOffset, 28u + 8u);
    ReleaseStreamedClipMemory(memory, allocator);
}

TEST(CurveFormat, ClipDataThatDisagreesWithItsCountsIsRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<uint32_t> stream = {Word(0.0f), 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, Word(inf), 0};
    std::vector<float> samples(6), constants(2);
    std::vector<ValueConstant> values(1);
    ValueArrayConstant binding;
    binding.m_Count = 1;
    binding.m_ValueArray = values.data();

    const auto make = [&]() {
        Clip clip{};
        clip.m_StreamedClip = MakeStreamedClip(stream, 2);
        clip.m_DenseClip = {3, 2, 30.0f, 0.0f, uint32_t(samples.size()), {}};
        clip.m_DenseClip.m_SampleArray = samples.data();
        clip.m_ConstantClip.m_DataSize = uint32_t(constants.size());
        clip.m_ConstantClip.m_Data = constants.data();
        clip.m_Binding = &binding;
        return clip;
    };
    Clip clip = make();
    EXPECT_EQ(FindClipDataError(clip), nullptr);
    EXPECT_EQ(GetClipCurveCount(clip), 2u + 2u + 2u);

    struct Case
    {
        const char* name;
        void (*damage)(Clip&);
    };
    const Case cases[] = {
        {"key names a curve beyond the count", [](Clip& c) { c.m_StreamedClip.m_CurveCount = 1; }},
        {"more curves than the stream holds keys", [](Clip& c) { c.m_StreamedClip.m_CurveCount = 3; }},
        {"stream ends inside a frame", [](Clip& c) { c.m_StreamedClip.m_DataSize -= 1; }},
        {"samples fewer than frames times curves", [](Clip& c) { c.m_DenseClip.m_FrameCount = 4; }},
        {"negative frame count", [](Clip& c) { c.m_DenseClip.m_FrameCount = -3; }},
        // Frames times curves is 0 whatever the count: nothing backs a billion curves.
        {"dense curves without a frame", [](Clip& c) {
             c.m_DenseClip.m_FrameCount = 0;
             c.m_DenseClip.m_CurveCount = 0x3F800000;
             c.m_DenseClip.m_SampleArraySize = 0;
         }},
        {"samples missing", [](Clip& c) { c.m_DenseClip.m_SampleArray = nullptr; }},
        {"constants missing", [](Clip& c) { c.m_ConstantClip.m_Data = nullptr; }},
        {"binding values missing", [](Clip& c) { c.m_Binding->m_ValueArray = nullptr; }},
    };
    for (const Case& c : cases)
    {
        clip = make();
        binding.m_ValueArray = values.data();
        c.damage(clip);
        EXPECT_NE(FindClipDataError(clip), nullptr) << c.name;
    }
}
