// Mesh colliders: shared or baked kit meshes by transform, the convex and concave rules and their
// queued messages, mesh changes, scale changes, the stored form, and boxes on a concave terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"

using namespace physics_tests;

namespace
{
const std::vector<Vector3f> kCube = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(-1, 1, -1),
                                     Vector3f(1, 1, -1),   Vector3f(-1, -1, 1), Vector3f(1, -1, 1),
                                     Vector3f(-1, 1, 1),   Vector3f(1, 1, 1)};
// Outward-wound faces of kCube: -X, +X, -Y, +Y, -Z, +Z.
const std::vector<uint16_t> kCubeTriangles = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                              2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};

// The terrain's height along x (constant along z): a ramp down to x = 0, a trough with a flat
// floor at -1 from x = 2 to 6, then level ground.
float TerrainHeight(float x)
{
    if (x <= 0.0f)
        return -0.25f * x;
    if (x <= 2.0f)
        return -0.5f * x;
    if (x <= 6.0f)
        return -1.0f;
    if (x <= 8.0f)
        return -1.0f + 0.5f * (x - 6.0f);
    return 0.0f;
}

// 10 x 10 cells of 2 x 1 over x in [-10, 10] and z in [-5, 5], two triangles each (200), facing
// up. Every triangle has corners of its own, as a flat-shaded model's would; extraction welds them.
struct Terrain
{
    Terrain()
    {
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
            {
                const float x0 = -10.0f + 2.0f * float(i), z0 = -5.0f + float(j);
                auto corner = [](float x, float z) { return Vector3f(x, TerrainHeight(x), z); };
                const Vector3f a = corner(x0, z0), b = corner(x0 + 2, z0), c = corner(x0 + 2, z0 + 1),
                               d = corner(x0, z0 + 1);
                for (const Vector3f& v : {a, d, c, a, c, b})
                {
                    indices.push_back(uint16_t(positions.size()));
                    positions.push_back(v);
                }
            }
    }
    // The source triangle under (x, z): cell (i, j), first (a, d, c) where the cell's z share
    // reaches its x share, else (a, c, b).
    static uint32_t FaceUnder(float x, float z)
    {
        const int i = int(std::floor((x + 10.0f) / 2.0f)), j = int(std::floor(z + 5.0f));
        const float fx = (x + 10.0f) / 2.0f - float(i), fz = z + 5.0f - float(j);
        return uint32_t((j * 10 + i) * 2 + (fz >= fx ? 0 : 1));
    }
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
};

class MeshColliderTest : public PhysicsMeshWorld
{
protected:
    void SetUp() override
    {
        PhysicsMeshWorld::SetUp();
        m_Clock.emplace();
    }
    void TearDown() override
    {
        PhysicsMeshWorld::TearDown();
        m_Clock.reset();
    }
    // A mesh collider of the mesh on the game object, set up before the game object wakes.
    MeshCollider& AddMeshCollider(GameObject& gameObject, Mesh& mesh, bool convex = false)
    {
        MeshCollider& collider = Add<MeshCollider>(gameObject);
        collider.SetConvex(convex);
        collider.SetSharedMesh(&mesh);
        return collider;
    }
    static physkit::PxTriangleMeshGeometry TrianglesOf(const MeshCollider& collider)
    {
        physkit::PxTriangleMeshGeometry geometry;
        EXPECT_TRUE(collider.GetShape() != nullptr && collider.GetShape()->getTriangleMeshGeometry(geometry));
        return geometry;
    }
    // The distance down from y = 10 above (x, z) to the first collider, or -1.
    float DropRay(float x, float z, RaycastHit* out = nullptr)
    {
        RaycastHit hit;
        if (!m_Manager->Raycast(Vector3f(x, 10.0f, z), Vector3f(0, -1, 0), 100.0f, hit, 0xFFFFFFFFu, 0))
            return -1.0f;
        if (out != nullptr)
            *out = hit;
        return hit.distance;
    }
    std::optional<FixedStepClock> m_Clock;
};
} // namespace

// Scales a kit mesh scale covers share the mesh's kit mesh; skewed and mirrored non-uniform ones
// bake a copy at scale 1, which still answers rays where the transformed cube is.
TEST_F(MeshColliderTest, TheTransformChoosesBetweenTheSharedKitMeshAndABakedCopy)
{
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f);
    struct Case
    {
        const char* name;
        Vector3f parentScale;
        Quaternionf childRotation;
        bool shared;
        Vector3f kitScale;
    };
    const Case cases[] = {
        {"uniform", Vector3f(2, 2, 2), Quaternionf::identity(), true, Vector3f(2, 2, 2)},
        {"axis-aligned non-uniform", Vector3f(1, 2, 3), Quaternionf::identity(), true, Vector3f(1, 2, 3)},
        {"turned child of a non-uniform parent", Vector3f(1, 2, 1), turned, false, Vector3f(1, 1, 1)},
        {"mirrored non-uniform", Vector3f(-1, 2, 1), Quaternionf::identity(), false, Vector3f(1, 1, 1)},
    };
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        GameObject& parent = MakeGameObject("Parent");
        TransformOf(parent).SetPosition(Vector3f(x, 0, 0));
        TransformOf(parent).SetLocalScale(c.parentScale);
        GameObject& child = MakeGameObject("Child", &TransformOf(parent));
        TransformOf(child).SetLocalRotation(c.childRotation);
        MeshCollider& collider = AddMeshCollider(child, mesh);
        parent.Activate();
        ASSERT_NE(collider.GetShape(), nullptr);
        const physkit::PxTriangleMeshGeometry geometry = TrianglesOf(collider);
        EXPECT_EQ(collider.UsesSharedKitMesh(), c.shared);
        EXPECT_EQ(geometry.triangleMesh == mesh.GetTriangleCollisionMesh(), c.shared);
        EXPECT_EQ(FromPx(geometry.scale.scale), c.kitScale);
        // The top face's centre, carried by the whole transform, is where a ray from above lands.
        Matrix4x4f localToWorld;
        TransformOf(child).GetLocalToWorldMatrix(localToWorld);
        const Vector3f top = localToWorld.MultiplyPoint3(Vector3f(0, 1, 0));
        EXPECT_NEAR(DropRay(top.x, top.z), 10.0f - top.y, 1e-3f);
    }
    // Only the two shared colliders hold the mesh's kit mesh besides the mesh itself.
    EXPECT_EQ(static_cast<physkit::PxTriangleMesh*>(mesh.GetTriangleCollisionMesh())->getReferenceCount(), 3u);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 3u);
}

TEST_F(MeshColliderTest, ConcaveColliderTriggersAreRefused)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& gameObject = MakeGameObject("Hull");
    MeshCollider& collider = AddMeshCollider(gameObject, mesh, true);
    gameObject.Activate();
    collider.SetIsTrigger(true);
    physkit::PxShape* shape = collider.GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->isTrigger());
    {
        LogCapture log;
        collider.SetConvex(false);
        EXPECT_EQ(CountContaining(log, "Triggers on concave MeshColliders are not supported"), 1);
    }
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(collider.GetShape(), shape);
    EXPECT_EQ(shape->getGeometryType(), physkit::PxGeometryType::eCONVEXMESH);

    GameObject& other = MakeGameObject("Concave");
    MeshCollider& concave = AddMeshCollider(other, mesh);
    other.Activate();
    LogCapture log;
    concave.SetIsTrigger(true);
    EXPECT_EQ(CountContaining(log, "Triggers on concave MeshColliders are not supported"), 1);
    EXPECT_FALSE(concave.GetIsTrigger());
    EXPECT_FALSE(concave.GetShape()->isTrigger());
}

// A concave collider under a simulated body gets no shape; the message waits for the next fixed
// step and names the collider's path and the mesh. A kinematic body takes the triangles.
TEST_F(MeshColliderTest, AConcaveColliderUnderASimulatedBodyQueuesItsMessage)
{
    Mesh& mesh = MakeMesh("Terrain", kCube, kCubeTriangles);
    GameObject& bodyObject = MakeGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(bodyObject);
    GameObject& ground = MakeGameObject("Ground", &TransformOf(bodyObject));
    MeshCollider& collider = AddMeshCollider(ground, mesh);
    {
        LogCapture log;
        bodyObject.Activate();
        EXPECT_EQ(collider.GetShape(), nullptr);
        EXPECT_EQ(m_Manager->GetDeferredColliderErrorCount(), 1u);
        EXPECT_TRUE(log.Messages().empty());
    }
    {
        LogCapture log;
        m_Manager->FixedUpdate();
        EXPECT_EQ(CountContaining(log, "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported "
                                       "in Tovra 5.\nIf you want to use a non-convex mesh either make the Rigidbody "
                                       "kinematic or remove the Rigidbody component. Scene hierarchy path "
                                       "\"Body/Ground\", Mesh asset path \"\" Mesh name \"Terrain\""),
                  1);
        EXPECT_EQ(m_Manager->GetDeferredColliderErrorCount(), 0u);
    }
    body.SetIsKinematic(true);
    collider.OnForceRecreate();
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physkit::PxGeometryType::eTRIANGLEMESH);
    EXPECT_EQ(collider.GetShape()->getActor(), body.GetActor());
    EXPECT_EQ(m_Manager->GetDeferredColliderErrorCount(), 0u);
    // Simulated again, the body drops the triangles first.
    body.SetIsKinematic(false);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(m_Manager->GetDeferredColliderErrorCount(), 1u);
}

// Stored data may hold a concave trigger: it loads, makes no shape and queues its message.
TEST_F(MeshColliderTest, AStoredConcaveTriggerQueuesTheTriggerMessage)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& gameObject = MakeGameObject("Trigger");
    MeshCollider& collider = AddMeshCollider(gameObject, mesh, true);
    collider.SetIsTrigger(true);
    std::vector<UInt8> bytes = WriteStoredForm(collider);
    MeshCollider copy(kMemBaseObject);
    copy.Reset();
    ReadStoredForm(copy, bytes);
    EXPECT_TRUE(copy.GetConvex());
    EXPECT_TRUE(copy.GetIsTrigger());
    EXPECT_EQ(copy.GetSharedMesh(), PPtr<Mesh>(&mesh));
    EXPECT_EQ(WriteStoredForm(copy), bytes);

    // m_Convex follows the component's and collider's fields (12 + 12 + 4 bytes).
    bytes[28] = 0;
    ReadStoredForm(collider, bytes);
    ASSERT_FALSE(collider.GetConvex());
    gameObject.Activate();
    EXPECT_EQ(collider.GetShape(), nullptr);
    LogCapture log;
    m_Manager->FixedUpdate();
    EXPECT_EQ(CountContaining(log, "Non-convex MeshCollider cannot be used as a trigger in Tovra 5.\nIf you want to "
                                   "use this mesh as a trigger you have to make the MeshCollider convex. Scene "
                                   "hierarchy path \"Trigger\", Mesh asset path \"\" Mesh name \"Cube\""),
              1);
}

// Re-assigning the mesh does nothing until the mesh reports a change; then the shape follows the
// new vertices. A deleted mesh takes the shape with it.
TEST_F(MeshColliderTest, MeshChangesRebuildAndDeletionRemovesTheShape)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& gameObject = MakeGameObject("Ground");
    MeshCollider& collider = AddMeshCollider(gameObject, mesh);
    gameObject.Activate();
    physkit::PxShape* shape = collider.GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(mesh.GetUserCount(), 1u);
    EXPECT_NEAR(DropRay(0, 0), 9.0f, 1e-4f);
    collider.SetSharedMesh(&mesh);
    EXPECT_EQ(collider.GetShape(), shape);

    std::vector<Vector3f> taller = kCube;
    for (Vector3f& v : taller)
        v.y *= 3.0f;
    mesh.SetVertices(taller.data(), uint32_t(taller.size()));
    EXPECT_NEAR(DropRay(0, 0), 9.0f, 1e-4f);
    collider.SetSharedMesh(&mesh);
    EXPECT_NEAR(DropRay(0, 0), 7.0f, 1e-4f);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 1u);

    Object::DeleteObjectNow(&mesh);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(DropRay(0, 0), -1.0f);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 0u);
}

TEST_F(MeshColliderTest, ADisabledColliderMakesNoShape)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& gameObject = MakeGameObject("Off");
    MeshCollider& collider = AddMeshCollider(gameObject, mesh);
    gameObject.Activate();
    collider.SetEnabled(false);
    collider.SetConvex(true);
    Mesh& other = MakeMesh("Other", kCube, kCubeTriangles);
    collider.SetSharedMesh(&other);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.SetEnabled(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physkit::PxGeometryType::eCONVEXMESH);
}

// A scale change swaps the shape between the shared kit mesh and a baked copy; a zero axis is
// refused with the warning and the old geometry stays.
TEST_F(MeshColliderTest, ScaleChangesFollowTheTransform)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeGameObject("Child", &TransformOf(parent));
    TransformOf(child).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f));
    MeshCollider& collider = AddMeshCollider(child, mesh);
    parent.Activate();
    EXPECT_TRUE(collider.UsesSharedKitMesh());

    TransformOf(parent).SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_FALSE(collider.UsesSharedKitMesh());
    EXPECT_NE(TrianglesOf(collider).triangleMesh, mesh.GetTriangleCollisionMesh());
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 2u);

    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_TRUE(collider.UsesSharedKitMesh());
    EXPECT_EQ(FromPx(TrianglesOf(collider).scale.scale), Vector3f(2, 2, 2));
    // The baked copy went with its last use.
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbTriangleMeshes(), 1u);

    LogCapture log;
    TransformOf(parent).SetLocalScale(Vector3f(0, 0, 0));
    EXPECT_EQ(CountContaining(log, "Setting scale failed, ignoring request. Please check all scaling axes are non-zero."),
              1);
    EXPECT_EQ(FromPx(TrianglesOf(collider).scale.scale), Vector3f(2, 2, 2));
}

TEST_F(MeshColliderTest, ABakedCopyNeedsAReadableMesh)
{
    Mesh& mesh = MakeMesh("Hidden", kCube, kCubeTriangles);
    mesh.SetIsReadable(false);
    GameObject& parent = MakeGameObject("Parent");
    TransformOf(parent).SetLocalScale(Vector3f(-1, 2, 1));
    GameObject& child = MakeGameObject("Child", &TransformOf(parent));
    MeshCollider& collider = AddMeshCollider(child, mesh);
    LogCapture log;
    parent.Activate();
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(CountContaining(log, "This MeshCollider requires the mesh to be marked as readable in order to be usable "
                                   "with the given transform."),
              1);
}

TEST_F(MeshColliderTest, ResetTakesTheMeshFiltersMesh)
{
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    GameObject& gameObject = MakeGameObject("Filtered");
    MeshFilter& filter = Add<MeshFilter>(gameObject);
    filter.SetSharedMesh(&mesh);
    gameObject.Activate();
    MeshCollider& collider = Add<MeshCollider>(gameObject);
    collider.Reset();
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&mesh));
    EXPECT_FALSE(collider.GetConvex());
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsModule()->GetMeshColliderMesh(collider), mesh.GetInstanceID());
}

// Boxes dropped on the terrain rest on its triangle planes: on the ramp half a box above the
// plane and square to it, in the trough on its floor. Rays onto the welded terrain name the
// source triangle, with the barycentric coordinates of the point in it.
TEST_F(MeshColliderTest, BoxesComeToRestOnAConcaveTerrain)
{
    const Terrain terrain;
    ASSERT_EQ(terrain.indices.size(), 600u);
    Mesh& mesh = MakeMesh("Terrain", terrain.positions, terrain.indices);
    GameObject& ground = MakeGameObject("Ground");
    AddMeshCollider(ground, mesh);
    ground.Activate();
    EXPECT_EQ(static_cast<physkit::PxTriangleMesh*>(mesh.GetTriangleCollisionMesh())->getNbVertices(), 121u);

    struct Drop
    {
        Vector3f start;
        Rigidbody* body;
    };
    Drop drops[] = {{Vector3f(-5.0f, 3.0f, 0.0f), nullptr}, {Vector3f(4.0f, 1.0f, 0.5f), nullptr}};
    for (Drop& drop : drops)
    {
        GameObject& box = MakeGameObject("Box");
        TransformOf(box).SetPosition(drop.start);
        Add<BoxCollider>(box);
        drop.body = &Add<Rigidbody>(box);
        box.Activate();
    }
    for (int step = 0; step < 300; ++step)
        m_Manager->FixedUpdate();

    // The ramp's plane: normal (0.25, 1, 0) / |.| through the origin.
    const Vector3f rampNormal = Normalize(Vector3f(0.25f, 1.0f, 0.0f));
    const Rigidbody& onRamp = *drops[0].body;
    EXPECT_NEAR(Dot(rampNormal, onRamp.GetPosition()), 0.5f, 0.02f);
    EXPECT_GT(onRamp.GetPosition().x, -10.0f);
    EXPECT_LT(onRamp.GetPosition().x, -0.5f);
    EXPECT_GT(std::fabs(Dot(RotateVectorByQuat(onRamp.GetRotation(), Vector3f(0, 1, 0)), rampNormal)), 0.999f);
    EXPECT_LT(Magnitude(onRamp.GetVelocity()), 0.05f);
    const Rigidbody& inTrough = *drops[1].body;
    EXPECT_NEAR(inTrough.GetPosition().y, -0.5f, 0.02f);
    EXPECT_GT(inTrough.GetPosition().x, 2.5f);
    EXPECT_LT(inTrough.GetPosition().x, 5.5f);

    const Vector2f points[] = {Vector2f(-7.3f, 2.6f), Vector2f(-7.9f, 2.2f), Vector2f(1.0f, -3.7f), Vector2f(9.1f, 4.4f)};
    for (const Vector2f& p : points)
    {
        RaycastHit hit;
        ASSERT_GT(DropRay(p.x, p.y, &hit), 0.0f);
        const uint32_t face = Terrain::FaceUnder(p.x, p.y);
        EXPECT_EQ(hit.faceID, face);
        EXPECT_NEAR(hit.point.y, TerrainHeight(p.x), 1e-4f);
        // In the xz plane: point = a + u (b - a) + v (c - a) for the source triangle (a, b, c).
        const Vector3f a = terrain.positions[terrain.indices[face * 3]];
        const Vector3f b = terrain.positions[terrain.indices[face * 3 + 1]];
        const Vector3f c = terrain.positions[terrain.indices[face * 3 + 2]];
        const float e1x = b.x - a.x, e1z = b.z - a.z, e2x = c.x - a.x, e2z = c.z - a.z;
        const float det = e1x * e2z - e2x * e1z;
        const float u = ((p.x - a.x) * e2z - e2x * (p.y - a.z)) / det;
        const float v = (e1x * (p.y - a.z) - (p.x - a.x) * e1z) / det;
        EXPECT_NEAR(hit.uv.x, u, 1e-4f);
        EXPECT_NEAR(hit.uv.y, v, 1e-4f);
    }
}

// A child turned by a small angle about z under a parent scaled (1, 2, 1) has the scale-and-skew
// matrix R^T diag(1, 2, 1) R, whose off-diagonal element is (2 - 1) sin(2 angle) / 2. Skews of
// 0.005 and 0.02 lie on either side of the 0.01 the kit scale still stands for.
TEST_F(MeshColliderTest, SkewBelowTheToleranceSharesTheKitMeshAndAboveItBakesACopy)
{
    const struct
    {
        float skew;
        bool shared;
    } cases[] = {{0.005f, true}, {0.02f, false}, {-0.005f, true}, {-0.02f, false}};
    Mesh& mesh = MakeMesh("Cube", kCube, kCubeTriangles);
    float x = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skew " << c.skew);
        const double angle = 0.5 * std::asin(2.0 * double(c.skew) / (2.0 - 1.0));
        x += 10.0f;
        GameObject& parent = MakeGameObject("Parent");
        TransformOf(parent).SetPosition(Vector3f(x, 0, 0));
        TransformOf(parent).SetLocalScale(Vector3f(1, 2, 1));
        GameObject& child = MakeGameObject("Child", &TransformOf(parent));
        TransformOf(child).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), float(angle)));
        MeshCollider& collider = AddMeshCollider(child, mesh);
        parent.Activate();
        ASSERT_NE(collider.GetShape(), nullptr);
        EXPECT_EQ(collider.UsesSharedKitMesh(), c.shared);
        const physkit::PxTriangleMeshGeometry geometry = TrianglesOf(collider);
        EXPECT_EQ(geometry.triangleMesh == mesh.GetTriangleCollisionMesh(), c.shared);
        // Shared: the kit scale is the matrix diagonal, cos² + 2 sin² along x and sin² + 2 cos² along y.
        const double cos2 = std::cos(angle) * std::cos(angle), sin2 = 1.0 - cos2;
        const Vector3f scale = FromPx(geometry.scale.scale);
        EXPECT_NEAR(scale.x, c.shared ? cos2 + 2.0 * sin2 : 1.0, 1e-5);
        EXPECT_NEAR(scale.y, c.shared ? sin2 + 2.0 * cos2 : 1.0, 1e-5);
        EXPECT_NEAR(scale.z, 1.0, 1e-6);
    }
}
