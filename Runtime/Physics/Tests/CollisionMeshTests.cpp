// Collision data from meshes, cooking through the module, cooked bytes, and the mesh's own kit
// meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

using namespace physics_tests;

namespace
{
// The corners of the 2 x 2 x 2 box about the origin (bit 0 x, bit 1 y, bit 2 z positive).
std::vector<Vector3f> BoxCorners()
{
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    return corners;
}

// The box's twelve triangles, each wound to face out.
std::vector<uint16_t> BoxTriangles()
{
    const std::vector<Vector3f> corners = BoxCorners();
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            std::vector<uint16_t> face;
            for (uint16_t i = 0; i < 8; ++i)
                if (((i >> axis) & 1) == side)
                    face.push_back(i);
            // face[0] and face[3] are opposite corners.
            const uint16_t triangles[2][3] = {{face[0], face[1], face[3]}, {face[0], face[3], face[2]}};
            for (const auto& t : triangles)
            {
                const Vector3f n = Cross(corners[t[1]] - corners[t[0]], corners[t[2]] - corners[t[0]]);
                const bool outward = Dot(n, corners[t[0]]) > 0.0f;
                indices.insert(indices.end(), {t[0], outward ? t[1] : t[2], outward ? t[2] : t[1]});
            }
        }
    return indices;
}

const physkit::PxHitFlags kRayFlags = physkit::PxHitFlag::ePOSITION | physkit::PxHitFlag::eNORMAL |
                                      physkit::PxHitFlag::eDISTANCE | physkit::PxHitFlag::eUV;

// A ray down -X from x = 5 at (y, z) onto the triangle mesh at the origin; distance -1 on a miss.
float RayAlongMinusX(void* triangleMesh, float y = 0.2f, float z = 0.3f, physkit::PxVec3* normal = nullptr)
{
    physkit::PxRaycastHit hit;
    if (physkit::PxGeometryQuery::raycast(
            physkit::PxVec3(5, y, z), physkit::PxVec3(-1, 0, 0),
            physkit::PxTriangleMeshGeometry(static_cast<physkit::PxTriangleMesh*>(triangleMesh)), physkit::PxTransform(),
            100.0f, kRayFlags, 1, &hit) == 0)
        return -1.0f;
    if (normal != nullptr)
        *normal = hit.normal;
    return hit.distance;
}

class CollisionMeshTest : public PhysicsMeshWorld
{
protected:
    bool Extract(Mesh& mesh)
    {
        return ExtractCollisionData(mesh, m_Vertices, m_Indices, m_Remap);
    }
    dynamic_array<Vector3f> m_Vertices{kMemTempAlloc};
    dynamic_array<uint16_t> m_Indices{kMemTempAlloc};
    dynamic_array<uint16_t> m_Remap{kMemTempAlloc};
};
} // namespace

TEST(MemoryStreamTest, GrowsAPageOrTwiceTheWriteAndReadsBackWhatWasWritten)
{
    MemoryStream stream(nullptr, 0);
    const std::vector<uint8_t> small(10, 7), large(5000, 9);
    EXPECT_EQ(stream.write(small.data(), 10), 10u);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    EXPECT_EQ(stream.write(large.data(), 5000), 5000u);
    EXPECT_EQ(stream.GetCapacity(), 4096u + 10000u);
    EXPECT_EQ(stream.GetWritePosition(), 5010u);
    std::vector<uint8_t> back(6000, 0);
    EXPECT_EQ(stream.read(back.data(), 6000), 5010u);
    EXPECT_EQ(back[9], 7);
    EXPECT_EQ(back[5009], 9);
    EXPECT_EQ(stream.read(back.data(), 1), 0u);

    // Over the caller's bytes: reads them all, writes none.
    uint8_t given[4] = {1, 2, 3, 4};
    MemoryStream reader(given, 4);
    uint8_t out[8] = {};
    EXPECT_EQ(reader.read(out, 3), 3u);
    EXPECT_EQ(reader.read(out, 3), 1u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(reader.write(out, 2), 0u);
    EXPECT_EQ(given[0], 1);
}

// Meshes that give no collision data, each with its message and the mesh's context.
TEST_F(CollisionMeshTest, MeshesWithoutUsableTrianglesAreRefusedWithTheirMessages)
{
    const std::vector<Vector3f> quad = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        int topology;
        bool readable;
        const char* message;
        const char* absent;
    };
    const Case cases[] = {
        {"Hidden", {0, 1, 2}, kMeshTopologyTriangles, false,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.", nullptr},
        {"Empty", {}, kMeshTopologyTriangles, true, "Failed getting triangles. Submesh 0 has no indices.", nullptr},
        {"Quads", {0, 1, 2, 3}, kMeshTopologyQuads, true,
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"kPrimitiveQuads\". Please use "
         "either \"kPrimitiveTriangles\" or \"kPrimitiveTriangleStrip\". Please make sure you have unchecked \"Keep "
         "Quads\" on your model's Import Settings.",
         nullptr},
        {"Lines", {0, 1, 1, 2}, kMeshTopologyLines, true,
         "Submesh 0 uses unsupported primitive type \"kPrimitiveLines\". Please use either", "Keep Quads"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh(c.name, quad, c.indices, c.topology);
        mesh.SetIsReadable(c.readable);
        LogCapture log;
        EXPECT_FALSE(Extract(mesh));
        EXPECT_EQ(CountContaining(log, c.message), 1);
        EXPECT_EQ(CountContaining(log, std::string(", Mesh asset path \"\" Mesh name \"") + c.name + "\""), 1);
        if (c.absent != nullptr)
        {
            EXPECT_EQ(CountContaining(log, c.absent), 0);
        }
        EXPECT_EQ(CreateCollisionMesh(mesh, false, Matrix4x4f(), 0), nullptr);
    }
    // A stored range past its index buffer (damaged data) is refused before a triangle is read.
    {
        Mesh& past = MakeMesh("Past", quad, {0, 1, 2});
        SubMesh longer = past.GetSubMesh(0);
        longer.indexCount = 3000;
        past.SetSubMeshes(&longer, 1);
        LogCapture log;
        EXPECT_FALSE(Extract(past));
        EXPECT_EQ(CountContaining(log, "Failed getting triangles. Submesh 0 reaches past the mesh's indices."), 1);
    }
    // Without vertices there is nothing to say.
    Mesh& bare = MakeMesh("Bare", {}, {});
    LogCapture log;
    EXPECT_FALSE(Extract(bare));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(CollisionMeshTest, NonFiniteVerticesWarnOnceAndExtractionGoesOn)
{
    const float nan = std::nanf("");
    Mesh& mesh = MakeMesh("Odd",
                          {Vector3f(0, 0, 0), Vector3f(nan, 0, 0), Vector3f(0, 0, 1), Vector3f(0, INFINITY, 0)},
                          {0, 1, 2, 0, 2, 3});
    LogCapture log;
    EXPECT_TRUE(Extract(mesh));
    EXPECT_EQ(CountContaining(log, "contains a non-finite value"), 1);
    EXPECT_EQ(CountContaining(log, "Collision mesh vertex at index 1 contains a non-finite value (nan, 0.000000, "
                                   "0.000000). This might cause a crash."),
              1);
    EXPECT_EQ(m_Indices.size(), 6u);
}

// Two triangles drawn with their own corners (split for their normals) weld into four vertices;
// a strip adds its triangles with every other one turned back.
TEST_F(CollisionMeshTest, SplitVerticesWeldAndStripsBecomeTriangles)
{
    Mesh& mesh = MakeMesh("Split",
                          {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                           Vector3f(1, 1, 1)},
                          {0, 1, 2, 3, 4, 5});
    const Vector3f normals[6] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0),
                                 Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    mesh.SetNormals(normals, 6);
    ASSERT_TRUE(Extract(mesh));
    EXPECT_EQ(m_Vertices.size(), 4u);
    EXPECT_EQ(std::vector<uint16_t>(m_Remap.begin(), m_Remap.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(std::vector<uint16_t>(m_Indices.begin(), m_Indices.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));

    Mesh& strip = MakeMesh("Strip", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(1, 0, 1)},
                           {0, 1, 2, 3}, kMeshTopologyTriangleStrip);
    ASSERT_TRUE(Extract(strip));
    EXPECT_EQ(std::vector<uint16_t>(m_Indices.begin(), m_Indices.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

// A mirroring matrix turns the triangles inside out unless flag 4 turns them back: then the ray
// from outside meets the near wall's front; without it the near wall shows its back and the ray
// meets the inside of the far wall.
TEST_F(CollisionMeshTest, AMirroredTransformCooksOutwardNormalsWithFlag4)
{
    Mesh& mesh = MakeMesh("Box", BoxCorners(), BoxTriangles());
    Matrix4x4f mirror;
    mirror.Get(0, 0) = -1.0f;
    void* flipped = CreateCollisionMesh(mesh, false, mirror, kCollisionTransformMirrored | 2);
    void* inverted = CreateCollisionMesh(mesh, false, mirror, 2);
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(inverted, nullptr);
    physkit::PxVec3 normal;
    EXPECT_NEAR(RayAlongMinusX(flipped, 0.2f, 0.3f, &normal), 4.0f, 1e-4f);
    EXPECT_NEAR(normal.x, 1.0f, 1e-4f);
    EXPECT_NEAR(RayAlongMinusX(inverted), 6.0f, 1e-4f);
    GetPhysicsModule()->ReleaseTriangleMesh(flipped);
    GetPhysicsModule()->ReleaseTriangleMesh(inverted);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 0u);
}

// Bytes cooked for storage make meshes that answer rays as the directly made ones do; the
// cooking parameters come back as they were.
TEST_F(CollisionMeshTest, CookedBytesRoundTripToTheSameRayAnswers)
{
    Mesh& mesh = MakeMesh("Box", BoxCorners(), BoxTriangles());
    IPhysics& module = *GetPhysicsModule();
    physkit::PxCooking& cooking = *PhysicsManager::GetKitCooking();
    const physkit::PxPlatform::Enum platform = cooking.getParams().targetPlatform;
    for (bool convex : {false, true})
    {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(module.CookCollisionMeshToBuffer(mesh, convex, physkit::PxPlatform::ePC, bytes));
        EXPECT_EQ(cooking.getParams().targetPlatform, platform);
        void* direct = module.CreateCollisionMesh(mesh, convex, Matrix4x4f(), 0);
        void* stored = module.CreateMeshFromCookedData(convex, bytes.data(), bytes.size());
        ASSERT_NE(direct, nullptr);
        ASSERT_NE(stored, nullptr);
        for (float y : {0.0f, 0.5f, -0.9f})
        {
            physkit::PxRaycastHit a, b;
            const physkit::PxVec3 origin(5, y, 0.25f), down(-1, 0, 0);
            if (convex)
            {
                ASSERT_EQ(physkit::PxGeometryQuery::raycast(
                              origin, down, physkit::PxConvexMeshGeometry(static_cast<physkit::PxConvexMesh*>(direct)),
                              physkit::PxTransform(), 100.0f, kRayFlags, 1, &a),
                          1u);
                ASSERT_EQ(physkit::PxGeometryQuery::raycast(
                              origin, down, physkit::PxConvexMeshGeometry(static_cast<physkit::PxConvexMesh*>(stored)),
                              physkit::PxTransform(), 100.0f, kRayFlags, 1, &b),
                          1u);
            }
            else
            {
                ASSERT_EQ(physkit::PxGeometryQuery::raycast(
                              origin, down, physkit::PxTriangleMeshGeometry(static_cast<physkit::PxTriangleMesh*>(direct)),
                              physkit::PxTransform(), 100.0f, kRayFlags, 1, &a),
                          1u);
                ASSERT_EQ(physkit::PxGeometryQuery::raycast(
                              origin, down, physkit::PxTriangleMeshGeometry(static_cast<physkit::PxTriangleMesh*>(stored)),
                              physkit::PxTransform(), 100.0f, kRayFlags, 1, &b),
                          1u);
                EXPECT_EQ(a.faceIndex, b.faceIndex);
                EXPECT_EQ(a.u, b.u);
                EXPECT_EQ(a.v, b.v);
            }
            EXPECT_NEAR(a.distance, 4.0f, 1e-4f);
            EXPECT_EQ(a.distance, b.distance);
            EXPECT_EQ(a.normal, b.normal);
        }
        if (convex)
        {
            module.ReleaseConvexMesh(direct);
            module.ReleaseConvexMesh(stored);
        }
        else
        {
            module.ReleaseTriangleMesh(direct);
            module.ReleaseTriangleMesh(stored);
        }
    }
}

// Stored bytes come from bundles: cut or damaged ones make no mesh and say so.
TEST_F(CollisionMeshTest, DamagedCookedBytesGiveNullWithAnError)
{
    Mesh& mesh = MakeMesh("Box", BoxCorners(), BoxTriangles());
    IPhysics& module = *GetPhysicsModule();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(module.CookCollisionMeshToBuffer(mesh, false, 0, bytes));
    LogCapture log;
    EXPECT_EQ(module.CreateMeshFromCookedData(false, bytes.data(), bytes.size() - 3), nullptr);
    // A hull read from triangle bytes.
    EXPECT_EQ(module.CreateMeshFromCookedData(true, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(module.CreateMeshFromCookedData(false, nullptr, 0), nullptr);
    EXPECT_EQ(CountContaining(log, "cut short or damaged"), 2);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes() + PhysicsManager::GetKitPhysics()->getNbConvexMeshes(),
              0u);
    // A failed cooking leaves no bytes behind.
    Mesh& quads = MakeMesh("Quads", BoxCorners(), {0, 1, 3, 2}, kMeshTopologyQuads);
    EXPECT_FALSE(module.CookCollisionMeshToBuffer(quads, false, 0, bytes));
    EXPECT_TRUE(bytes.empty());
    // Pointers the kit never made are not released.
    int notAMesh = 0;
    module.ReleaseTriangleMesh(&notAMesh);
    module.ReleaseConvexMesh(nullptr);
    module.FreeCookedData(nullptr);
}

// The mesh keeps its kit meshes until it changes; the next request cooks them again.
TEST_F(CollisionMeshTest, TheMeshsKitMeshesAreCookedAgainAfterAChange)
{
    Mesh& mesh = MakeMesh("Box", BoxCorners(), BoxTriangles());
    void* first = mesh.GetTriangleCollisionMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mesh.GetTriangleCollisionMesh(), first);
    EXPECT_NEAR(RayAlongMinusX(first), 4.0f, 1e-4f);
    std::vector<Vector3f> moved = BoxCorners();
    for (Vector3f& v : moved)
        v.x *= 2.0f;
    mesh.SetVertices(moved.data(), uint32_t(moved.size()));
    void* second = mesh.GetTriangleCollisionMesh();
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(RayAlongMinusX(second), 3.0f, 1e-4f);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 1u);
}
