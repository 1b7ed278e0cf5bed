#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"

namespace
{
const uint32_t kPosUVMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);

float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// One channel of one vertex converted from a plain source array into a plain destination array.
void ConvertOne(ShaderChannel channel, uint8_t fromFormat, uint8_t fromDim, const void* from, uint8_t toFormat,
                uint8_t toDim, void* to)
{
    SingleChannelVertexView source(const_cast<void*>(from), 1, channel, fromFormat, fromDim);
    SingleChannelVertexView destination(to, 1, channel, toFormat, toDim);
    VertexData::CopyChannels(1, 1u << channel, source.GetView(), destination.GetView());
}
} // namespace

TEST(VertexDataLayout, SingleStreamAndSkinnedSplitOffsetsStridesAndSizes)
{
    VertexData single;
    single.BuildLayout(10, kPosUVMask, 0, kSingleStreamMasks, kDefaultVertexFormats);
    EXPECT_EQ(single.GetChannel(kShaderChannelVertex).offset, 0);
    EXPECT_EQ(single.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(single.GetChannel(kShaderChannelTexCoord0).offset, 24);
    EXPECT_EQ(single.GetStream(0).stride, 32);
    EXPECT_EQ(single.GetVertexSize(), 32u);
    EXPECT_EQ(single.GetDataSize(), 320u);
    EXPECT_EQ(single.GetChannelMask(), kPosUVMask);
    EXPECT_EQ(single.GetDataPtr(), nullptr); // layout only

    VertexData skinned;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    skinned.BuildLayout(10, mask, 0, kSkinnedStreamMasks, kDefaultVertexFormats);
    EXPECT_EQ(skinned.GetStream(0).stride, 12);
    EXPECT_EQ(skinned.GetStream(0).offset, 0u);
    EXPECT_EQ(skinned.GetStream(1).stride, 12);
    EXPECT_EQ(skinned.GetStream(1).offset, 128u); // 120 rounded up to 16
    EXPECT_EQ(skinned.GetChannel(kShaderChannelColor).stream, 1);
    EXPECT_EQ(skinned.GetChannel(kShaderChannelTexCoord0).offset, 4);
    EXPECT_EQ(skinned.GetDataSize(), 248u);

    // Removing a channel clears its record; channels not added keep their formats.
    uint16_t halfUV[8];
    std::memcpy(halfUV, kDefaultVertexFormats, sizeof(halfUV));
    halfUV[kShaderChannelTexCoord0] = MakeVertexFormat(kChannelFormatFloat16, 2);
    single.BuildLayout(10, 1u << kShaderChannelTexCoord0, 1u << kShaderChannelNormal, kSingleStreamMasks, halfUV);
    EXPECT_EQ(single.GetChannel(kShaderChannelNormal).dimension, 0);
    EXPECT_EQ(single.GetChannel(kShaderChannelTexCoord0).format, kChannelFormatFloat16);
    EXPECT_EQ(single.GetChannel(kShaderChannelTexCoord0).offset, 12);
    EXPECT_EQ(single.GetDataSize(), 160u);
}

TEST(VertexDataLayout, StrideHelpersAndLayoutKeys)
{
    uint8_t offsets[8] = {};
    EXPECT_EQ(ComputeVertexStride(kPosUVMask | (1u << kShaderChannelColor), kDefaultVertexFormats, offsets), 36u);
    EXPECT_EQ(offsets[kShaderChannelColor], 24);
    EXPECT_EQ(offsets[kShaderChannelTexCoord0], 28);

    uint16_t half[8];
    for (uint16_t& entry : half)
        entry = MakeVertexFormat(kChannelFormatFloat16, 4);
    ChannelInfo channels[8] = {};
    EXPECT_EQ(BuildVertexChannelLayout(1u << kShaderChannelVertex, half, 1u << kShaderChannelNormal,
                                       kDefaultVertexFormats, channels),
              20u);
    EXPECT_EQ(channels[kShaderChannelVertex].format, kChannelFormatFloat16);
    EXPECT_EQ(channels[kShaderChannelNormal].offset, 8);
    EXPECT_EQ(channels[kShaderChannelNormal].format, kChannelFormatFloat);

    VertexChannelLayout a = {}, b = {};
    b.channels[7].dimension = 1; // the last byte decides when the rest is equal
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    a.channels[0].stream = 1;
    EXPECT_TRUE(b < a);
}

TEST(VertexDataResize, KeepsContentsZeroesTheTailAndFreesAtZero)
{
    VertexData data;
    data.Resize(4, kPosUVMask, 0, kSingleStreamMasks, kDefaultVertexFormats);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0) << i;
    std::memset(data.GetDataPtr(), 0xAB, data.GetDataSize());

    // Same channels: the block is resized in place, old values kept, only the new tail zeroed.
    data.Resize(8, 0, 0, kSingleStreamMasks, kDefaultVertexFormats);
    EXPECT_EQ(data.GetDataSize(), 256u);
    for (uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0xAB) << i;
    for (uint32_t i = 128; i < 256 + 16; ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0) << i;

    // A changed layout copies the surviving channels and zeroes the new one.
    auto pos = data.MakeChannelIterator<float>(kShaderChannelVertex, kChannelFormatFloat, 3);
    pos.GetPointer()[0] = 7.0f;
    data.Resize(8, 1u << kShaderChannelColor, 1u << kShaderChannelNormal, kSingleStreamMasks, kDefaultVertexFormats);
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(ReadFloat(data.GetDataPtr()), 7.0f);
    EXPECT_EQ(data.GetDataPtr()[data.GetChannelOffset(kShaderChannelColor)], 0);
    EXPECT_EQ(data.GetDataPtr()[data.GetChannelOffset(kShaderChannelTexCoord0)], 0xAB);

    data.Resize(0, 0, 0, kSingleStreamMasks, kDefaultVertexFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    data.Resize(3, 0, 0, kSingleStreamMasks, kDefaultVertexFormats);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0) << i;
}

TEST(VertexDataConversion, TableOfFormatPairs)
{
    struct Case
    {
        const char* name;
        ShaderChannel channel;
        uint8_t fromFormat, fromDim;
        uint8_t source[16];
        uint8_t toFormat, toDim;
        float expected[4];
    };
    // Float16 sources: x = 1.0, y = +inf, z = 2^-24.
    const uint8_t halves[6] = {0x00, 0x3C, 0x00, 0x7C, 0x01, 0x00};
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"half position widened gets w = 1", kShaderChannelVertex, kChannelFormatFloat16, 3, {}, kChannelFormatFloat, 4,
         {1.0f, inf, std::ldexp(1.0f, -24), 1.0f}},
        {"half normal widened gets w = 0", kShaderChannelNormal, kChannelFormatFloat16, 3, {}, kChannelFormatFloat, 4,
         {1.0f, inf, std::ldexp(1.0f, -24), 0.0f}},
        {"colour bytes to floats", kShaderChannelColor, kChannelFormatColor, 4, {0, 51, 255, 128}, kChannelFormatFloat,
         4, {0.0f, 0.2f, 1.0f, 128.0f / 255.0f}},
        {"snorm bytes to floats", kShaderChannelNormal, kChannelFormatSNorm8, 3, {0x81, 0x7F, 0x00},
         kChannelFormatFloat, 3, {-1.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint8_t* from = c.fromFormat == kChannelFormatFloat16 ? halves : c.source;
        float out[4] = {9, 9, 9, 9};
        ConvertOne(c.channel, c.fromFormat, c.fromDim, from, c.toFormat, c.toDim, out);
        for (int k = 0; k < c.toDim; ++k)
            EXPECT_FLOAT_EQ(out[k], c.expected[k]) << k;
    }

    // Floats to bytes: clamping and rounding half up.
    const float toColor[3] = {-0.5f, 0.5f, 2.0f};
    uint8_t color[4] = {1, 1, 1, 1};
    ConvertOne(kShaderChannelColor, kChannelFormatFloat, 3, toColor, kChannelFormatColor, 4, color);
    EXPECT_EQ(color[0], 0);
    EXPECT_EQ(color[1], 128);
    EXPECT_EQ(color[2], 255);
    EXPECT_EQ(color[3], 0); // not the position channel

    const float toSnorm[3] = {-1.0f, 0.5f, 3.0f};
    int8_t snorm[3] = {};
    ConvertOne(kShaderChannelNormal, kChannelFormatFloat, 3, toSnorm, kChannelFormatSNorm8, 3, snorm);
    EXPECT_EQ(snorm[0], -127);
    EXPECT_EQ(snorm[1], 64);
    EXPECT_EQ(snorm[2], 127);

    const float positionXYZ[3] = {1, 2, 3};
    uint8_t positionBytes[4] = {};
    ConvertOne(kShaderChannelVertex, kChannelFormatFloat, 3, positionXYZ, kChannelFormatColor, 4, positionBytes);
    EXPECT_EQ(positionBytes[3], 255); // w = 1.0 in the destination format

    // Same format widened: zero fill, also for the position.
    float widened[4] = {9, 9, 9, 9};
    ConvertOne(kShaderChannelVertex, kChannelFormatFloat, 3, positionXYZ, kChannelFormatFloat, 4, widened);
    EXPECT_EQ(widened[2], 3.0f);
    EXPECT_EQ(widened[3], 0.0f);

    // NaN never reaches an out-of-range integer conversion.
    const float nan[1] = {std::numeric_limits<float>::quiet_NaN()};
    uint8_t nanByte[1] = {7};
    ConvertOne(kShaderChannelTexCoord0, kChannelFormatFloat, 1, nan, kChannelFormatColor, 1, nanByte);
    EXPECT_EQ(nanByte[0], 0);
}

// Every half pattern, in two interleaved half channels beside a float one, widened into a layout
// with a wider position: each float is the half's exact value, bit for bit, and the position's w is 1.
TEST(VertexDataConversion, HalfChannelsWidenEveryPatternInInterleavedStreams)
{
    constexpr uint32_t kCount = 32768;
    const ShaderChannelMask mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                   (1u << kShaderChannelTexCoord0);
    uint16_t halves[kShaderChannelCount];
    std::memcpy(halves, kDefaultVertexFormats, sizeof(halves));
    halves[kShaderChannelVertex] = MakeVertexFormat(kChannelFormatFloat16, 3);
    halves[kShaderChannelTexCoord0] = MakeVertexFormat(kChannelFormatFloat16, 2);
    uint16_t floats[kShaderChannelCount];
    std::memcpy(floats, kDefaultVertexFormats, sizeof(floats));
    floats[kShaderChannelVertex] = MakeVertexFormat(kChannelFormatFloat, 4);
    VertexData source, destination;
    source.Resize(kCount, mask, 0, kSingleStreamMasks, halves);
    destination.Resize(kCount, mask, 0, kSingleStreamMasks, floats);

    const auto pattern = [](int channel, uint32_t v, uint32_t k) {
        return channel == kShaderChannelTexCoord0 ? uint16_t(v * 2 + k) : uint16_t(~(v * 3 + k) * 7u);
    };
    const int halfChannels[] = {kShaderChannelVertex, kShaderChannelTexCoord0};
    for (int c : halfChannels)
        for (uint32_t v = 0; v < kCount; ++v)
            for (uint32_t k = 0; k < source.GetChannel(c).dimension; ++k)
            {
                const uint16_t h = pattern(c, v, k);
                std::memcpy(source.GetDataPtr() + source.GetChannelOffset(c) + v * source.GetChannelStride(c) + k * 2,
                            &h, 2);
            }
    VertexData::CopyChannels(kCount, mask, source, destination);

    for (int c : halfChannels)
        for (uint32_t v = 0; v < kCount; ++v)
            for (uint32_t k = 0; k < destination.GetChannel(c).dimension; ++k)
            {
                float value;
                std::memcpy(&value,
                            destination.GetDataPtr() + destination.GetChannelOffset(c) +
                                v * destination.GetChannelStride(c) + k * 4,
                            4);
                const float expected = k < source.GetChannel(c).dimension ? HalfToFloat(pattern(c, v, k)) : 1.0f;
                ASSERT_EQ(FloatAsBits(value), FloatAsBits(expected)) << c << " " << v << " " << k;
            }
}

TEST(VertexDataConversion, UnsupportedPairIsLoggedAndLeavesOnlyThatChannel)
{
    VertexData source;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    source.Resize(2, mask, 0, kSingleStreamMasks, kDefaultVertexFormats);
    std::memset(source.GetDataPtr(), 0x40, source.GetDataSize());

    uint16_t formats[8];
    std::memcpy(formats, kDefaultVertexFormats, sizeof(formats));
    formats[kShaderChannelVertex] = MakeVertexFormat(kChannelFormatFloat16, 3); // float -> half: not supported
    VertexData destination;
    destination.Resize(2, mask, 0, kSingleStreamMasks, formats);

    LogCapture log;
    VertexData::CopyChannels(2, mask, source, destination);
    EXPECT_EQ(log.Count("Unsupported conversion of vertex formats"), 1);
    const uint8_t* pos = destination.GetDataPtr() + destination.GetChannelOffset(kShaderChannelVertex);
    const uint8_t* uv = destination.GetDataPtr() + destination.GetChannelOffset(kShaderChannelTexCoord0);
    EXPECT_EQ(pos[0], 0);
    EXPECT_EQ(uv[0], 0x40);
}

TEST(VertexDataFill, ColourIsWhiteOtherChannelsZero)
{
    VertexData data;
    data.Resize(3, kPosUVMask | (1u << kShaderChannelColor), 0, kSingleStreamMasks, kDefaultVertexFormats);
    std::memset(data.GetDataPtr(), 0x11, data.GetDataSize());
    data.FillVertices(1, 1, kShaderChannelsAll);
    auto color = data.MakeChannelIterator<uint32_t>(kShaderChannelColor, kChannelFormatColor, 4);
    EXPECT_EQ(color.GetPointer()[0], 0x11111111u);
    ++color;
    EXPECT_EQ(*color, 0xFFFFFFFFu);
    auto pos = data.MakeChannelIterator<float>(kShaderChannelVertex, kChannelFormatFloat, 3, 1);
    EXPECT_EQ(pos.GetPointer()[0], 0.0f);
    EXPECT_EQ(data.GetDataPtr()[data.GetChannelOffset(kShaderChannelVertex) + 2 * data.GetStream(0).stride], 0x11);
}

TEST(VertexDataEndian, SwapsFloatAndHalfComponentsOnly)
{
    uint16_t formats[8];
    std::memcpy(formats, kDefaultVertexFormats, sizeof(formats));
    formats[kShaderChannelTexCoord0] = MakeVertexFormat(kChannelFormatFloat16, 2);
    VertexData data;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    data.Resize(2, mask, 0, kSkinnedStreamMasks, formats);
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i);
    data.SwapEndianness();
    const uint8_t* p = data.GetDataPtr();
    EXPECT_EQ(p[0], 3); // position word reversed
    EXPECT_EQ(p[3], 0);
    const uint32_t s1 = data.GetStream(1).offset;
    EXPECT_EQ(p[s1 + 0], uint8_t(s1 + 0)); // colour bytes unchanged
    EXPECT_EQ(p[s1 + 4], uint8_t(s1 + 5)); // half swapped
    EXPECT_EQ(p[s1 + 5], uint8_t(s1 + 4));
    EXPECT_EQ(p[s1 + 8 + 4], uint8_t(s1 + 8 + 5)); // second vertex walks by the stride
}

TEST(VertexDataStoredForm, RoundTripWithChannelSubsetCopy)
{
    VertexData data;
    data.Resize(5, kPosUVMask, 0, kSingleStreamMasks, kDefaultVertexFormats);
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i * 7);

    dynamic_array<UInt8> stored = WriteBinary(data);
    VertexData read;
    EXPECT_EQ(ReadBinary(stored, read), stored.size());
    EXPECT_EQ(read.GetChannelMask(), kPosUVMask);
    EXPECT_EQ(read.GetVertexCount(), 5u);
    ASSERT_EQ(read.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(read.GetDataPtr(), data.GetDataPtr(), data.GetDataSize()), 0);

    VertexData subset(data, (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelColor));
    EXPECT_EQ(subset.GetChannelMask(), 1u << kShaderChannelTexCoord0);
    EXPECT_EQ(subset.GetStream(0).stride, 8);
    EXPECT_EQ(std::memcmp(subset.GetDataPtr() + 8, data.GetDataPtr() + 32 + 24, 8), 0);

    VertexData empty;
    dynamic_array<UInt8> emptyStored = WriteBinary(empty);
    VertexData emptyRead;
    EXPECT_EQ(ReadBinary(emptyStored, emptyRead), emptyStored.size());
    EXPECT_EQ(emptyRead.GetDataPtr(), nullptr);
}

namespace
{
// A hand-written stored VertexData: mask, count, records, then the data blob.
dynamic_array<UInt8> StoredVertexData(uint32_t mask, uint32_t count, std::initializer_list<ChannelInfo> records,
                                      uint32_t dataSize)
{
    dynamic_array<UInt8> out;
    auto word = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(UInt8(v >> (8 * k)));
    };
    word(mask);
    word(count);
    word(uint32_t(records.size()));
    for (const ChannelInfo& r : records)
    {
        out.push_back(r.stream);
        out.push_back(r.offset);
        out.push_back(r.format);
        out.push_back(r.dimension);
    }
    word(dataSize);
    for (uint32_t i = 0; i < dataSize; ++i)
        out.push_back(UInt8(i));
    while (out.size() % 4)
        out.push_back(0);
    return out;
}
} // namespace

TEST(VertexDataStoredForm, LegacyRecordCounts)
{
    {
        SCOPED_TRACE("six records: 1-wide colour becomes 4-wide, tangent from record 5");
        const dynamic_array<UInt8> stored = StoredVertexData(
            0, 2, {{0, 0, 0, 3}, {0, 0, 0, 0}, {0, 0, 2, 1}, {0, 0, 0, 2}, {0, 0, 0, 2}, {0, 0, 0, 4}}, 2 * 48);
        VertexData data;
        EXPECT_EQ(ReadBinary(stored, data), stored.size());
        EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
        EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord1).dimension, 2);
        EXPECT_FALSE(data.HasChannel(kShaderChannelTexCoord2));
        EXPECT_FALSE(data.HasChannel(kShaderChannelTexCoord3));
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 4);
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 32); // offsets recomputed
        EXPECT_EQ(data.GetStream(0).stride, 48);
    }
    {
        SCOPED_TRACE("no records: old mask bit 5 is the tangent, default formats");
        const dynamic_array<UInt8> stored = StoredVertexData(0x21, 1, {}, 28);
        VertexData data;
        EXPECT_EQ(ReadBinary(stored, data), stored.size());
        EXPECT_EQ(data.GetChannelMask(), 0x81u);
        EXPECT_EQ(data.GetStream(0).stride, 28);
    }
    {
        SCOPED_TRACE("seven records");
        LogCapture log;
        const dynamic_array<UInt8> stored =
            StoredVertexData(1, 1, {{}, {}, {}, {}, {}, {}, {}}, 12);
        VertexData data;
        EXPECT_EQ(ReadBinary(stored, data), stored.size());
        EXPECT_EQ(log.Count("Unknown shader channel count"), 1);
        EXPECT_EQ(data.GetChannelMask(), 0u);
        EXPECT_NE(data.GetDataPtr(), nullptr); // the bytes are still read
    }
}

TEST(VertexDataStoredForm, BlockShorterThanTheLayoutFailsTheLoad)
{
    LogCapture log;
    // 3 vertices of 12 bytes need 36; 35 are stored.
    const dynamic_array<UInt8> stored = StoredVertexData(1, 3, {{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, 35);
    VertexData data;
    EXPECT_EQ(ReadBinary(stored, data), stored.size());
    EXPECT_TRUE(data.LoadFailed());
    EXPECT_EQ(log.Count("smaller than its layout needs"), 1);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetVertexCount(), 0u);

    // Vertices without a channel to hold them are a count no byte backs: none are kept.
    {
        LogCapture countOnly;
        const dynamic_array<UInt8> unbacked =
            StoredVertexData(0, 0x3FFFFFFF, {{}, {}, {}, {}, {}, {}, {}, {}}, 0);
        VertexData noChannels;
        EXPECT_EQ(ReadBinary(unbacked, noChannels), unbacked.size());
        EXPECT_EQ(countOnly.Count("Vertex data lists 1073741823 vertices but no channel holds them: it keeps none"),
                  1);
        EXPECT_EQ(noChannels.GetVertexCount(), 0u);
    }

    // A count that would wrap 32 bits cannot slip past the check.
    const dynamic_array<UInt8> huge =
        StoredVertexData(1, 0x40000000, {{0, 0, 0, 4}, {}, {}, {}, {}, {}, {}, {}}, 16);
    VertexData hugeData;
    ReadBinary(huge, hugeData);
    EXPECT_TRUE(hugeData.LoadFailed());
    EXPECT_EQ(hugeData.GetDataPtr(), nullptr);
}

TEST(VertexDataChannelAccess, IteratorsAndPointers)
{
    VertexData data;
    EXPECT_EQ(GetVertexChannelIterator(data, kShaderChannelVertex, 0).pointer, nullptr);
    data.Resize(4, kPosUVMask, 0, kSkinnedStreamMasks, kDefaultVertexFormats);

    const VertexChannelPointer uv = GetVertexChannelIterator(data, kShaderChannelTexCoord0, 2);
    EXPECT_EQ(uv.pointer, data.GetDataPtr() + data.GetStream(1).offset + 2 * 8);
    EXPECT_EQ(uv.stride, 8u);
    const VertexChannelPointer missing = GetVertexChannelIterator(data, kShaderChannelColor, 0);
    EXPECT_EQ(missing.pointer, nullptr); // dimension 0 though the buffer exists
    EXPECT_EQ(missing.stride, 1u);
    EXPECT_EQ(GetVertexChannelIterator(data, kShaderChannelNone, 0).pointer, nullptr);

    EXPECT_EQ(data.MakeChannelIterator<float>(kShaderChannelNormal, kChannelFormatColor, 3).GetPointer(), nullptr);
    EXPECT_EQ(data.MakeChannelIterator<float>(kShaderChannelNormal, kChannelFormatFloat, 4).GetStride(), 0u);
    auto begin = data.MakeChannelIterator<float>(kShaderChannelNormal, kChannelFormatFloat, 3);
    auto end = data.MakeChannelEnd<float>(kShaderChannelNormal, kChannelFormatFloat, 3);
    int steps = 0;
    for (; begin != end; ++begin)
        ++steps;
    EXPECT_EQ(steps, 4);
}
