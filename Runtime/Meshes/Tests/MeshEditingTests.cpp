#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

typedef std::vector<int32_t> Ints;

class MeshEditing : public MeshFixture
{
protected:
    static std::vector<Vector3f> Positions(uint32_t count)
    {
        std::vector<Vector3f> out;
        for (uint32_t v = 0; v < count; ++v)
            out.push_back(Vector3f(float(v), float(v % 3), 0));
        return out;
    }
    static Ints ToInts(const dynamic_array<int32_t>& values) { return Ints(values.begin(), values.end()); }
};

TEST_F(MeshEditing, VertexCountLimitsAndShrinking)
{
    struct Case
    {
        uint32_t count;
        bool accepted;
    };
    for (const Case& c : {Case{65535, true}, Case{65536, false}})
    {
        SCOPED_TRACE(c.count);
        Mesh* mesh = NewMesh();
        LogCapture log;
        const std::vector<Vector3f> positions = Positions(c.count);
        EXPECT_EQ(mesh->SetVertices(positions.data(), c.count), c.accepted);
        EXPECT_EQ(mesh->GetVertexCount(), c.accepted ? c.count : 0u);
        EXPECT_EQ(log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."),
                  c.accepted ? 0 : 1);
    }

    Mesh* mesh = MakeMesh(6, {0, 1, 3});
    LogCapture log;
    std::vector<Vector3f> positions = Positions(3);
    EXPECT_FALSE(mesh->SetVertices(positions.data(), 3));
    EXPECT_EQ(log.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                        "referenced by the triangles array."),
              1);
    EXPECT_EQ(mesh->GetVertexCount(), 6u);
    positions = Positions(4);
    positions[3] = Vector3f(-2, 4, 6);
    EXPECT_TRUE(mesh->SetVertices(positions.data(), 4));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetLocalAABB().m_Center, Vector3f(0, 2, 3));
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, Vector3f(2, 2, 3));

    // The same count keeps the bounds.
    positions[3] = Vector3f(100, 0, 0);
    EXPECT_TRUE(mesh->SetVertices(positions.data(), 4));
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, Vector3f(2, 2, 3));
}

TEST_F(MeshEditing, GrowingFillsNewVerticesWhiteAndZero)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    const ColorRGBA32 red[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    mesh->SetColors(red, 3);
    const float uv[6] = {1, 1, 1, 1, 1, 1};
    mesh->SetUv(0, uv, 2, 3);
    const std::vector<Vector3f> positions = Positions(5);
    ASSERT_TRUE(mesh->SetVertices(positions.data(), 5));
    ColorRGBA32 colors[5];
    ASSERT_TRUE(mesh->GetColors(colors));
    EXPECT_EQ(colors[2], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(colors[4], ColorRGBA32(255, 255, 255, 255));
    float read[10];
    ASSERT_TRUE(mesh->GetUv(0, read, 2));
    EXPECT_EQ(read[5], 1.0f);
    EXPECT_EQ(read[6], 0.0f);
    EXPECT_EQ(read[9], 0.0f);
}

TEST_F(MeshEditing, ChannelSettersCheckCountsAndDimensions)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    const Vector3f up[3] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    mesh->SetNormals(up, 3);
    const Vector3f four[4] = {};
    LogCapture log;
    mesh->SetNormals(four, 4);
    EXPECT_EQ(log.Count("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array."),
              1);
    EXPECT_EQ(*mesh->GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, 2),
              Vector3f(0, 1, 0));
    const Vector4f tangents[2] = {};
    mesh->SetTangents(tangents, 2);
    EXPECT_EQ(log.Count("Mesh.tangents is out of bounds"), 1);
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));

    const float values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const ShaderChannelMask before = mesh->GetAvailableChannels();
    mesh->SetUv(1, values, 0, 3);
    mesh->SetUv(1, values, 5, 3);
    mesh->SetUv(4, values, 2, 3);
    EXPECT_EQ(mesh->GetAvailableChannels(), before);
    const size_t logged = log.Total();
    mesh->SetUv(2, values, 2, 4);
    EXPECT_EQ(log.Count("Mesh.uv3 is out of bounds"), 1);
    EXPECT_EQ(log.Total(), logged + 1);

    mesh->SetUv(3, values, 4, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelTexCoord3).dimension, 4);
    float two[6];
    ASSERT_TRUE(mesh->GetUv(3, two, 2));
    EXPECT_EQ(two[2], 5.0f);
    EXPECT_EQ(two[3], 6.0f);

    const ColorRGBAf floats[3] = {ColorRGBAf(-1, 0.5f, 2, 1), ColorRGBAf(), ColorRGBAf()};
    mesh->SetColorsFloat(floats, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelColor).format, kChannelFormatFloat);
    ColorRGBAf back[3];
    ASSERT_TRUE(mesh->GetColorsFloat(back));
    EXPECT_EQ(back[0].r, -1.0f);
    mesh->SetColors(nullptr, 0);
    EXPECT_FALSE(mesh->GetColorsFloat(back));
}

TEST_F(MeshEditing, SetIndicesRefusalsAndSubMeshLayout)
{
    Mesh* mesh = MakeMesh(4, {0, 1, 2, 1, 2, 3});
    mesh->SetSubMeshCount(2, false);
    const uint32_t second[6] = {3, 2, 1, 0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(second, 6, 1, kMeshTopologyTriangles, 0));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);

    struct Case
    {
        const char* name;
        const uint32_t* indices;
        uint32_t count, subMesh;
        const char* message;
    };
    const uint32_t four[4] = {0, 1, 2, 3};
    const uint32_t outside[3] = {0, 1, 4};
    const Case cases[] = {
        {"null", nullptr, 3, 0, "failed setting triangles. triangles is NULL"},
        {"sub-mesh 2 of 2", four, 3, 2, "Failed setting triangles. Submesh index is out of bounds."},
        {"4 indices", four, 4, 0,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"index 4 of 4 vertices", outside, 3, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(mesh->SetIndices(c.indices, c.count, c.subMesh, kMeshTopologyTriangles, 0));
        EXPECT_EQ(log.Count(c.message), 1);
        EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 24u);
    }

    const uint16_t shorter[3] = {3, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(shorter, 3, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3u);
    dynamic_array<int32_t> out;
    mesh->GetTriangles(out);
    EXPECT_EQ(ToInts(out), (Ints{3, 1, 2, 3, 2, 1, 0, 1, 2}));

    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 6u);
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
}

TEST_F(MeshEditing, TrianglesAndIndicesByTopology)
{
    Mesh* mesh = MakeMesh(6, {0, 1, 2, 3});
    mesh->SetSubMeshCount(3, false);
    const uint32_t quad[4] = {0, 1, 2, 3};
    const uint32_t points[2] = {4, 5};
    const uint32_t strip[5] = {0, 1, 2, 3, 4};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, kMeshTopologyQuads, 0));
    ASSERT_TRUE(mesh->SetIndices(points, 2, 1, kMeshTopologyPoints, 0));
    ASSERT_TRUE(mesh->SetIndices(strip, 5, 2, kMeshTopologyTriangleStrip, 0));

    LogCapture log;
    dynamic_array<int32_t> out;
    mesh->GetTriangles(out);
    EXPECT_EQ(log.Count("Failed getting triangles. Submesh topology is lines or points."), 1);
    EXPECT_EQ(ToInts(out), (Ints{0, 1, 2, 0, 2, 3, 0, 1, 2, 2, 1, 3, 2, 3, 4}));
    mesh->GetTriangles(out, 3);
    EXPECT_EQ(log.Count("Failed getting triangles. Submesh index is out of bounds."), 1);
    EXPECT_TRUE(out.empty());

    mesh->GetIndices(out, 0);
    EXPECT_EQ(ToInts(out), (Ints{0, 1, 2, 3}));
    mesh->GetIndices(out, 1);
    EXPECT_EQ(ToInts(out), (Ints{4, 5}));
    mesh->GetIndices(out, 5);
    EXPECT_EQ(log.Count("Failed getting indices. Submesh index is out of bounds."), 1);
}

TEST_F(MeshEditing, ClearWithAndWithoutTheLayout)
{
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        Mesh* mesh = MakeMesh(3, {0, 1, 2});
        const Vector3f normals[3] = {};
        mesh->SetNormals(normals, 3);
        mesh->GetWritableMeshData().m_Skin.resize_initialized(3, BoneInfluence());
        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetAvailableChannels(),
                  keep ? (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) : 0u);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
        EXPECT_TRUE(mesh->GetSkin().empty());
        EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
    }
}

TEST_F(MeshEditing, CubeNormalsBoundsAndTransformedCopy)
{
    // A unit cube with four vertices per face, so every face keeps its own normal.
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            const uint16_t base = uint16_t(positions.size());
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector3f p(0, 0, 0);
                p[axis] = side;
                p[u] = (corner & 1) ? 1.0f : -1.0f;
                p[v] = (corner & 2) ? 1.0f : -1.0f;
                positions.push_back(p);
            }
            // Counter-clockwise seen from outside.
            const bool flip = side < 0;
            for (int k : flip ? std::vector<int>{0, 2, 1, 1, 2, 3} : std::vector<int>{0, 1, 2, 2, 1, 3})
                indices.push_back(uint16_t(base + k));
        }
    Mesh* mesh = NewMesh("Cube");
    ASSERT_TRUE(mesh->SetVertices(positions.data(), uint32_t(positions.size())));
    ASSERT_TRUE(mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles,
                                 Mesh::kIndices16Bit));
    mesh->RecalculateNormals();
    const VertexData& vertices = mesh->GetVertexData();
    for (uint32_t v = 0; v < 24; ++v)
    {
        const Vector3f n = *vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, v);
        Vector3f expected(0, 0, 0);
        expected[v / 8] = (v / 4) % 2 ? 1.0f : -1.0f;
        EXPECT_EQ(n, expected) << v;
    }
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, Vector3f(1, 1, 1));
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.m_Extent, Vector3f(1, 1, 1));

    Mesh* copy = NewMesh("Copy");
    copy->CopyTransformed(*mesh, Matrix4x4f::MakeScale(Vector3f(2, 1, 1)));
    ASSERT_EQ(copy->GetVertexCount(), 24u);
    const VertexData& copied = copy->GetVertexData();
    EXPECT_EQ(*copied.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, 4),
              Vector3f(2, -1, -1));
    EXPECT_EQ(*copied.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, 4),
              Vector3f(1, 0, 0));
    EXPECT_EQ(copy->GetSharedMeshData().m_IndexBuffer.size(), indices.size() * 2);
    EXPECT_EQ(copy->GetLocalAABB().m_Extent, Vector3f(1, 1, 1));
}
