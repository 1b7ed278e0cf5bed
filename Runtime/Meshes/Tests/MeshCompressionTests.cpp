#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/RotationCurveCompression.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

TEST(PackedBitVector, RandomFloatsComeBackWithinTheQuantisationStep)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(-5.0f, 7.0f);
    for (int bits : {1, 6, 10, 16, 20, 24})
    {
        SCOPED_TRACE(bits);
        std::vector<float> values(3 * 301);
        for (float& v : values)
            v = value(random);
        PackedFloatBitVector packed;
        packed.PackFloats(values.data(), 3, 12, 301, bits, false);
        EXPECT_EQ(packed.m_NumItems, values.size());
        EXPECT_EQ(packed.m_BitSize, bits);
        EXPECT_EQ(packed.m_Data.size(), (values.size() * bits + 7) / 8);
        std::vector<float> out(values.size());
        ASSERT_TRUE(packed.UnpackFloats(out.data(), 3, 12, 0, -1));
        const double step = double(packed.m_Range) / double((1u << bits) - 1);
        for (size_t k = 0; k < values.size(); ++k)
            ASSERT_NEAR(out[k], values[k], step / 2 + 1e-5) << k;

        // A window of chunks from a later item, with an output stride wider than a chunk.
        std::vector<float> window(8, -100.0f);
        ASSERT_TRUE(packed.UnpackFloats(window.data(), 2, 16, 5, 2));
        EXPECT_EQ(window[0], out[5]);
        EXPECT_EQ(window[1], out[6]);
        EXPECT_EQ(window[2], -100.0f);
        EXPECT_EQ(window[4], out[7]);
        EXPECT_FALSE(packed.UnpackFloats(window.data(), 2, 8, uint32_t(values.size()) - 1, 1));
    }
}

TEST(PackedBitVector, EdgeBitSizes)
{
    const float same[] = {2.5f, 2.5f, 2.5f};
    PackedFloatBitVector constant;
    constant.PackFloats(same, 1, 4, 3, 16, false);
    EXPECT_EQ(constant.m_BitSize, 0);
    EXPECT_TRUE(constant.m_Data.empty());
    float out[3] = {};
    ASSERT_TRUE(constant.UnpackFloats(out, 1, 4, 0, -1));
    EXPECT_EQ(out[2], 2.5f);

    // 32 bits: the top code is 0xFFFFFFFF, not an overflowed conversion.
    const float ends[] = {0.0f, 1.0f, 0.5f};
    PackedFloatBitVector wide;
    wide.PackFloats(ends, 1, 4, 3, 32, false);
    ASSERT_EQ(wide.m_BitSize, 32);
    ASSERT_EQ(wide.m_Data.size(), 12u);
    for (int b = 4; b < 8; ++b)
        EXPECT_EQ(wide.m_Data[b], 0xFF);
    ASSERT_TRUE(wide.UnpackFloats(out, 1, 4, 0, -1));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 0.5f);

    // Texture coordinates that tile get the bits of their integer range on top.
    const float tiled[] = {0.0f, 8.0f};
    PackedFloatBitVector adjusted;
    adjusted.PackFloats(tiled, 2, 8, 1, 8, true);
    EXPECT_EQ(adjusted.m_BitSize, 11);
    const float small[] = {0.0f, 0.25f};
    adjusted.PackFloats(small, 2, 8, 1, 8, true);
    EXPECT_EQ(adjusted.m_BitSize, 6);
    adjusted.PackFloats(small, 2, 8, 1, 40, false);
    EXPECT_EQ(adjusted.m_BitSize, 32);

    const uint32_t ints[] = {1, 2, 3};
    PackedIntBitVector packed;
    packed.PackInts(ints, 3);
    EXPECT_EQ(packed.m_BitSize, 2);
    ASSERT_EQ(packed.m_Data.size(), 1u);
    EXPECT_EQ(packed.m_Data[0], 0x39); // least significant bit first, values back to back
    const uint16_t ones[] = {1, 0, 1};
    packed.PackInts(ones, 3);
    EXPECT_EQ(packed.m_BitSize, 1);
    const uint32_t zeros[] = {0, 0};
    packed.PackInts(zeros, 2);
    EXPECT_EQ(packed.m_BitSize, 0);
    uint32_t unpacked[2] = {7, 7};
    ASSERT_TRUE(packed.UnpackInts(unpacked));
    EXPECT_EQ(unpacked[0], 0u);
    EXPECT_EQ(unpacked[1], 0u);

    packed.PackInts(ints, 3);
    packed.m_NumItems = 5; // 10 bits do not fit one byte
    EXPECT_FALSE(packed.UnpackInts(unpacked));
}

TEST(PackedBitVector, QuaternionsRebuildTheDroppedComponent)
{
    std::mt19937 random(99);
    std::normal_distribution<float> component;
    std::vector<Quaternionf> quats;
    for (int k = 0; k < 200; ++k)
    {
        Quaternionf q(component(random), component(random), component(random), component(random));
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        quats.push_back(Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length));
    }
    quats.push_back(Quaternionf(0, 0, -1, 0));
    PackedQuatBitVector packed;
    packed.PackQuats(quats.data(), uint32_t(quats.size()));
    EXPECT_EQ(packed.m_Data.size(), quats.size() * 4);
    std::vector<Quaternionf> out(quats.size());
    ASSERT_TRUE(packed.UnpackQuats(out.data()));
    for (size_t k = 0; k < quats.size(); ++k)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(out[k][c], quats[k][c], 0.01f) << k << " " << c;
    EXPECT_NEAR(out.back().z, -1.0f, 1e-5f);
}

class MeshCompression : public MeshFixture
{
protected:
    Mesh* Decompressed(const CompressedMesh& compressed)
    {
        Mesh* mesh = NewMesh("Decompressed");
        EXPECT_TRUE(DecompressMesh(compressed, *mesh));
        return mesh;
    }
    Mesh* WithSkin(std::vector<BoneInfluence> skin)
    {
        Mesh* mesh = MakeMesh(uint32_t(skin.size()), {0});
        mesh->GetWritableMeshData().m_Skin.assign(skin.begin(), skin.end());
        return mesh;
    }
    template <class T>
    static std::vector<uint32_t> Unpacked(const T& vector)
    {
        std::vector<uint32_t> out(vector.m_NumItems);
        EXPECT_TRUE(vector.UnpackInts(out.data()));
        return out;
    }
};

TEST_F(MeshCompression, BoneWeightsInFiveBits)
{
    Mesh* halves = WithSkin({{{0.5f, 0.5f, 0, 0}, {3, 4, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}});
    CompressedMesh compressed;
    CompressMesh(compressed, *halves, kMeshCompressionBits[kMeshCompressionLow]);
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<uint32_t>{15, 16, 31}));
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), (std::vector<uint32_t>{3, 4, 2}));
    Mesh* read = Decompressed(compressed);
    ASSERT_EQ(read->GetSkin().size(), 2u);
    const BoneInfluence& first = read->GetSkin()[0];
    EXPECT_EQ(first.weight[0], 15.0f / 31);
    EXPECT_EQ(first.weight[1], 16.0f / 31);
    EXPECT_EQ(first.weight[2], 0.0f);
    EXPECT_EQ(first.weight[3], 0.0f);
    EXPECT_EQ(first.boneIndex[1], 4);
    EXPECT_EQ(read->GetSkin()[1].weight[0], 1.0f);
    EXPECT_EQ(read->GetSkin()[1].boneIndex[0], 2);

    Mesh* quarters = WithSkin({{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}});
    CompressMesh(compressed, *quarters, kMeshCompressionBits[kMeshCompressionHigh]);
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<uint32_t>{7, 7, 7}));
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), (std::vector<uint32_t>{1, 2, 3, 4}));
    read = Decompressed(compressed);
    EXPECT_EQ(read->GetSkin()[0].weight[3], 10.0f / 31);
    EXPECT_EQ(read->GetSkin()[0].boneIndex[3], 4);
    // Decompressed skins use the skinned stream split.
    EXPECT_EQ(read->GetVertexData().GetStream(0).channelMask, 1u << kShaderChannelVertex);
}

TEST_F(MeshCompression, ChannelsRoundTripAtEachLevel)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2, 2, 1, 0});
    mesh->ResizeVertices(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                                (1u << kShaderChannelTangent));
    mesh->SetChannelFormat(kShaderChannelTexCoord1, kChannelFormatFloat, 3);
    VertexData& vertices = mesh->GetWritableMeshData().m_VertexData;
    const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0.6f, 0, -0.8f), Vector3f(0, 1, 0)};
    for (uint32_t v = 0; v < 3; ++v)
    {
        *vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, v) =
            Vector3f(float(v), -2.0f * v, 0.5f);
        *vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, v) = normals[v];
        float* tangent = vertices.MakeChannelIterator<float>(kShaderChannelTangent, kChannelFormatFloat, 4, v)
                             .GetPointer();
        tangent[0] = 1, tangent[1] = 0, tangent[2] = 0, tangent[3] = v == 1 ? 1.0f : -1.0f;
        *vertices.MakeChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2, v) =
            Vector2f(0.5f * v, 3.0f);
        float* uv1 = vertices.MakeChannelIterator<float>(kShaderChannelTexCoord1, kChannelFormatFloat, 3, v)
                         .GetPointer();
        uv1[0] = 1, uv1[1] = 2, uv1[2] = float(v);
        uint8_t* color = vertices.MakeChannelIterator<uint8_t>(kShaderChannelColor, kChannelFormatColor, 4, v)
                             .GetPointer();
        color[0] = 255, color[1] = 0, color[2] = uint8_t(100 * v), color[3] = 255;
    }

    for (int level : {1, 2, 3})
    {
        SCOPED_TRACE(level);
        const MeshCompressionBits& bits = kMeshCompressionBits[level];
        CompressedMesh compressed;
        CompressMesh(compressed, *mesh, bits);
        EXPECT_EQ(compressed.m_UVInfo, (1u | 4u) << 0 | (2u | 4u) << 4);
        EXPECT_EQ(compressed.m_UV.m_NumItems, 15u);
        EXPECT_EQ(compressed.m_Vertices.m_BitSize, bits.positions);
        EXPECT_EQ(compressed.m_Normals.m_BitSize, bits.normals);

        Mesh* read = Decompressed(compressed);
        ASSERT_EQ(read->GetVertexCount(), 3u);
        EXPECT_EQ(read->GetAvailableChannels(), mesh->GetAvailableChannels());
        const VertexData& out = read->GetVertexData();
        EXPECT_EQ(out.GetChannel(kShaderChannelTexCoord1).dimension, 3);
        const float positionStep = 4.0f / float((1u << bits.positions) - 1);
        const float normalStep = 1.0f / float((1u << bits.normals) - 1);
        for (uint32_t v = 0; v < 3; ++v)
        {
            const Vector3f p = *out.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, v);
            EXPECT_NEAR(p.y, -2.0f * v, positionStep);
            EXPECT_NEAR(p.z, 0.5f, positionStep);
            const Vector3f n = *out.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, v);
            EXPECT_NEAR(n.x, normals[v].x, normalStep);
            EXPECT_NEAR(n.z, normals[v].z, 0.1f);
            const float* t = out.MakeChannelIterator<float>(kShaderChannelTangent, kChannelFormatFloat, 4, v)
                                 .GetPointer();
            EXPECT_EQ(t[3], v == 1 ? 1.0f : -1.0f);
            const float* uv1 = out.MakeChannelIterator<float>(kShaderChannelTexCoord1, kChannelFormatFloat, 3, v)
                                   .GetPointer();
            EXPECT_NEAR(uv1[2], float(v), 0.05f);
            const uint8_t* c = out.MakeChannelIterator<uint8_t>(kShaderChannelColor, kChannelFormatColor, 4, v)
                                   .GetPointer();
            EXPECT_NEAR(c[2], 100 * v, 255 / ((1 << bits.colors) - 1));
        }
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(read->GetSharedMeshData().m_IndexBuffer.data());
        EXPECT_EQ(indices[3], 2);
    }
}

TEST_F(MeshCompression, DecodingRules)
{
    // One vertex; every member built by hand.
    const float position[3] = {1, 2, 3};
    const uint32_t positive[] = {1};
    CompressedMesh base;
    base.m_Vertices.PackFloats(position, 3, 12, 1, 16, false);

    {
        SCOPED_TRACE("normal with x² + y² above 1");
        CompressedMesh compressed = base;
        const float xy[] = {0.8f, 0.61f};
        compressed.m_Normals.PackFloats(xy, 2, 8, 1, 32, false);
        compressed.m_NormalSigns.PackInts(positive, 1);
        Mesh* read = Decompressed(compressed);
        const Vector3f n =
            *read->GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        EXPECT_EQ(n.z, 0.0f);
        EXPECT_NEAR(n.x * n.x + n.y * n.y, 1.0f, 1e-5f);
    }
    struct ColorCase
    {
        const char* name;
        float low, high;
        uint8_t format;
    };
    const ColorCase colorCases[] = {
        {"colours below 0 stay floats", -0.1f, 1.0f, kChannelFormatFloat},
        {"colours above 1 stay floats", 0.0f, 1.5f, kChannelFormatFloat},
        {"colours in [0, 1] become bytes", 0.0f, 1.0f, kChannelFormatColor},
    };
    for (const ColorCase& c : colorCases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh compressed = base;
        const float rgba[] = {c.low, 0.5f, c.high, 0.25f};
        compressed.m_FloatColors.PackFloats(rgba, 4, 16, 1, 32, false);
        Mesh* read = Decompressed(compressed);
        const ChannelInfo& channel = read->GetVertexData().GetChannel(kShaderChannelColor);
        EXPECT_EQ(channel.format, c.format);
        if (c.format == kChannelFormatColor)
        {
            const uint8_t* bytes =
                read->GetVertexData().MakeChannelIterator<uint8_t>(kShaderChannelColor, kChannelFormatColor, 4)
                    .GetPointer();
            EXPECT_EQ(bytes[1], 128); // 127.5 rounds up
            EXPECT_EQ(bytes[2], 255);
            EXPECT_EQ(bytes[3], 64);
        }
        else
        {
            const float* floats =
                read->GetVertexData().MakeChannelIterator<float>(kShaderChannelColor, kChannelFormatFloat, 4)
                    .GetPointer();
            EXPECT_NEAR(floats[0], c.low, 1e-6f);
        }
    }
    {
        SCOPED_TRACE("no texture-channel description: 4n items are two sets");
        CompressedMesh compressed = base;
        const float uv[] = {0.1f, 0.2f, 0.3f, 0.4f};
        compressed.m_UV.PackFloats(uv, 4, 0, 1, 32, false);
        Mesh* read = Decompressed(compressed);
        EXPECT_EQ(read->GetAvailableChannels(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) |
                                                    (1u << kShaderChannelTexCoord1));
        const Vector2f second =
            *read->GetVertexData().MakeChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
        EXPECT_NEAR(second.x, 0.3f, 1e-6f);
    }
}

TEST_F(MeshCompression, CorruptMembersAreRefusedBeforeAnythingChanges)
{
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    const uint32_t signs[2] = {1, 0};
    const float xy[4] = {0, 0, 0.5f, 0.5f};
    CompressedMesh valid;
    valid.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    valid.m_Normals.PackFloats(xy, 2, 8, 2, 8, false);
    valid.m_NormalSigns.PackInts(signs, 2);
    const uint16_t triangles[3] = {0, 1, 1};
    valid.m_Triangles.PackInts(triangles, 3);
    const uint32_t weights[2] = {31, 31};
    const uint32_t bones[2] = {0, 1};
    valid.m_Weights.PackInts(weights, 2);
    valid.m_BoneIndices.PackInts(bones, 2);

    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
    };
    const Case cases[] = {
        {"positions not in threes", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 5; }},
        {"normal count", [](CompressedMesh& c) { c.m_Normals.m_NumItems = 2; }},
        {"normal sign count", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 1; }},
        {"colour count", [](CompressedMesh& c) {
             const float rgba[4] = {0, 0, 0, 1};
             c.m_FloatColors.PackFloats(rgba, 4, 16, 1, 8, false);
         }},
        {"tangents without enough signs", [](CompressedMesh& c) {
             const float t[4] = {0, 0, 1, 0};
             c.m_Tangents.PackFloats(t, 2, 8, 2, 8, false);
             const uint32_t s[2] = {1, 1};
             c.m_TangentSigns.PackInts(s, 2);
         }},
        {"texture items against their description", [](CompressedMesh& c) {
             const float uv[4] = {0, 1, 0, 1};
             c.m_UV.PackFloats(uv, 4, 0, 1, 8, false);
             // Channels of 2 and 3 components need 10 items for 2 vertices.
             c.m_UVInfo = (4 | 1) | (4 | 2) << 4;
         }},
        {"texture items without a description", [](CompressedMesh& c) {
             const float uv[3] = {0, 1, 2};
             c.m_UV.PackFloats(uv, 3, 0, 1, 8, false);
         }},
        {"triangle index past the vertices", [](CompressedMesh& c) {
             const uint16_t t[3] = {0, 1, 2};
             c.m_Triangles.PackInts(t, 3);
         }},
        {"weights for more vertices than there are", [](CompressedMesh& c) {
             const uint32_t w[3] = {31, 31, 31};
             c.m_Weights.PackInts(w, 3);
         }},
        {"weights without bone indices", [](CompressedMesh& c) { c.m_BoneIndices.m_NumItems = 1; }},
        {"implicit fourth bone without its index", [](CompressedMesh& c) {
             const uint32_t w[3] = {7, 7, 7};
             const uint32_t b[3] = {1, 2, 3};
             c.m_Weights.PackInts(w, 3);
             c.m_BoneIndices.PackInts(b, 3);
         }},
        {"data shorter than its items", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(3); }},
        {"bit size past 32", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 40; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh damaged = valid;
        c.damage(damaged);
        Mesh* mesh = MakeMesh(5, {0, 1, 2, 3});
        LogCapture log;
        EXPECT_FALSE(DecompressMesh(damaged, *mesh));
        EXPECT_EQ(log.Count("Corrupt compressed mesh"), 1);
        EXPECT_EQ(mesh->GetVertexCount(), 5u);
        EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 8u);
        EXPECT_TRUE(mesh->GetSkin().empty());
    }
    Mesh* read = Decompressed(valid);
    EXPECT_EQ(read->GetVertexCount(), 2u);
    ASSERT_EQ(read->GetSkin().size(), 2u);
    EXPECT_EQ(read->GetSkin()[1].boneIndex[0], 1);
}

TEST(RotationCurveCompression, TimesInHundredthsValuesAndSlopes)
{
    QuaternionAnimationCurve curve;
    const float times[] = {0.0f, 0.5f, 1.237f, 2.0f};
    for (float t : times)
    {
        QuaternionAnimationCurve::Key key(t, Quaternionf(0, std::sin(t), 0, std::cos(t)));
        key.inSlope = key.outSlope = Quaternionf(0, 0.5f, 0, -0.25f);
        curve.AddKey(key);
    }
    curve.SetPostInfinity(kWrapRepeat);
    CompressedAnimationCurve compressed;
    ASSERT_TRUE(CompressRotationCurve(compressed, curve, "Root/Arm"));
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 16u); // equal slopes are stored once

    QuaternionAnimationCurve read;
    EngineString path;
    ASSERT_TRUE(DecompressRotationCurve(compressed, read, path));
    EXPECT_EQ(path, "Root/Arm");
    EXPECT_EQ(read.GetPostInfinity(), kWrapRepeat);
    ASSERT_EQ(read.GetKeyCount(), 4);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(read.GetKey(k).time, times[k], 0.01f);
        EXPECT_NEAR(read.GetKey(k).value.y, curve.GetKey(k).value.y, 0.01f);
        EXPECT_NEAR(read.GetKey(k).outSlope.w, -0.25f, 0.02f);
    }

    curve.GetKey(1).outSlope = Quaternionf(1, 0, 0, 0);
    ASSERT_TRUE(CompressRotationCurve(compressed, curve, "Root/Arm"));
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 32u);
    ASSERT_TRUE(DecompressRotationCurve(compressed, read, path));
    EXPECT_NEAR(read.GetKey(1).outSlope.x, 1.0f, 0.02f);
    EXPECT_NEAR(read.GetKey(1).inSlope.x, 0.0f, 0.02f);

    // Keys before 0 would come back shifted: such a curve is not compressed.
    QuaternionAnimationCurve early;
    early.AddKey(QuaternionAnimationCurve::Key(-0.5f, Quaternionf()));
    early.AddKey(QuaternionAnimationCurve::Key(1.0f, Quaternionf()));
    EXPECT_FALSE(CompressRotationCurve(compressed, early, "x"));

    compressed.m_Values.m_NumItems = 3;
    EXPECT_FALSE(DecompressRotationCurve(compressed, read, path));
}
