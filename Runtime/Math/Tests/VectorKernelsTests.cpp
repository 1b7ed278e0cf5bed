#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/VectorKernels.h"

namespace
{
const uint8_t kGuardByte = 0xCD;
const size_t kGuardBytes = 64;

// An output block with guard bytes after the range a kernel may write.
struct GuardedOutput
{
    explicit GuardedOutput(size_t bytes) : size(bytes), storage(bytes + kGuardBytes, kGuardByte) {}
    uint8_t* data() { return storage.data(); }
    bool GuardIntact() const
    {
        for (size_t i = size; i < storage.size(); ++i)
            if (storage[i] != kGuardByte) return false;
        return true;
    }
    float Float(size_t byteOffset) const
    {
        float value;
        std::memcpy(&value, storage.data() + byteOffset, 4);
        return value;
    }
    size_t size;
    std::vector<uint8_t> storage;
};

Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    Matrix4x4f m;
    for (float& entry : m.m_Data)
        entry = value(random);
    // Affine, as the engine's matrices are; the kernels never read row 3 anyway.
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

std::vector<float> RandomFloats(std::mt19937& random, size_t count)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::vector<float> out(count);
    for (float& v : out)
        v = value(random);
    return out;
}

// The reference: double precision, straight from the formulas.
void ReferencePoint(const double m[16], const float* p, double* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}
void ReferenceDirection(const double m[16], const float* d, double* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}
void ToDouble(const Matrix4x4f& m, double out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = m.m_Data[i];
}

void ExpectNear(float actual, double expected, const std::string& where)
{
    EXPECT_LE(std::fabs(double(actual) - expected), 1e-5 * std::max(1.0, std::fabs(expected))) << where;
}
} // namespace

TEST(VectorKernelMatrices, ProductsMatchTheReferenceAndMayAliasTheirInputs)
{
    std::mt19937 random(11);
    const Matrix4x4f base = RandomMatrix(random);
    std::vector<Matrix4x4f> a(5), b(5);
    for (int i = 0; i < 5; ++i)
        a[i] = RandomMatrix(random), b[i] = RandomMatrix(random);

    auto reference = [](const Matrix4x4f& x, const Matrix4x4f& y) {
        Matrix4x4f out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += double(x.Get(r, k)) * double(y.Get(k, c));
                out.Get(r, c) = float(sum);
            }
        return out;
    };
    auto expectMatrix = [](const Matrix4x4f& actual, const Matrix4x4f& expected, const std::string& what) {
        for (int i = 0; i < 16; ++i)
            EXPECT_LE(std::fabs(actual.m_Data[i] - expected.m_Data[i]), 1e-5f * std::max(1.0f, std::fabs(expected.m_Data[i])))
                << what << " entry " << i;
    };

    Matrix4x4f aliased = a[0];
    MultiplyMatrices4x4(&aliased, &b[0], &aliased);
    expectMatrix(aliased, reference(a[0], b[0]), "out is a");
    aliased = b[0];
    MultiplyMatrices4x4(&a[0], &aliased, &aliased);
    expectMatrix(aliased, reference(a[0], b[0]), "out is b");

    std::vector<Matrix4x4f> products(5);
    MultiplyMatrixArrays4x4(a.data(), b.data(), products.data(), 5);
    for (int i = 0; i < 5; ++i)
        expectMatrix(products[i], reference(a[i], b[i]), "array " + std::to_string(i));

    std::vector<Matrix4x4f> inPlace = a;
    MultiplyMatrixArraysWithBase4x4(&base, inPlace.data(), b.data(), inPlace.data(), 5);
    for (int i = 0; i < 5; ++i)
        expectMatrix(inPlace[i], reference(base, reference(a[i], b[i])), "with base " + std::to_string(i));

    Matrix4x4f transposed, copied;
    TransposeMatrix4x4(a[1].m_Data, transposed.m_Data);
    CopyMatrix4x4(a[2].m_Data, copied.m_Data);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(transposed.Get(r, c), a[1].Get(c, r));
            EXPECT_EQ(copied.Get(r, c), a[2].Get(r, c));
        }
}

TEST(VectorKernelSkinning, EveryMemberMatchesTheReferenceForOneToTwentyVertices)
{
    struct Member
    {
        SkinVerticesKernel kernel;
        int bones;
        int layout; // 0 position, 1 + normal, 2 + tangent
        const char* name;
    };
    const Member members[] = {
        {&SkinVertices1P, 1, 0, "1P"},   {&SkinVertices1PN, 1, 1, "1PN"},   {&SkinVertices1PNT, 1, 2, "1PNT"},
        {&SkinVertices2P, 2, 0, "2P"},   {&SkinVertices2PN, 2, 1, "2PN"},   {&SkinVertices2PNT, 2, 2, "2PNT"},
        {&SkinVertices4P, 4, 0, "4P"},   {&SkinVertices4PN, 4, 1, "4PN"},   {&SkinVertices4PNT, 4, 2, "4PNT"},
    };
    std::mt19937 random(5);
    const int boneCount = 6;
    std::vector<Matrix4x4f> bones(boneCount);
    for (Matrix4x4f& bone : bones)
        bone = RandomMatrix(random);
    std::uniform_int_distribution<int> boneIndex(0, boneCount - 1);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);

    for (const Member& member : members)
    {
        const size_t floatsPerVertex = member.layout == 0 ? 3 : member.layout == 1 ? 6 : 10;
        const size_t influenceBytes = member.bones == 1 ? 4 : member.bones == 2 ? 16 : 32;
        for (size_t n = 0; n <= 20; ++n)
        {
            const std::vector<float> source = RandomFloats(random, n * floatsPerVertex);
            std::vector<uint8_t> influences(n * influenceBytes + 1);
            std::vector<std::vector<std::pair<int, float>>> used(n);
            for (size_t v = 0; v < n; ++v)
            {
                uint8_t* record = influences.data() + v * influenceBytes;
                for (int k = 0; k < member.bones; ++k)
                {
                    const int index = boneIndex(random);
                    const float w = member.bones == 1 ? 1.0f : weight(random);
                    used[v].push_back({index, w});
                    if (member.bones == 1)
                        std::memcpy(record, &index, 4);
                    else
                    {
                        std::memcpy(record + 4 * k, &w, 4);
                        std::memcpy(record + 4 * member.bones + 4 * k, &index, 4);
                    }
                }
            }
            GuardedOutput output(n * floatsPerVertex * 4);
            member.kernel(bones.data(), source.data(), source.data() + n * floatsPerVertex, influences.data(),
                          output.data());
            EXPECT_TRUE(output.GuardIntact()) << member.name << " n=" << n;
            for (size_t v = 0; v < n; ++v)
            {
                double blended[16] = {};
                for (const auto& [index, w] : used[v])
                    for (int e = 0; e < 16; ++e)
                        blended[e] += double(w) * bones[index].m_Data[e];
                const float* in = source.data() + v * floatsPerVertex;
                const size_t at = v * floatsPerVertex * 4;
                const std::string where = std::string(member.name) + " n=" + std::to_string(n) + " v=" + std::to_string(v);
                double expected[3];
                ReferencePoint(blended, in, expected);
                for (int r = 0; r < 3; ++r)
                    ExpectNear(output.Float(at + 4 * r), expected[r], where + " position");
                if (member.layout >= 1)
                {
                    ReferenceDirection(blended, in + 3, expected);
                    for (int r = 0; r < 3; ++r)
                        ExpectNear(output.Float(at + 12 + 4 * r), expected[r], where + " normal");
                }
                if (member.layout == 2)
                {
                    ReferenceDirection(blended, in + 6, expected);
                    for (int r = 0; r < 3; ++r)
                        ExpectNear(output.Float(at + 24 + 4 * r), expected[r], where + " tangent");
                    EXPECT_EQ(output.Float(at + 36), in[9]) << where << " tangent w";
                }
            }
        }
    }
}

TEST(VectorKernelSkinning, FourWeightsOnOneBoneEqualTheOneBoneKernel)
{
    std::mt19937 random(3);
    std::vector<Matrix4x4f> bones(4);
    for (Matrix4x4f& bone : bones)
        bone = RandomMatrix(random);
    // A mirroring scale: the tangent sign is still copied.
    bones[2].Get(0, 0) = -bones[2].Get(0, 0);
    const size_t n = 7;
    const std::vector<float> source = RandomFloats(random, n * 10);
    std::vector<int32_t> oneBone(n, 2);
    std::vector<SkinInfluence4> fourBones(n, SkinInfluence4{{0.5f, 0.25f, 0.125f, 0.125f}, {2, 2, 2, 2}});
    std::vector<float> one(n * 10), four(n * 10);
    SkinVertices1PNT(bones.data(), source.data(), source.data() + n * 10, oneBone.data(), one.data());
    SkinVertices4PNT(bones.data(), source.data(), source.data() + n * 10, fourBones.data(), four.data());
    for (size_t i = 0; i < one.size(); ++i)
        EXPECT_FLOAT_EQ(four[i], one[i]) << i;
}

TEST(VectorKernelStreams, EveryTableEntryMatchesTheReferenceWithGuardBytes)
{
    std::mt19937 random(17);
    const Matrix4x4f matrix = RandomMatrix(random);
    double m[16];
    ToDouble(matrix, m);
    for (int group = 0; group < 3; ++group)
        for (size_t extra = 0; extra <= 20; extra += 4)
        {
            // Source vertex: position, normal, the extra bytes, tangent, one word of padding.
            const size_t strideFloats = 6 + extra / 4 + 4 + 1;
            const size_t stride = strideFloats * 4;
            const size_t outBytes = 12 + (group >= 1 ? 12 : 0) + extra + (group == 2 ? 16 : 0);
            const TransformVertexStreamKernel kernel = GetTransformVertexStreamKernel(group, extra);
            ASSERT_EQ(kernel, kTransformVertexStreamKernels[6 * group + extra / 4]);
            for (size_t n = 0; n <= 20; ++n)
            {
                // One vertex more than the kernel reads: the source is never empty, so the stream
                // offsets below never start from a null pointer.
                const std::vector<float> source = RandomFloats(random, (n + 1) * strideFloats);
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source.data());
                GuardedOutput output(n * outBytes);
                kernel(bytes, bytes + n * stride, bytes + 24, matrix, output.data(), stride, bytes + 24 + extra);
                const std::string what = "group " + std::to_string(group) + " extra " + std::to_string(extra) +
                                         " n=" + std::to_string(n);
                EXPECT_TRUE(output.GuardIntact()) << what;
                for (size_t v = 0; v < n; ++v)
                {
                    const float* in = source.data() + v * strideFloats;
                    size_t at = v * outBytes;
                    double expected[3];
                    ReferencePoint(m, in, expected);
                    for (int r = 0; r < 3; ++r)
                        ExpectNear(output.Float(at + 4 * r), expected[r], what + " position");
                    at += 12;
                    if (group >= 1)
                    {
                        ReferenceDirection(m, in + 3, expected);
                        for (int r = 0; r < 3; ++r)
                            ExpectNear(output.Float(at + 4 * r), expected[r], what + " normal");
                        at += 12;
                    }
                    EXPECT_EQ(std::memcmp(output.data() + at, in + 6, extra), 0) << what << " extra";
                    at += extra;
                    if (group == 2)
                    {
                        const float* tangent = in + 6 + extra / 4;
                        ReferenceDirection(m, tangent, expected);
                        for (int r = 0; r < 3; ++r)
                            ExpectNear(output.Float(at + 4 * r), expected[r], what + " tangent");
                        EXPECT_EQ(output.Float(at + 12), tangent[3]) << what << " tangent w";
                    }
                }
            }
        }
}

TEST(VectorKernelSprites, MembersWriteColourUvAndGeneratedFrames)
{
    struct Member
    {
        SpriteVertexKernelFunc kernel;
        bool normal, tangent;
    };
    const Member members[] = {{&SpriteVertexKernel, false, false},
                              {&SpriteVertexKernelN, true, false},
                              {&SpriteVertexKernelNT, true, true}};
    std::mt19937 random(23);
    const Matrix4x4f matrix = RandomMatrix(random);
    double m[16];
    ToDouble(matrix, m);
    const uint32_t color = 0x80FF4020u;
    for (const Member& member : members)
    {
        const size_t outBytes = 24 + (member.normal ? 12 : 0) + (member.tangent ? 16 : 0);
        for (size_t n = 0; n <= 20; ++n)
        {
            const std::vector<float> source = RandomFloats(random, n * 5);
            GuardedOutput output(n * outBytes);
            member.kernel(source.data(), source.data() + n * 5, matrix, output.data(), color);
            EXPECT_TRUE(output.GuardIntact()) << outBytes << " n=" << n;
            for (size_t v = 0; v < n; ++v)
            {
                const float* in = source.data() + v * 5;
                size_t at = v * outBytes;
                double expected[3];
                ReferencePoint(m, in, expected);
                for (int r = 0; r < 3; ++r)
                    ExpectNear(output.Float(at + 4 * r), expected[r], "position");
                at += 12;
                if (member.normal)
                {
                    for (int r = 0; r < 3; ++r)
                        EXPECT_EQ(output.Float(at + 4 * r), -matrix.Get(r, 2));
                    at += 12;
                }
                uint32_t written;
                std::memcpy(&written, output.data() + at, 4);
                EXPECT_EQ(written, color);
                EXPECT_EQ(output.Float(at + 4), in[3]);
                EXPECT_EQ(output.Float(at + 8), in[4]);
                at += 12;
                if (member.tangent)
                {
                    for (int r = 0; r < 3; ++r)
                        EXPECT_EQ(output.Float(at + 4 * r), matrix.Get(r, 0));
                    EXPECT_EQ(output.Float(at + 12), -1.0f);
                }
            }
        }
    }
}
