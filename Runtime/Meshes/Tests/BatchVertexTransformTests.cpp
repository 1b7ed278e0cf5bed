#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Meshes/BatchVertexTransform.h"

namespace
{
// Source vertices: position, normal, tangent, then words to copy.
struct BatchSourceVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
    uint32_t words[5];
};

std::vector<BatchSourceVertex> MakeBatchSource(size_t count)
{
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<BatchSourceVertex> vertices(count);
    for (BatchSourceVertex& v : vertices)
    {
        for (float& f : v.position) f = value(random);
        for (float& f : v.normal) f = value(random);
        for (float& f : v.tangent) f = value(random);
        for (uint32_t& w : v.words) w = uint32_t(random());
    }
    return vertices;
}

Matrix4x4f BatchMatrix()
{
    Matrix4x4f m;
    const float entries[16] = {2, 0.5f, 0, 0, -0.25f, 3, 1, 0, 0.5f, 0, 0.75f, 0, 5, -6, 7, 1};
    std::memcpy(m.m_Data, entries, sizeof(entries));
    return m;
}

std::vector<float> AsFloats(const std::vector<uint8_t>& bytes, size_t count)
{
    std::vector<float> out(count / 4);
    std::memcpy(out.data(), bytes.data(), count);
    return out;
}
} // namespace

// Layouts the vector kernels take, against the same layouts forced through the general loop by
// moving the copied words into a second stream of another stride.
TEST(BatchVertexTransform, KernelPathEqualsTheGeneralPath)
{
    struct Case
    {
        bool normal, tangent;
        uint32_t copyBytes;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 0}, {true, false, 8}, {true, true, 20}, {true, true, 23}, {false, false, 12}};
    const size_t count = 9;
    const std::vector<BatchSourceVertex> source = MakeBatchSource(count);
    for (const Case& c : cases)
    {
        // The second stream holds the same words at another stride.
        struct Words
        {
            uint32_t words[5];
            uint32_t padding[3];
        };
        std::vector<Words> separate(count);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(separate[i].words, source[i].words, sizeof(separate[i].words));

        const size_t perVertex = 12 + (c.normal ? 12 : 0) + (c.copyBytes & ~3u) + (c.tangent ? 16 : 0);
        std::vector<uint8_t> fast(count * perVertex + 16, 0xEE), general(count * perVertex + 16, 0xEE);
        TransformVerticesRequest request;
        request.matrix = BatchMatrix();
        request.vertexCount = uint32_t(count);
        request.source = source.data();
        request.sourceStride = sizeof(BatchSourceVertex);
        request.normalOffset = c.normal ? int32_t(offsetof(BatchSourceVertex, normal)) : -1;
        request.tangentOffset = c.tangent ? int32_t(offsetof(BatchSourceVertex, tangent)) : -1;
        request.copyBytes = c.copyBytes;

        request.destination = fast.data();
        request.copySource = source[0].words;
        request.copyStride = sizeof(BatchSourceVertex);
        uint8_t* fastEnd = TransformVerticesForBatching(request);

        request.destination = general.data();
        request.copySource = separate[0].words;
        request.copyStride = sizeof(Words);
        uint8_t* generalEnd = TransformVerticesForBatching(request);

        EXPECT_EQ(size_t(fastEnd - fast.data()), count * perVertex);
        EXPECT_EQ(size_t(generalEnd - general.data()), count * perVertex);
        EXPECT_EQ(fast, general) << "normal " << c.normal << " tangent " << c.tangent << " bytes " << c.copyBytes;
    }
}

TEST(BatchVertexTransform, FlagsAppendChannelsInOrder)
{
    const std::vector<BatchSourceVertex> source = MakeBatchSource(2);
    const Matrix4x4f m = BatchMatrix();
    TransformVerticesRequest request;
    request.matrix = m;
    request.vertexCount = 2;
    request.source = source.data();
    request.sourceStride = sizeof(BatchSourceVertex);
    request.flags = kTransformAppendNormal | kTransformAppendColor | kTransformAppendTexCoord | kTransformAppendTangent;
    request.copySource = source[0].words;
    request.copyStride = sizeof(BatchSourceVertex);
    request.copyBytes = 4;
    // position, normal, colour, uv, one word, tangent
    const size_t perVertex = 12 + 12 + 4 + 8 + 4 + 16;
    std::vector<uint8_t> out(2 * perVertex);
    request.destination = out.data();
    EXPECT_EQ(TransformVerticesForBatching(request), out.data() + out.size());
    for (size_t v = 0; v < 2; ++v)
    {
        const std::vector<float> f = AsFloats(std::vector<uint8_t>(out.begin() + v * perVertex, out.begin() + (v + 1) * perVertex), perVertex);
        const float* p = source[v].position;
        for (int r = 0; r < 3; ++r)
            EXPECT_FLOAT_EQ(f[r], m.Get(r, 3) + m.Get(r, 0) * p[0] + m.Get(r, 1) * p[1] + m.Get(r, 2) * p[2]);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f[3 + r], m.Get(r, 2)) << "appended normal: the third column";
        uint32_t color, word;
        std::memcpy(&color, &f[6], 4);
        std::memcpy(&word, &f[9], 4);
        EXPECT_EQ(color, 0xFFFFFFFFu);
        EXPECT_EQ(f[7], 0.0f);
        EXPECT_EQ(f[8], 0.0f);
        EXPECT_EQ(word, source[v].words[0]);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f[10 + r], m.Get(r, 0)) << "appended tangent: the first column";
        EXPECT_EQ(f[13], 1.0f);
    }
}

TEST(BatchVertexTransform, InverseTransposeNormalsAndTangentWithoutNormal)
{
    const std::vector<BatchSourceVertex> source = MakeBatchSource(1);
    // Non-uniform scale: the inverse transpose divides where the matrix multiplies.
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 2.0f;
    m.Get(1, 1) = 4.0f;
    TransformVerticesRequest request;
    request.matrix = m;
    request.vertexCount = 1;
    request.source = source.data();
    request.sourceStride = sizeof(BatchSourceVertex);
    request.normalOffset = int32_t(offsetof(BatchSourceVertex, normal));
    request.flags = kTransformNormalsInverseTranspose;
    float out[6];
    request.destination = out;
    TransformVerticesForBatching(request);
    EXPECT_FLOAT_EQ(out[3], source[0].normal[0] / 2.0f);
    EXPECT_FLOAT_EQ(out[4], source[0].normal[1] / 4.0f);
    EXPECT_FLOAT_EQ(out[5], source[0].normal[2]);

    // A tangent without a normal: the general loop, no normal written.
    request.flags = 0;
    request.normalOffset = -1;
    request.tangentOffset = int32_t(offsetof(BatchSourceVertex, tangent));
    float withTangent[7];
    request.destination = withTangent;
    EXPECT_EQ(TransformVerticesForBatching(request), reinterpret_cast<uint8_t*>(withTangent + 7));
    EXPECT_FLOAT_EQ(withTangent[3], source[0].tangent[0] * 2.0f);
    EXPECT_FLOAT_EQ(withTangent[4], source[0].tangent[1] * 4.0f);
    EXPECT_EQ(withTangent[6], source[0].tangent[3]);

    // No vertices: nothing written.
    request.vertexCount = 0;
    uint8_t untouched[4] = {1, 2, 3, 4};
    request.destination = untouched;
    EXPECT_EQ(TransformVerticesForBatching(request), untouched);
    EXPECT_EQ(untouched[0], 1);
}

namespace
{
// Channel values of vertex v for the VertexData tests: distinct per channel and vertex.
float BatchChannelValue(int channel, uint32_t v, int component)
{
    return 0.25f * float(channel + 1) + 0.5f * float(v) - 0.75f * float(component) + (component == 3 ? 0.5f : 0.0f);
}

void FillBatchVertexData(VertexData& data, uint32_t count, ShaderChannelMask mask, const uint32_t streams[])
{
    data.Resize(count, mask, 0, streams, kDefaultVertexFormats);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0) continue;
        const VertexChannelPointer at = GetVertexChannelIterator(data, c, 0);
        for (uint32_t v = 0; v < count; ++v)
        {
            uint8_t* element = at.pointer + size_t(v) * at.stride;
            if (c == kShaderChannelColor)
            {
                const uint8_t rgba[4] = {uint8_t(v), uint8_t(2 * v + 1), uint8_t(200 - v), 255};
                std::memcpy(element, rgba, 4);
                continue;
            }
            const int dimension = data.GetChannel(c).dimension;
            for (int k = 0; k < dimension; ++k)
            {
                const float value = BatchChannelValue(c, v, k);
                std::memcpy(element + 4 * k, &value, 4);
            }
        }
    }
}

// A rotation about z by 30 degrees after a scale of (2, 0.5, 4), then a translation.
Matrix4x4f RotatedScale(bool inverseTransposeOnly)
{
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    const float scale[3] = {2.0f, 0.5f, 4.0f};
    const float rotation[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    Matrix4x4f m;
    m.SetIdentity();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            // (R S)^-T = R S^-1 for a rotation R.
            m.Get(r, k) = rotation[r][k] * (inverseTransposeOnly ? 1.0f / scale[k] : scale[k]);
    if (!inverseTransposeOnly)
    {
        m.Get(0, 3) = 3.0f;
        m.Get(1, 3) = -1.0f;
        m.Get(2, 3) = 0.5f;
    }
    return m;
}

void ExpectNear(float actual, float expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-5f * std::max(1.0f, std::fabs(expected))) << what;
}
} // namespace

// Mesh vertex data in several layouts (one stream holding exactly the batch's channels, one with
// channels the pass skips, split streams) written into the batch layout: each vertex checked
// against the matrix formula, the bytes after the output untouched.
TEST(BatchVertexTransform, VertexDataInAnyLayoutBecomesTheBatchLayout)
{
    const uint32_t all = 0xFF & ~((1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3));
    const uint32_t single[kMaxVertexStreams] = {0xFF, 0, 0, 0};
    const uint32_t split[kMaxVertexStreams] = {0x03, 0xFC, 0, 0};
    const uint32_t P = 1u << kShaderChannelVertex, N = 1u << kShaderChannelNormal, C = 1u << kShaderChannelColor,
                   T0 = 1u << kShaderChannelTexCoord0, T1 = 1u << kShaderChannelTexCoord1,
                   Tg = 1u << kShaderChannelTangent;
    struct Case
    {
        const char* name;
        uint32_t sourceMask;
        const uint32_t* streams;
        uint32_t passMask;
        uint32_t transformType;
    };
    const Case cases[] = {
        {"exactly the pass's channels", P | N | C | T0 | Tg, single, P | N | C | T0 | Tg, 0},
        {"positions alone", all, single, P, 0},
        {"a skipped colour", all, single, P | N | T0 | Tg, 0},
        {"a skipped uv between", all, single, P | C | T1, 0},
        {"split streams", all, split, P | N | C | T0 | T1 | Tg, 0},
        {"non-uniform scale", all, single, P | N | T0 | Tg, kNonUniformScale},
        {"non-uniform scale, split", all, split, P | N | Tg, kNonUniformScale},
    };
    const Matrix4x4f matrix = RotatedScale(false);
    const Matrix4x4f inverseTranspose = RotatedScale(true);
    for (const Case& c : cases)
        for (uint32_t count : {1u, 2u, 7u, 20u})
        {
            const std::string trace = std::string(c.name) + ", " + std::to_string(count) + " vertices";
            SCOPED_TRACE(trace);
            const uint32_t first = 3;
            VertexData data;
            FillBatchVertexData(data, first + count, c.sourceMask, c.streams);
            uint8_t offsets[kShaderChannelCount] = {};
            const uint32_t stride = ComputeVertexStride(c.passMask, kDefaultVertexFormats, offsets);
            std::vector<uint8_t> out(size_t(stride) * count + 32, 0xEE);
            ASSERT_TRUE(TransformVertexDataForBatching(matrix, data, first, count, c.passMask, stride, out.data(),
                                                       c.transformType));
            for (size_t guard = size_t(stride) * count; guard < out.size(); ++guard)
                ASSERT_EQ(out[guard], 0xEE) << "guard byte " << guard;

            const Matrix4x4f& normalMatrix = (c.transformType & kNonUniformScale) != 0 ? inverseTranspose : matrix;
            for (uint32_t v = 0; v < count; ++v)
            {
                const uint8_t* vertex = out.data() + size_t(v) * stride;
                auto read = [&](int channel, int k) {
                    float value;
                    std::memcpy(&value, vertex + offsets[channel] + 4 * k, 4);
                    return value;
                };
                const uint32_t sourceVertex = first + v;
                for (int r = 0; r < 3; ++r)
                {
                    float expected = matrix.Get(r, 3);
                    for (int k = 0; k < 3; ++k)
                        expected += matrix.Get(r, k) * BatchChannelValue(kShaderChannelVertex, sourceVertex, k);
                    ExpectNear(read(kShaderChannelVertex, r), expected, "position");
                }
                for (int channel : {int(kShaderChannelNormal), int(kShaderChannelTangent)})
                {
                    if ((c.passMask & (1u << channel)) == 0) continue;
                    for (int r = 0; r < 3; ++r)
                    {
                        float expected = 0.0f;
                        for (int k = 0; k < 3; ++k)
                            expected += normalMatrix.Get(r, k) * BatchChannelValue(channel, sourceVertex, k);
                        ExpectNear(read(channel, r), expected, channel == kShaderChannelNormal ? "normal" : "tangent");
                    }
                    if (channel == kShaderChannelTangent)
                    {
                        EXPECT_EQ(read(channel, 3), BatchChannelValue(channel, sourceVertex, 3)) << "tangent w";
                    }
                }
                if (c.passMask & C)
                {
                    const uint8_t rgba[4] = {uint8_t(sourceVertex), uint8_t(2 * sourceVertex + 1),
                                             uint8_t(200 - sourceVertex), 255};
                    EXPECT_EQ(std::memcmp(vertex + offsets[kShaderChannelColor], rgba, 4), 0) << "colour";
                }
                for (int channel : {int(kShaderChannelTexCoord0), int(kShaderChannelTexCoord1)})
                {
                    if ((c.passMask & (1u << channel)) == 0) continue;
                    for (int k = 0; k < 2; ++k)
                        EXPECT_EQ(read(channel, k), BatchChannelValue(channel, sourceVertex, k)) << "uv";
                }
            }
        }
}

TEST(BatchVertexTransform, VertexDataThatCannotGiveTheLayoutWritesNothing)
{
    const uint32_t single[kMaxVertexStreams] = {0xFF, 0, 0, 0};
    const uint32_t P = 1u << kShaderChannelVertex, N = 1u << kShaderChannelNormal,
                   T0 = 1u << kShaderChannelTexCoord0;
    VertexData data;
    FillBatchVertexData(data, 4, P | T0, single);
    uint16_t halfUV[kShaderChannelCount];
    std::memcpy(halfUV, kDefaultVertexFormats, sizeof(halfUV));
    halfUV[kShaderChannelTexCoord0] = MakeVertexFormat(kChannelFormatFloat16, 2);
    VertexData half;
    half.Resize(4, P | T0, 0, single, halfUV);
    struct Case
    {
        const char* name;
        const VertexData* data;
        uint32_t mask;
        uint32_t first, count;
        size_t stride;
    };
    const Case cases[] = {
        {"a channel the data lacks", &data, P | N | T0, 0, 4, 32},
        {"uv stored as halves", &half, P | T0, 0, 4, 20},
        {"no position asked", &data, T0, 0, 4, 8},
        {"past the last vertex", &data, P | T0, 2, 3, 20},
        {"another stride", &data, P | T0, 0, 4, 24},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(128, 0xEE);
        EXPECT_FALSE(TransformVertexDataForBatching(Matrix4x4f::MakeIdentity(), *c.data, c.first, c.count, c.mask,
                                                    c.stride, out.data(), 0))
            << c.name;
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), 128) << c.name;
    }
    EXPECT_TRUE(CanTransformVertexDataForBatching(data, P | T0));
    EXPECT_FALSE(CanTransformVertexDataForBatching(half, P | T0));
}
