// Cooked convex and triangle meshes: hulls, the cooked bytes and their reader, mesh scale, rays
// with faces and barycentric coordinates, and meshes in the simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

namespace
{
// The world with a cooking object.
class MeshWorld : public KitWorld
{
public:
    MeshWorld() { cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(PxTolerancesScale())); }
    ~MeshWorld() { cooking->release(); }

    std::vector<uint8_t> cookHull(const std::vector<PxVec3>& points, PxU16 flags = PxConvexFlag::eCOMPUTE_CONVEX)
    {
        PxConvexMeshDesc desc;
        desc.points.data = points.data();
        desc.points.stride = sizeof(PxVec3);
        desc.points.count = PxU32(points.size());
        desc.flags = flags;
        ByteOutput out;
        if (!cooking->cookConvexMesh(desc, out))
            out.bytes.clear();
        return out.bytes;
    }
    std::vector<uint8_t> cookTriangles(const std::vector<PxVec3>& points, const std::vector<PxU16>& indices,
                                       PxU16 flags = PxMeshFlag::e16_BIT_INDICES)
    {
        return CookTriangles(*cooking, points, indices, flags);
    }
    PxConvexMesh* hull(const std::vector<uint8_t>& bytes)
    {
        ByteInput in(bytes);
        return physics->createConvexMesh(in);
    }
    PxTriangleMesh* triangles(const std::vector<uint8_t>& bytes)
    {
        ByteInput in(bytes);
        return physics->createTriangleMesh(in);
    }

    PxCooking* cooking = nullptr;
};

std::vector<PxVec3> SpherePoints(int count, PxReal radius)
{
    // A golden-angle spiral covers the sphere evenly.
    std::vector<PxVec3> points;
    for (int i = 0; i < count; ++i)
    {
        const PxReal y = 1.0f - 2.0f * (PxReal(i) + 0.5f) / PxReal(count);
        const PxReal r = std::sqrt(1.0f - y * y);
        const PxReal angle = 2.39996323f * PxReal(i);
        points.push_back(PxVec3(r * std::cos(angle), y, r * std::sin(angle)) * radius);
    }
    return points;
}

std::vector<PxVec3> CubeCorners(PxReal half)
{
    std::vector<PxVec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(PxVec3(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half));
    return corners;
}

// A 2 x 2 square in the XZ plane at y = 0 facing up, split along its diagonal, with a degenerate
// triangle between the two so that the remap has work to do.
const std::vector<PxVec3> kSquare = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
const std::vector<PxU16> kSquareTriangles = {0, 2, 1, 0, 0, 3, 0, 3, 2};

const PxHitFlags kAllHitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV;
} // namespace

TEST(PhysicsKitMeshCooking, ASphereCloudCooksAHullOfAtMost256CornersHoldingEveryPoint)
{
    MeshWorld world;
    const std::vector<PxVec3> cloud = SpherePoints(1000, 1.0f);
    PxConvexMesh* mesh = world.hull(world.cookHull(cloud));
    ASSERT_NE(mesh, nullptr);
    EXPECT_LE(mesh->getNbVertices(), 256u);
    EXPECT_GE(mesh->getNbVertices(), 200u);
    const PxReal skin = world.cooking->getParams().skinWidth;
    for (const PxVec3& p : cloud)
        ASSERT_TRUE(mesh->contains(p, skin)) << p.x << " " << p.y << " " << p.z;
    // Grown only as far as it had to be.
    for (PxU32 i = 0; i < mesh->getNbVertices(); ++i)
        EXPECT_LT(mesh->getVertices()[i].magnitude(), 1.0f + skin);
    mesh->release();
    EXPECT_EQ(world.physics->getNbConvexMeshes(), 0u);
}

TEST(PhysicsKitMeshCooking, HullCookingRefusesWhatHasNoVolume)
{
    MeshWorld world;
    const std::vector<PxVec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    EXPECT_TRUE(world.cookHull(flat).empty());
    EXPECT_TRUE(world.cookHull({{0, 0, 0}, {1, 1, 1}}).empty());
    EXPECT_TRUE(world.cookHull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::nanf("")}}).empty());
    // Given corners (no hull computed) may not exceed the limit.
    EXPECT_TRUE(world.cookHull(SpherePoints(300, 1.0f), 0).empty());
    EXPECT_FALSE(world.cookHull(CubeCorners(1.0f), 0).empty());
    EXPECT_GE(world.errors.entries.size(), 4u);
}

// Rays against a 2 x 2 x 2 hull under mesh scales: the entry follows from the scaled box.
TEST(PhysicsKitMeshCooking, ConvexRaysFollowTheMeshScale)
{
    MeshWorld world;
    PxConvexMesh* mesh = world.hull(world.cookHull(CubeCorners(1.0f)));
    ASSERT_NE(mesh, nullptr);
    const PxQuat eighthAboutY(0.785398163f, PxVec3(0, 1, 0));
    struct Case
    {
        const char* name;
        PxMeshScale scale;
        PxReal distance;
    };
    const Case cases[] = {
        {"unscaled", PxMeshScale(), 4.0f},
        {"stretched along X", PxMeshScale(PxVec3(3, 1, 1), PxQuat()), 2.0f},
        // Stretched 2x along u = (1, 0, 1) / sqrt 2: the point (t, 0, 0) comes from
        // (t, 0, 0) - (t / 4) (1, 0, 1), inside the cube up to t = 4 / 3.
        {"stretched along a turned axis", PxMeshScale(PxVec3(2, 1, 1), eighthAboutY), 5.0f - 4.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxRaycastHit hit;
        ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(5, 0, 0), PxVec3(-1, 0, 0), PxConvexMeshGeometry(mesh, c.scale),
                                           PxTransform(), 100.0f, kAllHitFlags, 1, &hit),
                  1u);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_GT(hit.normal.x, 0.0f);
    }
    // From inside: distance 0.
    PxRaycastHit hit;
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, 0, 0), PxVec3(1, 0, 0), PxConvexMeshGeometry(mesh), PxTransform(),
                                       10.0f, kAllHitFlags, 1, &hit),
              1u);
    EXPECT_EQ(hit.distance, 0.0f);
    // Past it: nothing.
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(5, 2, 0), PxVec3(-1, 0, 0), PxConvexMeshGeometry(mesh), PxTransform(),
                                       10.0f, kAllHitFlags, 1, &hit),
              0u);
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(PxConvexMeshGeometry(mesh, PxMeshScale(PxVec3(3, 1, 2), PxQuat())),
                                                             PxTransform(PxVec3(10, 0, 0)), 1.0f);
    EXPECT_NEAR(bounds.minimum.x, 7.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.z, 2.0f, 1e-4f);
    mesh->release();
}

TEST(PhysicsKitMeshCooking, TriangleRaysReportTheSourceFaceAndBarycentricCoordinates)
{
    MeshWorld world;
    PxTriangleMesh* mesh = world.triangles(world.cookTriangles(kSquare, kSquareTriangles));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNbTriangles(), 2u);
    ASSERT_NE(mesh->getTrianglesRemap(), nullptr);
    EXPECT_EQ(mesh->getTrianglesRemap()[1], 2u);
    struct Case
    {
        PxVec3 at;
        PxU32 face;
    };
    // Source triangle 0 is (v0, v2, v1), source triangle 2 is (v0, v3, v2).
    const Case cases[] = {{PxVec3(0.5f, 0, -0.25f), 0}, {PxVec3(-0.5f, 0, 0.25f), 2}};
    const PxTransform pose(PxVec3(0, 1, 0));
    for (const Case& c : cases)
    {
        PxRaycastHit hit;
        ASSERT_EQ(PxGeometryQuery::raycast(pose.transform(c.at) + PxVec3(0, 3, 0), PxVec3(0, -1, 0),
                                           PxTriangleMeshGeometry(mesh), pose, 10.0f, kAllHitFlags, 1, &hit),
                  1u);
        EXPECT_EQ(hit.faceIndex, c.face);
        EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        const PxU16* t = &kSquareTriangles[c.face * 3];
        const PxVec3 rebuilt = kSquare[t[0]] * (1 - hit.u - hit.v) + kSquare[t[1]] * hit.u + kSquare[t[2]] * hit.v;
        EXPECT_NEAR(rebuilt.x, c.at.x, 1e-4f);
        EXPECT_NEAR(rebuilt.z, c.at.z, 1e-4f);
    }
    // The back never answers.
    PxRaycastHit hit;
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, -2, -0.25f), PxVec3(0, 1, 0), PxTriangleMeshGeometry(mesh), pose,
                                       10.0f, kAllHitFlags, 1, &hit),
              0u);
    // Scaled 2x along X, the point x = 0.5 of the mesh stands at x = 1.
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(1.0f, 4, -0.25f), PxVec3(0, -1, 0),
                                       PxTriangleMeshGeometry(mesh, PxMeshScale(PxVec3(2, 1, 1), PxQuat())), pose,
                                       10.0f, kAllHitFlags, 1, &hit),
              1u);
    EXPECT_EQ(hit.faceIndex, 0u);
    EXPECT_NEAR(hit.u + hit.v, 0.75f, 1e-4f);
    mesh->release();
}

TEST(PhysicsKitMeshCooking, FlippedNormalsTurnTheFrontOver)
{
    MeshWorld world;
    PxTriangleMesh* up = world.triangles(world.cookTriangles(kSquare, kSquareTriangles));
    PxTriangleMesh* down = world.triangles(
        world.cookTriangles(kSquare, kSquareTriangles, PxMeshFlag::e16_BIT_INDICES | PxMeshFlag::eFLIPNORMALS));
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    PxRaycastHit hit;
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, -2, -0.25f), PxVec3(0, 1, 0), PxTriangleMeshGeometry(down),
                                       PxTransform(), 10.0f, kAllHitFlags, 1, &hit),
              1u);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(hit.faceIndex, 0u);
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, 2, -0.25f), PxVec3(0, -1, 0), PxTriangleMeshGeometry(down),
                                       PxTransform(), 10.0f, kAllHitFlags, 1, &hit),
              0u);
    up->release();
    down->release();
}

TEST(PhysicsKitMeshCooking, TriangleCookingRefusesBadDescriptions)
{
    MeshWorld world;
    EXPECT_TRUE(world.cookTriangles(kSquare, {0, 1, 4}).empty());
    EXPECT_TRUE(world.cookTriangles(kSquare, {0, 0, 1, 2, 2, 3}).empty());
    EXPECT_TRUE(world.cookTriangles(kSquare, kSquareTriangles, 0).empty()); // 32-bit indices are not read
    EXPECT_TRUE(world.cookTriangles({}, kSquareTriangles).empty());
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 4);
}

// Every cut of valid cooked bytes and every damaged count or index is refused with an error and
// makes no mesh; the untouched bytes make one.
TEST(PhysicsKitMeshCooking, DamagedCookedBytesMakeNoMesh)
{
    MeshWorld world;
    const std::vector<uint8_t> hullBytes = world.cookHull(CubeCorners(1.0f));
    const std::vector<uint8_t> triangleBytes = world.cookTriangles(kSquare, kSquareTriangles);
    for (size_t cut = 0; cut < hullBytes.size(); ++cut)
        EXPECT_EQ(world.hull(std::vector<uint8_t>(hullBytes.begin(), hullBytes.begin() + long(cut))), nullptr) << cut;
    for (size_t cut = 0; cut < triangleBytes.size(); ++cut)
        EXPECT_EQ(world.triangles(std::vector<uint8_t>(triangleBytes.begin(), triangleBytes.begin() + long(cut))),
                  nullptr)
            << cut;
    auto patched = [](std::vector<uint8_t> bytes, size_t offset, PxU32 word) {
        std::memcpy(bytes.data() + offset, &word, sizeof(word));
        return bytes;
    };
    const float nan = std::nanf("");
    PxU32 nanWord;
    std::memcpy(&nanWord, &nan, sizeof(nanWord));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool convex;
    };
    // Triangle layout: 5 header words, 4 vertices (48 bytes), 6 indices (12 bytes), 2 remap words.
    const Case cases[] = {
        {"hull version", patched(hullBytes, 0, 7), true},
        {"hull of 3 corners", patched(hullBytes, 4, 3), true},
        {"hull of 100000 corners", patched(hullBytes, 4, 100000), true},
        {"hull corner not a number", patched(hullBytes, 8, nanWord), true},
        {"triangle version", patched(triangleBytes, 0, 1), false},
        {"too many vertices", patched(triangleBytes, 4, 70000), false},
        {"triangles beyond the limit", patched(triangleBytes, 8, 0x7FFFFFFF), false},
        {"fewer source triangles than triangles", patched(triangleBytes, 12, 1), false},
        {"remap of another length", patched(triangleBytes, 16, 1), false},
        {"vertex not a number", patched(triangleBytes, 20, nanWord), false},
        {"index past the vertices", patched(triangleBytes, 20 + 48, 0x00070000), false},
        {"remap past the source triangles", patched(triangleBytes, 20 + 48 + 12, 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.errors.entries.clear();
        if (c.convex)
            EXPECT_EQ(world.hull(c.bytes), nullptr);
        else
            EXPECT_EQ(world.triangles(c.bytes), nullptr);
        EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 1);
    }
    EXPECT_EQ(world.physics->getNbConvexMeshes() + world.physics->getNbTriangleMeshes(), 0u);
    PxConvexMesh* hull = world.hull(hullBytes);
    PxTriangleMesh* triangles = world.triangles(triangleBytes);
    EXPECT_NE(hull, nullptr);
    EXPECT_NE(triangles, nullptr);
    // Left to the physics object's release.
}

TEST(PhysicsKitMeshCooking, ShapesHoldTheirMeshes)
{
    MeshWorld world;
    PxConvexMesh* mesh = world.hull(world.cookHull(CubeCorners(0.5f)));
    ASSERT_NE(mesh, nullptr);
    PxRigidDynamic* body = world.addDynamic(PxTransform(PxVec3(0, 5, 0)), PxConvexMeshGeometry(mesh));
    EXPECT_EQ(mesh->getReferenceCount(), 2u);
    mesh->release();
    EXPECT_EQ(world.physics->getNbConvexMeshes(), 1u);
    PxShape* shape = KitWorld::firstShape(*body);
    PxConvexMeshGeometry geometry;
    ASSERT_TRUE(shape->getConvexMeshGeometry(geometry));
    EXPECT_EQ(geometry.convexMesh, mesh);
    geometry.scale.scale = PxVec3(2, 2, 2);
    shape->setGeometry(geometry);
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(*shape, PxTransform(), 1.0f);
    EXPECT_NEAR(bounds.maximum.y, 1.0f, 1e-4f);
    body->detachShape(*shape);
    EXPECT_EQ(world.physics->getNbConvexMeshes(), 0u);
}

// A box dropped on a static triangle floor and a hull dropped on a static box both come to rest
// on the surface; the box lands on the floor's own copy at y = -1.
TEST(PhysicsKitMeshCooking, MeshesCollideInTheSimulation)
{
    MeshWorld world;
    const std::vector<PxVec3> floor = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    PxTriangleMesh* floorMesh = world.triangles(world.cookTriangles(floor, {0, 2, 1, 0, 3, 2}));
    ASSERT_NE(floorMesh, nullptr);
    PxRigidStatic* ground = world.physics->createRigidStatic(PxTransform(PxVec3(0, -1, 0)));
    // A scale along turned axes gives the shape a copy of its own; the floor stays level.
    ground->createShape(
        PxTriangleMeshGeometry(floorMesh, PxMeshScale(PxVec3(0.5f, 1, 0.7f), PxQuat(0.5f, PxVec3(0, 1, 0)))),
        *world.material);
    world.scene->addActor(*ground);
    floorMesh->release();
    PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));

    world.addStaticBox(PxVec3(20, -0.5f, 0), PxVec3(2, 0.5f, 2));
    PxConvexMesh* hullMesh = world.hull(world.cookHull(SpherePoints(200, 0.5f)));
    ASSERT_NE(hullMesh, nullptr);
    PxRigidDynamic* ball = world.addDynamic(PxTransform(PxVec3(20, 1, 0)), PxConvexMeshGeometry(hullMesh));
    hullMesh->release();

    world.step(180);
    EXPECT_NEAR(box->getGlobalPose().p.y, -0.5f, 0.02f);
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.5f, 0.03f);
}

// A triangle floor off its actor's frame sits in a compound beside a box; contacts on it are the
// floor's, not the shape whose child index a triangle's number happens to be.
TEST(PhysicsKitMeshCooking, ContactsOnATriangleMeshInACompoundNameTheMesh)
{
    MeshWorld world;
    std::vector<PxVec3> floor;
    std::vector<PxU16> triangles;
    // Enough triangles that their numbers run past the compound's two children.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            floor.push_back(PxVec3(PxReal(i) - 2, 0, PxReal(j) - 2));
    for (PxU16 i = 0; i < 4; ++i)
        for (PxU16 j = 0; j < 4; ++j)
        {
            const PxU16 a = PxU16(i * 5 + j), b = PxU16(a + 5), c = PxU16(a + 6), d = PxU16(a + 1);
            triangles.insert(triangles.end(), {a, d, c, a, c, b});
        }
    PxTriangleMesh* mesh = world.triangles(world.cookTriangles(floor, triangles));
    ASSERT_NE(mesh, nullptr);
    PxRigidStatic* ground = world.physics->createRigidStatic(PxTransform());
    PxShape* side = ground->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *world.material);
    side->setLocalPose(PxTransform(PxVec3(10, 0, 0)));
    PxShape* floorShape = ground->createShape(PxTriangleMeshGeometry(mesh), *world.material);
    floorShape->setLocalPose(PxTransform(PxVec3(0, -1, 0)));
    for (PxShape* shape : {side, floorShape})
        shape->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 1, 0));
    world.scene->addActor(*ground);
    mesh->release();
    PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0.6f, 0, 0.3f)), PxBoxGeometry(0.5f, 0.5f, 0.5f),
                                           kReportFoundLostPoints);
    world.step(60);
    EXPECT_NEAR(box->getGlobalPose().p.y, -0.5f, 0.02f);
    ASSERT_GE(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
    for (const ContactRecord& record : world.events.contacts)
    {
        const bool floorFirst = record.shapes[0] == floorShape;
        EXPECT_TRUE(floorFirst || record.shapes[1] == floorShape);
        EXPECT_EQ(record.shapes[floorFirst ? 1 : 0], KitWorld::firstShape(*box));
    }
}
