#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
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
    const Case cases[] = {{false, false, 0}, {true, false, 8}, {true, true, 20}, {true, true, 23}, {false, false, 12}};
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
