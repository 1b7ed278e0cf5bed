#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Meshes/MeshScriptOperations.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace ops = MeshScriptOperations;

TEST_F(MeshFixture, ScriptOperationsOnAnUnreadableMeshAreRefused)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->SetName("Locked");
    mesh->SetIsReadable(false);
    dynamic_array<Vector3f> vectors;
    dynamic_array<Vector4f> tangents;
    dynamic_array<Vector2f> uvs;
    dynamic_array<ColorRGBAf> colors;
    dynamic_array<ColorRGBA32> colors32;
    dynamic_array<int32_t> ints;
    const Vector3f three[3] = {};
    const int32_t triangle[3] = {0, 1, 2};
    struct Case
    {
        const char* message;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Not allowed to access vertices on mesh 'Locked'", [&] { ops::GetVertices(*mesh, vectors); }},
        {"Not allowed to access vertices on mesh 'Locked'", [&] { ops::SetVertices(*mesh, three, 3); }},
        {"Not allowed to access normals on mesh 'Locked'", [&] { ops::GetNormals(*mesh, vectors); }},
        {"Not allowed to access tangents on mesh 'Locked'", [&] { ops::GetTangents(*mesh, tangents); }},
        {"Not allowed to access uv on mesh 'Locked'", [&] { ops::GetUv(*mesh, 1, uvs); }},
        {"Not allowed to access colors on mesh 'Locked'", [&] { ops::GetColors(*mesh, colors); }},
        {"Not allowed to access colors on mesh 'Locked'", [&] { ops::GetColors32(*mesh, colors32); }},
        {"Not allowed to call RecalculateBounds() on mesh 'Locked'", [&] { ops::RecalculateBounds(*mesh); }},
        {"Not allowed to call RecalculateNormals() on mesh 'Locked'", [&] { ops::RecalculateNormals(*mesh); }},
        {"Not allowed to access triangles on mesh 'Locked'", [&] { ops::GetTriangles(*mesh, ints); }},
        {"Not allowed to access triangles on mesh 'Locked'", [&] { ops::SetTriangles(*mesh, triangle, 3); }},
        {"Not allowed to call SetTriangles() on mesh 'Locked'", [&] { ops::SetTriangles(*mesh, triangle, 3, 0); }},
        {"Not allowed to call GetIndices() on mesh 'Locked'", [&] { ops::GetIndices(*mesh, 0, ints); }},
    };
    // Refused reads answer empty arrays.
    vectors.push_back(Vector3f(9, 9, 9));
    ints.push_back(9);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        c.call();
        EXPECT_EQ(log.Count(c.message), 1);
    }
    EXPECT_TRUE(vectors.empty());
    EXPECT_TRUE(ints.empty());
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
}

TEST_F(MeshFixture, ScriptOperationsReachTheMesh)
{
    Mesh* mesh = ops::CreateMesh();
    m_Meshes.push_back(mesh);
    EXPECT_NE(mesh->GetInstanceID(), 0);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    ops::SetVertices(*mesh, positions, 4);
    const int32_t first[3] = {0, 1, 2};
    ops::SetTriangles(*mesh, first, 3);
    mesh->SetSubMeshCount(2, false);
    const int32_t second[3] = {1, 3, 2};
    ops::SetTriangles(*mesh, second, 3, 1);
    dynamic_array<int32_t> out;
    ops::GetTriangles(*mesh, out);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.end()), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
    ops::GetIndices(*mesh, 1, out);
    EXPECT_EQ(out.size(), 3u);
    dynamic_array<Vector3f> read;
    ops::GetVertices(*mesh, read);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[3], Vector3f(1, 1, 0));
    dynamic_array<Vector3f> normals;
    ops::GetNormals(*mesh, normals);
    EXPECT_TRUE(normals.empty());
    ops::RecalculateNormals(*mesh);
    ops::GetNormals(*mesh, normals);
    ASSERT_EQ(normals.size(), 4u);
    EXPECT_EQ(normals[0], Vector3f(0, 0, 1));
    const float uvw[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ops::SetUvs(*mesh, 2, uvw, 1, 4);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord2));
    ops::SetUvs(*mesh, 2, uvw, 3, 4);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelTexCoord2).dimension, 3);

    Mesh* target = NewMesh("Target");
    const ops::ScriptCombineInstance instances[2] = {{0, 0, Matrix4x4f()}, {mesh->GetInstanceID(), 1, Matrix4x4f()}};
    LogCapture log;
    ops::CombineMeshes(*target, instances, 2, true, true);
    EXPECT_EQ(log.Count("Combine mesh instance 0 is null."), 1);
    EXPECT_EQ(target->GetVertexCount(), 4u);
    ops::GetIndices(*target, 0, out);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.end()), (std::vector<int32_t>{1, 3, 2}));
}
