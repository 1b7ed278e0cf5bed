#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// The log's messages with their types (error, warning, plain log).
class TypedLog
{
public:
    TypedLog() { GetGlobalCallbacks().logMessage.Register(Collect); }
    ~TypedLog()
    {
        GetGlobalCallbacks().logMessage.Unregister(Collect);
        Entries().clear();
    }
    int Count(const std::string& message, int type) const
    {
        int n = 0;
        for (const auto& [text, kind] : Entries())
            n += text == message && kind == type;
        return n;
    }
    size_t Size() const { return Entries().size(); }

private:
    static void Collect(const char* message, const char*, int type, bool)
    {
        Entries().push_back({message, type});
    }
    static std::vector<std::pair<std::string, int>>& Entries()
    {
        static std::vector<std::pair<std::string, int>> entries;
        return entries;
    }
};

// A horizontal sheet of n x n vertices `side` apart in the y = 0 plane, row z = 0 first.
struct SheetMesh
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
};

SheetMesh MakeSheet(int n, float side)
{
    SheetMesh sheet;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            sheet.positions.push_back(Vector3f(x * side, 0.0f, z * side));
    for (int z = 0; z + 1 < n; ++z)
    {
        for (int x = 0; x + 1 < n; ++x)
        {
            const uint16_t a = uint16_t(z * n + x), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
            sheet.indices.insert(sheet.indices.end(), {a, c, d, a, d, b});
        }
    }
    return sheet;
}

// Skinned vertices as the renderer hands them over: position then normal, 24 bytes each.
struct SkinnedVertices
{
    static constexpr int kStride = 24;
    explicit SkinnedVertices(const std::vector<Vector3f>& positions) : bytes(positions.size() * kStride)
    {
        for (size_t v = 0; v < positions.size(); ++v)
        {
            SetPosition(v, positions[v]);
            const Vector3f up(0, 1, 0);
            std::memcpy(&bytes[v * kStride + 12], &up, sizeof(up));
        }
    }
    Vector3f Position(size_t v) const
    {
        Vector3f p;
        std::memcpy(&p, &bytes[v * kStride], sizeof(p));
        return p;
    }
    void SetPosition(size_t v, const Vector3f& p) { std::memcpy(&bytes[v * kStride], &p, sizeof(p)); }
    void* Positions() { return bytes.data(); }
    void* Normals() { return bytes.data() + 12; }
    std::vector<uint8_t> bytes;
};

Vector3f KitParticle(const Cloth& cloth, size_t index)
{
    physkit::PxClothParticleData* data = cloth.GetKitCloth()->lockParticleData();
    const physkit::PxVec3 p = data->particles[index].pos;
    data->unlock();
    return Vector3f(p.x, p.y, p.z);
}

class ClothTest : public PhysicsMeshWorld
{
protected:
    void SetUp() override
    {
        PhysicsMeshWorld::SetUp();
        m_Clock = new FixedStepClock();
        // The first fixed step makes the fixed step's 0.02 s the frame's delta time.
        m_Clock->GetTimeManager().StepFixedClock();
    }
    void TearDown() override
    {
        PhysicsMeshWorld::TearDown();
        delete m_Clock;
    }

    // A game object at the origin with a renderer of the mesh (unless none) and a cloth.
    Cloth& MakeCloth(Mesh* mesh, bool withRenderer = true)
    {
        GameObject& gameObject = MakeGameObject("Cloth");
        if (withRenderer)
        {
            m_Renderer = &Add<SkinnedMeshRenderer>(gameObject);
            m_Renderer->SetMesh(mesh);
        }
        return Add<Cloth>(gameObject);
    }
    Cloth& MakeSheetCloth(const SheetMesh& sheet, const char* name = "Sheet")
    {
        Mesh& mesh = MakeMesh(name, sheet.positions, sheet.indices);
        return MakeCloth(&mesh);
    }
    // One frame as the player runs it: the skinned vertices go in, the scene steps, the
    // simulated vertices come back.
    void Frame(Cloth& cloth, SkinnedVertices& skinned)
    {
        cloth.UpdateFromSkinnedMesh(skinned.Positions(), skinned.Normals(), nullptr, SkinnedVertices::kStride);
        m_Manager->UpdateClothScene();
        m_Manager->FinishClothUpdate();
    }

    FixedStepClock* m_Clock = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
};

// Every failed step logs its message and leaves no kit cloth, and a renderer draws its own mesh.
TEST_F(ClothTest, FailedInitialisationsLogAndLeaveNoKitCloth)
{
    {
        TypedLog log;
        Cloth& cloth = MakeCloth(nullptr, false);
        cloth.Initialize();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", kLogTypeError), 1);
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    }
    {
        TypedLog log;
        Cloth& cloth = MakeSheetCloth(MakeSheet(3, 0.5f));
        cloth.GetCoefficients().resize_initialized(9, ClothSkinningCoefficient{0.0f, FLT_MAX});
        cloth.Initialize();
        EXPECT_EQ(log.Count("All cloth particles are fixed so the Cloth component is not initialized", kLogTypeLog), 1);
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
        EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    }
    {
        TypedLog log;
        SheetMesh broken = MakeSheet(3, 0.5f);
        broken.indices[4] = 9;
        Cloth& cloth = MakeSheetCloth(broken, "Broken");
        cloth.Initialize();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Unable to extract collision mesh", kLogTypeError), 1);
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
        EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    }
    {
        TypedLog log;
        SheetMesh infinite = MakeSheet(3, 0.5f);
        infinite.positions[4].y = INFINITY;
        Cloth& cloth = MakeSheetCloth(infinite, "Infinite");
        cloth.Initialize();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Could not create PhysicsKit cloth fabric", kLogTypeError), 1);
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    }
}

// A sheet that builds: one particle per welded vertex, the renderer pointing at the cloth, the
// cloth's user data and scene in the kit, bounds around the particles; releasing it clears all.
TEST_F(ClothTest, InitialisedClothLivesInTheClothSceneUntilReleased)
{
    Cloth& cloth = MakeSheetCloth(MakeSheet(3, 0.5f));
    cloth.Initialize();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(m_Renderer->GetCloth(), &cloth);
    EXPECT_EQ(cloth.GetKitCloth()->getNbParticles(), 9u);
    EXPECT_EQ(cloth.GetKitCloth()->userData, &cloth);
    EXPECT_EQ(cloth.GetKitCloth()->getScene(), PhysicsManager::FindClothScene());
    EXPECT_FALSE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetCoefficients().size(), 9u);
    EXPECT_EQ(cloth.GetBoundsCenter(), Vector3f(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(cloth.GetBoundsExtent(), Vector3f(0.5f, 0.0f, 0.5f));

    // The scene goes at the next cloth update after its last cloth.
    DestroyObjectWithChecks(&cloth, true);
    EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    ASSERT_NE(PhysicsManager::FindClothScene(), nullptr);
    m_Manager->UpdateClothScene();
    m_Manager->FinishClothUpdate();
    EXPECT_EQ(PhysicsManager::FindClothScene(), nullptr);
}

// The cloth scene takes the manager's gravity; when the scenes are made again (an unload left the
// main scene empty) the cloths give their kit cloths up instead of keeping cloths of a gone scene.
TEST_F(ClothTest, RecreatedScenesTakeTheCloths)
{
    Cloth& cloth = MakeSheetCloth(MakeSheet(3, 0.5f));
    cloth.Initialize();
    ASSERT_NE(PhysicsManager::FindClothScene(), nullptr);
    EXPECT_EQ(PhysicsManager::FindClothScene()->getGravity().y, m_Manager->GetGravity().y);
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(PhysicsManager::FindClothScene(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbCloths(), 0u);
}

TEST(ClothMesh, DegenerateTrianglesAreReplacedByTheLast)
{
    struct Case
    {
        std::vector<uint16_t> in, out;
    };
    const Case cases[] = {
        {{0, 1, 2, 0, 0, 1, 3, 4, 5, 1, 1, 1}, {0, 1, 2, 3, 4, 5}},
        {{2, 2, 1, 0, 1, 2}, {0, 1, 2}},
        {{0, 0, 0, 1, 2, 1, 3, 3, 4}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.assign(c.in.begin(), c.in.end());
        Cloth::RemoveDegenerateTriangles(indices);
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), c.out);
    }
}

// Corner normals add the unnormalised cross products of their triangles: a corner shared by two
// triangles facing opposite ways, or of a triangle too small, keeps a zero normal.
TEST(ClothMesh, NormalsAreUnitOrZero)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    for (const Vector3f& v : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(5, 0, 0),
                              Vector3f(5.001f, 0, 0), Vector3f(5, 0, 0.001f)})
        vertices.push_back(v);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    for (uint16_t i : {0, 2, 1, 3, 5, 4})
        indices.push_back(i);
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    Cloth::ComputeNormals(vertices, indices, normals);
    ASSERT_EQ(normals.size(), 6u);
    EXPECT_EQ(normals[0], Vector3f(0, 1, 0));
    // (0.001 x 0.001) is 1e-6, below the 1e-5 length.
    EXPECT_EQ(normals[3], Vector3f::zero);

    indices.push_back(0);
    indices.push_back(1);
    indices.push_back(2);
    Cloth::ComputeNormals(vertices, indices, normals);
    EXPECT_EQ(normals[0], Vector3f::zero);
}

// Each setter clamps with its message, stores the clamped value and hands it to the kit cloth.
TEST_F(ClothTest, SettingsClampWithTheirMessagesAndReachTheKit)
{
    Cloth& cloth = MakeSheetCloth(MakeSheet(3, 0.5f));
    cloth.Initialize();
    physkit::PxCloth& kit = *cloth.GetKitCloth();
    using Phase = physkit::PxClothFabricPhaseType;
    struct Case
    {
        const char* name;
        void (*apply)(Cloth&);
        const char* message;
        float stored;
        float (*read)(const Cloth&);
        float (*kitValue)(const physkit::PxCloth&);
    };
    const Case cases[] = {
        {"stretching 0", [](Cloth& c) { c.SetStretchingStiffness(0.0f); }, "value must be greater than 0", 0.0f,
         [](const Cloth& c) { return c.GetStretchingStiffness(); },
         [](const physkit::PxCloth& k) { return k.getStretchConfig(Phase::eHORIZONTAL).stiffness; }},
        {"stretching 0.5", [](Cloth& c) { c.SetStretchingStiffness(0.5f); }, nullptr, 0.5f,
         [](const Cloth& c) { return c.GetStretchingStiffness(); },
         [](const physkit::PxCloth& k) { return k.getStretchConfig(Phase::eVERTICAL).stiffness; }},
        {"bending -1", [](Cloth& c) { c.SetBendingStiffness(-1.0f); }, "value must be greater than or equal to 0", 0.0f,
         [](const Cloth& c) { return c.GetBendingStiffness(); },
         [](const physkit::PxCloth& k) { return k.getStretchConfig(Phase::eBENDING).stiffness; }},
        {"bending 2", [](Cloth& c) { c.SetBendingStiffness(2.0f); }, "value must be smaller than or equal to 1", 1.0f,
         [](const Cloth& c) { return c.GetBendingStiffness(); },
         [](const physkit::PxCloth& k) { return k.getStretchConfig(Phase::eBENDING).stiffness; }},
        {"damping 3", [](Cloth& c) { c.SetDamping(3.0f); }, "value must be smaller than or equal to 1", 1.0f,
         [](const Cloth& c) { return c.GetDamping(); },
         [](const physkit::PxCloth& k) { return k.getDampingCoefficient().y; }},
        {"friction -2", [](Cloth& c) { c.SetFriction(-2.0f); }, "value must be greater than or equal to 0", 0.0f,
         [](const Cloth& c) { return c.GetFriction(); },
         [](const physkit::PxCloth& k) { return k.getFrictionCoefficient(); }},
        {"mass scale -1", [](Cloth& c) { c.SetCollisionMassScale(-1.0f); }, "value must be greater than or equal to 0",
         0.0f, [](const Cloth& c) { return c.GetCollisionMassScale(); },
         [](const physkit::PxCloth& k) { return k.getCollisionMassScale(); }},
        {"solver frequency 0", [](Cloth& c) { c.SetSolverFrequency(0); }, "value must be greater than or equal to 1", 1.0f,
         [](const Cloth& c) { return float(c.GetSolverFrequency()); },
         [](const physkit::PxCloth& k) { return k.getSolverFrequency(); }},
        {"sleep -1", [](Cloth& c) { c.SetSleepThreshold(-1.0f); }, "value must be greater than or equal to 0", 0.0f,
         [](const Cloth& c) { return c.GetSleepThreshold(); },
         [](const physkit::PxCloth& k) { return k.getSleepLinearVelocity(); }},
    };
    for (const Case& c : cases)
    {
        TypedLog log;
        c.apply(cloth);
        EXPECT_EQ(c.read(cloth), c.stored) << c.name;
        EXPECT_EQ(c.kitValue(kit), c.stored) << c.name;
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message, kLogTypeError), 1) << c.name;
        else
            EXPECT_EQ(log.Size(), 0u) << c.name;
    }

    cloth.SetUseGravity(false);
    EXPECT_NE(kit.getActorFlags() & physkit::PxActorFlag::eDISABLE_GRAVITY, 0);
    cloth.SetUseContinuousCollision(false);
    EXPECT_EQ(kit.getClothFlags() & physkit::PxClothFlag::eSWEPT_CONTACT, 0);
    cloth.SetWorldAccelerationScale(0.25f);
    EXPECT_EQ(kit.getInertiaScale(), 0.25f);

    // One virtual particle per triangle at the centre, weights written as 0.33333334.
    cloth.SetUseVirtualParticles(true);
    EXPECT_EQ(kit.getNbVirtualParticles(), 8u);
    ASSERT_EQ(kit.getNbVirtualParticleWeights(), 1u);
    const float third = 0.33333334f;
    EXPECT_EQ(std::memcmp(&kit.getVirtualParticleWeights()[0].x, &third, sizeof(float)), 0);
    cloth.SetUseVirtualParticles(false);
    EXPECT_EQ(kit.getNbVirtualParticles(), 0u);
    EXPECT_EQ(kit.getNbVirtualParticleWeights(), 1u);
}

// Tethers hold only when some particle is fixed.
TEST_F(ClothTest, TethersNeedAFixedParticle)
{
    Cloth& free = MakeSheetCloth(MakeSheet(3, 0.5f));
    free.Initialize();
    free.SetUseTethers(true);
    EXPECT_EQ(free.GetKitCloth()->getTetherConfig().stiffness, 0.0f);

    Cloth& pinned = MakeSheetCloth(MakeSheet(3, 0.5f), "Pinned");
    pinned.GetCoefficients().resize_initialized(9, ClothSkinningCoefficient());
    pinned.GetCoefficients()[0].maxDistance = 0.0f;
    pinned.Initialize();
    EXPECT_TRUE(pinned.HasFixedParticles());
    EXPECT_EQ(pinned.GetKitCloth()->getTetherConfig().stiffness, 1.0f);
    pinned.SetUseTethers(false);
    EXPECT_EQ(pinned.GetKitCloth()->getTetherConfig().stiffness, 0.0f);
}

// A horizontal 10 x 10 sheet fixed along its z = 0 edge swings down and hangs: the fixed row stays
// exactly where it is skinned, no edge leaves 5% of its rest length, and the far edge ends below the
// fixed one by at least 90% of the sheet's width.
TEST_F(ClothTest, SheetFixedAlongOneEdgeSwingsDownAndHangs)
{
    const int n = 10;
    const float side = 0.1f;
    const SheetMesh sheet = MakeSheet(n, side);
    Cloth& cloth = MakeSheetCloth(sheet);
    cloth.GetCoefficients().resize_initialized(size_t(n * n), ClothSkinningCoefficient());
    for (int x = 0; x < n; ++x)
        cloth.GetCoefficients()[size_t(x)].maxDistance = 0.0f;
    cloth.Initialize();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    cloth.SetDamping(0.1f);

    SkinnedVertices skinned(sheet.positions);
    for (int frame = 0; frame < 150; ++frame)
    {
        for (size_t v = 0; v < sheet.positions.size(); ++v)
            skinned.SetPosition(v, v < size_t(n) ? sheet.positions[v] : skinned.Position(v));
        Frame(cloth, skinned);
        for (int x = 0; x < n; ++x)
            ASSERT_EQ(skinned.Position(size_t(x)), sheet.positions[size_t(x)]) << "frame " << frame;
        for (size_t t = 0; t < sheet.indices.size(); t += 3)
        {
            for (int e = 0; e < 3; ++e)
            {
                const uint16_t a = sheet.indices[t + e], b = sheet.indices[t + (e + 1) % 3];
                const float rest = Magnitude(sheet.positions[a] - sheet.positions[b]);
                const float now = Magnitude(skinned.Position(a) - skinned.Position(b));
                ASSERT_NEAR(now, rest, 0.05f * rest) << "frame " << frame << " edge " << a << "-" << b;
            }
        }
    }
    const float width = (n - 1) * side;
    for (int x = 0; x < n; ++x)
        EXPECT_LT(skinned.Position(size_t((n - 1) * n + x)).y, -0.9f * width);
}

// The motion constraints' radii are the max distances times the root's average scale; FLT_MAX
// stays FLT_MAX.
TEST_F(ClothTest, MotionConstraintRadiiScaleWithTheRootBone)
{
    const SheetMesh sheet = MakeSheet(2, 1.0f);
    Cloth& cloth = MakeSheetCloth(sheet);
    TransformOf(cloth.GetGameObject()).SetLocalScale(Vector3f(1.0f, 2.0f, 3.0f));
    cloth.GetCoefficients().resize_initialized(4, ClothSkinningCoefficient());
    cloth.GetCoefficients()[1].maxDistance = 0.5f;
    cloth.GetCoefficients()[2].maxDistance = 0.0f;
    cloth.Initialize();
    SkinnedVertices skinned(sheet.positions);
    cloth.UpdateFromSkinnedMesh(skinned.Positions(), nullptr, nullptr, SkinnedVertices::kStride);
    physkit::PxClothParticleMotionConstraint constraints[4];
    ASSERT_TRUE(cloth.GetKitCloth()->getMotionConstraints(constraints));
    EXPECT_EQ(constraints[0].radius, FLT_MAX);
    EXPECT_FLOAT_EQ(constraints[1].radius, 1.0f);
    EXPECT_EQ(constraints[2].radius, 0.0f);
    EXPECT_EQ(constraints[1].pos.x, 1.0f);
}

// A sheet falls onto a capsule collider lying under it: no particle ever gets inside its radius.
TEST_F(ClothTest, CapsuleColliderKeepsParticlesOutside)
{
    const int n = 8;
    const float side = 0.1f;
    SheetMesh sheet = MakeSheet(n, side);
    GameObject& holder = MakeGameObject("Capsule");
    CapsuleCollider& capsule = Add<CapsuleCollider>(holder);
    TransformOf(holder).SetLocalPosition(Vector3f(0.35f, -0.8f, 0.35f));
    capsule.SetRadius(0.15f);
    capsule.SetHeight(1.2f);
    Cloth& cloth = MakeSheetCloth(sheet);
    dynamic_array<PPtr<CapsuleCollider>> colliders(kMemTempAlloc);
    colliders.push_back(PPtr<CapsuleCollider>(&capsule));
    cloth.SetCapsuleColliders(colliders);
    cloth.Initialize();
    ASSERT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), 1u);

    // The capsule stands upright (y axis) below the sheet's centre: its top cap is what the sheet meets.
    const Vector3f bottom(0.35f, -0.8f - 0.45f, 0.35f), top(0.35f, -0.8f + 0.45f, 0.35f);
    SkinnedVertices skinned(sheet.positions);
    float nearest = FLT_MAX;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame(cloth, skinned);
        for (size_t v = 0; v < sheet.positions.size(); ++v)
        {
            const Vector3f p = KitParticle(cloth, v);
            const Vector3f axis = top - bottom;
            const float t = std::clamp(Dot(p - bottom, axis) / Dot(axis, axis), 0.0f, 1.0f);
            const float distance = Magnitude(p - (bottom + axis * t));
            ASSERT_GE(distance, 0.15f - 1e-4f) << "frame " << frame << " particle " << v;
            nearest = std::min(nearest, distance);
        }
    }
    // The sheet did meet the capsule on its way down.
    EXPECT_LT(nearest, 0.15f + 1e-3f);
}

// With a simulated weight of 0.5 the written vertex lies halfway between its skinned place (the
// motion constraint) and its particle.
TEST_F(ClothTest, WriteBackBlendsConstraintAndParticleBySimulatedWeight)
{
    const SheetMesh sheet = MakeSheet(3, 0.5f);
    Cloth& cloth = MakeSheetCloth(sheet);
    cloth.SetSimulatedWeight(0.5f);
    cloth.Initialize();
    SkinnedVertices last(sheet.positions);
    for (int frame = 0; frame < 5; ++frame)
    {
        // The renderer skins afresh every frame.
        SkinnedVertices skinned(sheet.positions);
        Frame(cloth, skinned);
        last = skinned;
    }
    for (size_t v = 0; v < sheet.positions.size(); ++v)
    {
        const Vector3f particle = KitParticle(cloth, v);
        const Vector3f expected = sheet.positions[v] * 0.5f + particle * 0.5f;
        EXPECT_NEAR(last.Position(v).y, expected.y, 1e-6f) << v;
        EXPECT_LT(particle.y, -0.01f) << v;
    }
}

// While the application does not play, every update puts the particles back on the skinned
// vertices and the scene does not step.
TEST_F(ClothTest, NothingStepsWhileTheApplicationIsNotPlaying)
{
    const SheetMesh sheet = MakeSheet(3, 0.5f);
    Cloth& cloth = MakeSheetCloth(sheet);
    cloth.Initialize();
    SkinnedVertices skinned(sheet.positions);
    for (size_t v = 0; v < sheet.positions.size(); ++v)
        skinned.SetPosition(v, sheet.positions[v] + Vector3f(0, 1, 0));
    SetApplicationPlaying(false);
    for (int frame = 0; frame < 3; ++frame)
        Frame(cloth, skinned);
    SetApplicationPlaying(true);
    for (size_t v = 0; v < sheet.positions.size(); ++v)
        EXPECT_EQ(KitParticle(cloth, v), sheet.positions[v] + Vector3f(0, 1, 0)) << v;
    // Playing again, it falls.
    Frame(cloth, skinned);
    EXPECT_LT(KitParticle(cloth, 4).y, 1.0f);
}

// The renderer's hand-over reaches the cloth through the physics module: the first hand-over
// writes the cloth's vertices back at once, and the module answers the cloth's world bounds.
TEST_F(ClothTest, RendererHandOverGoesThroughThePhysicsModule)
{
    const SheetMesh sheet = MakeSheet(3, 0.5f);
    Cloth& cloth = MakeSheetCloth(sheet);
    cloth.Initialize();
    TransformOf(cloth.GetGameObject()).SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    IPhysics* physics = GetPhysicsModule();
    ASSERT_NE(physics, nullptr);
    AABB bounds;
    EXPECT_TRUE(physics->GetClothWorldBounds(&cloth, bounds));

    SkinnedVertices skinned(sheet.positions);
    skinned.SetPosition(0, Vector3f(0.0f, -1.0f, 0.0f));
    physics->UpdateCloth(&cloth, skinned.Positions(), skinned.Normals(), nullptr, SkinnedVertices::kStride, true);
    // The first update starts from the skinned pose and writes it back: normals follow the lowered corner.
    EXPECT_EQ(skinned.Position(0), Vector3f(0.0f, -1.0f, 0.0f));
    Vector3f normal;
    std::memcpy(&normal, &skinned.bytes[12], sizeof(normal));
    EXPECT_LT(normal.y, 1.0f);
    ASSERT_TRUE(physics->GetClothWorldBounds(&cloth, bounds));
    // The cloth's frame is the root's pose: world bounds are two units up.
    EXPECT_FLOAT_EQ(bounds.GetMin().y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.GetMax().y, 2.0f);

    // Without a kit cloth the module answers no bounds.
    cloth.ReleaseKitCloth();
    EXPECT_FALSE(physics->GetClothWorldBounds(&cloth, bounds));
}
} // namespace

namespace
{
// A cloth's stored form after its component part: the settings in stored order, the skinning
// coefficients and no capsule colliders.
struct StoredCloth
{
    float stretching = 1.0f, bending = 0.0f;
    uint8_t tethers = 1, gravity = 1;
    float damping = 0.0f, acceleration = 1.0f, friction = 0.5f, massScale = 0.0f;
    uint8_t continuous = 1, virtualParticles = 1;
    uint32_t frequency = 120;
    float sleep = 0.1f;
    std::vector<ClothSkinningCoefficient> coefficients;

    std::vector<UInt8> Bytes() const
    {
        std::vector<UInt8> bytes(16, 0); // the game object reference, enabled 0 and its alignment
        const auto add = [&](const void* value, size_t size)
        {
            const UInt8* at = static_cast<const UInt8*>(value);
            bytes.insert(bytes.end(), at, at + size);
        };
        const auto align = [&] { bytes.resize((bytes.size() + 3) / 4 * 4, 0); };
        add(&stretching, 4), add(&bending, 4), add(&tethers, 1), add(&gravity, 1), align();
        add(&damping, 4), add(&acceleration, 4), add(&friction, 4), add(&massScale, 4);
        add(&continuous, 1), add(&virtualParticles, 1), align();
        add(&frequency, 4), add(&sleep, 4);
        const int32_t count = int32_t(coefficients.size());
        add(&count, 4);
        for (const ClothSkinningCoefficient& c : coefficients)
            add(&c.maxDistance, 4), add(&c.collisionSphereDistance, 4);
        const int32_t colliders = 0;
        add(&colliders, 4);
        return bytes;
    }
};
} // namespace

TEST_F(ClothTest, StoredSettingsReadBackAndOutOfRangeOnesClampWithTheirMessages)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        StoredCloth stored;
        float stretching, damping;
        uint32_t frequency;
        float firstMaxDistance;
        const char* message;
        int messages;
        bool clampedCoefficients;
    };
    StoredCloth inRange;
    inRange.stretching = 0.5f, inRange.damping = 0.25f, inRange.frequency = 60;
    inRange.coefficients = {{0.0f, FLT_MAX}, {0.3f, 0.1f}};
    StoredCloth outside = inRange;
    outside.stretching = 0.0f, outside.damping = 4.0f, outside.frequency = 0;
    outside.coefficients = {{-1.0f, FLT_MAX}, {INFINITY, 0.1f}};
    StoredCloth damaged = inRange;
    damaged.damping = nan;
    StoredCloth damagedCoefficient = inRange;
    damagedCoefficient.coefficients[1].collisionSphereDistance = nan;
    const Case cases[] = {
        {"in range", inRange, 0.5f, 0.25f, 60, 0.0f, nullptr, 0, false},
        {"stretching 0, damping 4, frequency 0, coefficients outside", outside, 0.0f, 1.0f, 1, 0.0f, "value must be", 3,
         true},
        {"a damping that is no number", damaged, 1.0f, 0.0f, 120, FLT_MAX, "The stored Cloth is damaged", 1, false},
        {"a coefficient that is no number", damagedCoefficient, 1.0f, 0.0f, 120, FLT_MAX, "The stored Cloth is damaged",
         1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Cloth cloth(kMemBaseObject);
        LogCapture log;
        const std::vector<UInt8> bytes = c.stored.Bytes();
        EXPECT_EQ(ReadStoredForm(cloth, bytes), bytes.size());
        EXPECT_EQ(cloth.GetStretchingStiffness(), c.stretching);
        EXPECT_EQ(cloth.GetDamping(), c.damping);
        EXPECT_EQ(cloth.GetSolverFrequency(), c.frequency);
        const float first = cloth.GetCoefficients().empty() ? FLT_MAX : cloth.GetCoefficients()[0].maxDistance;
        EXPECT_EQ(first, c.firstMaxDistance);
        if (c.message != nullptr)
        {
            EXPECT_EQ(CountContaining(log, c.message), c.messages);
        }
        EXPECT_EQ(CountContaining(log, "A cloth skinning coefficient lies outside"), c.clampedCoefficients ? 1 : 0);
        if (c.clampedCoefficients)
        {
            EXPECT_EQ(cloth.GetCoefficients()[1].maxDistance, FLT_MAX);
        }
    }
    // Writing gives the read form back.
    Cloth cloth(kMemBaseObject);
    ReadStoredForm(cloth, inRange.Bytes());
    EXPECT_EQ(WriteStoredForm(cloth), inRange.Bytes());
}

// Enabled on an active game object a cloth builds its kit cloth and the renderer draws through it;
// disabled it gives the kit cloth up.
TEST_F(ClothTest, EnablingBuildsTheKitClothAndDisablingGivesItUp)
{
    Cloth& cloth = MakeSheetCloth(MakeSheet(3, 0.5f));
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    cloth.GetGameObject().Activate();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(m_Renderer->GetCloth(), &cloth);
    cloth.SetEnabled(false);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    cloth.SetEnabled(true);
    EXPECT_NE(cloth.GetKitCloth(), nullptr);
    cloth.GetGameObject().Deactivate(0);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
}
