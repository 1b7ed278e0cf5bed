#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Materials/Material.h"
#include "Runtime/Particles/Tests/ParticleMeshSupport.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Renderers/Skinning.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using particle_tests::MeshContents;
using particle_tests::ParticleMeshWorld;
using serialize_test::LogCapture;

namespace
{
constexpr size_t kSurfaceDraws = 10000;

// Two triangles apart on x: areas 1 (listed first) and 3.
MeshContents TwoTriangles()
{
    MeshContents c;
    c.positions = {{10, 0, 0}, {11, 0, 0}, {10, 2, 0}, {0, 0, 0}, {3, 0, 0}, {0, 2, 0}};
    c.indices = {0, 1, 2, 3, 4, 5};
    return c;
}

// One triangle in z = 0: P0 at the origin, P1 on +x, P2 on +y.
MeshContents OneTriangle()
{
    MeshContents c;
    c.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    c.indices = {0, 1, 2};
    return c;
}

// n particles at the emitter, moving at speed along +z in colour, as the initial module leaves them.
void Born(ParticleSystemParticles& ps, size_t n, float speed = 3.0f, ColorRGBA32 color = ColorRGBA32(255, 128, 200, 255))
{
    ps.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        ps.position[i] = Vector3f::zero;
        ps.velocity[i] = Vector3f(0.0f, 0.0f, speed);
        ps.color[i] = color;
    }
}

class MeshShapes : public ParticleMeshWorld
{
protected:
    // A system whose shape emits from the mesh asset with the placement, resolved as a load does.
    ShapeModule& MeshShape(Mesh* mesh, int placement, int32_t type = ::ShapeMesh)
    {
        GameObject& gameObject = MakeGameObject();
        ParticleSystem& system = AddSystem(gameObject);
        ShapeModule& shape = system.GetShapeModule();
        shape.type = type;
        shape.placementMode = placement;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        shape.random.Seed(99);
        shape.AwakeFromLoad(system, system.GetReadOnlyState());
        shape.random.Seed(99);
        return shape;
    }

    // A skinned renderer on its own game object drawing mesh, awake (its bones set by the caller
    // first, through prepare).
    SkinnedMeshRenderer& MakeSkinned(Mesh& mesh, void (*prepare)(SkinnedMeshRenderer&, GameObject&) = nullptr)
    {
        GameObject& owner = MakeGameObject();
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner.AddComponentInternal(renderer);
        if (prepare != nullptr)
            prepare(*renderer, owner);
        renderer->SetMesh(&mesh);
        renderer->AwakeAfterLoad(0);
        return *renderer;
    }

    // Born particles, then the shape's Start with the frame's mesh data.
    static void Emit(ShapeModule& shape, ParticleSystemParticles& ps, size_t n, float speed = 3.0f,
                     ColorRGBA32 color = ColorRGBA32(255, 128, 200, 255))
    {
        Born(ps, n, speed, color);
        shape.PrepareMeshData(Matrix4x4f());
        ParticleSystemState st;
        shape.Start(st, ps, Matrix4x4f(), 0);
        shape.ReleaseMeshData();
    }
};
} // namespace

TEST_F(MeshShapes, TriangleAreasWeightTheChoiceOfTriangle)
{
    Mesh& mesh = MakeMesh(TwoTriangles());
    ShapeModule& shape = MeshShape(&mesh, PlacementTriangle);
    ASSERT_EQ(shape.triangles.size(), 2u);
    EXPECT_EQ(shape.triangles[0].area, 3.0f);
    EXPECT_EQ(shape.totalArea, 4.0f);
    ParticleSystemParticles ps;
    Emit(shape, ps, kSurfaceDraws);
    size_t onLarge = 0;
    for (size_t i = 0; i < kSurfaceDraws; ++i)
        onLarge += ps.position[i].x < 5.0f ? 1 : 0;
    // Chi-squared of the two counts against 3:1, one degree of freedom, below its 0.999 quantile.
    const double expectLarge = 0.75 * kSurfaceDraws, expectSmall = 0.25 * kSurfaceDraws;
    const double small = double(kSurfaceDraws - onLarge);
    const double chi2 = (onLarge - expectLarge) * (onLarge - expectLarge) / expectLarge +
                        (small - expectSmall) * (small - expectSmall) / expectSmall;
    EXPECT_LT(chi2, 10.83) << onLarge << " of " << kSurfaceDraws << " on the larger triangle";
}

TEST_F(MeshShapes, EdgePlacementLiesOnTheTwoEdgesBesideTheLastVertex)
{
    Mesh& mesh = MakeMesh(OneTriangle());
    ShapeModule& shape = MeshShape(&mesh, PlacementEdge);
    ParticleSystemParticles ps;
    Emit(shape, ps, kSurfaceDraws);
    size_t onEdge12 = 0, onEdge02 = 0;
    for (size_t i = 0; i < kSurfaceDraws; ++i)
    {
        const Vector3f p = ps.position[i];
        // Weights of P1 and P2 are x and y.
        const bool edge12 = std::fabs(p.x + p.y - 1.0f) < 1e-5f;
        const bool edge02 = p.x == 0.0f;
        ASSERT_TRUE(edge12 || edge02) << "inside at " << p.x << ", " << p.y;
        ASSERT_GT(p.y, 0.0f) << "on edge 0-1 at " << p.x;
        onEdge12 += edge12 ? 1 : 0;
        onEdge02 += edge02 ? 1 : 0;
    }
    EXPECT_GT(onEdge12, kSurfaceDraws * 4 / 10);
    EXPECT_GT(onEdge02, kSurfaceDraws * 4 / 10);
}

TEST_F(MeshShapes, TheSurfaceNormalGivesTheDirectionAndNoNormalGivesNoSpeed)
{
    struct Case
    {
        const char* what;
        bool normals;
        Vector3f velocity;
    };
    for (const Case& c : {Case{"no normals", false, Vector3f::zero}, Case{"normals +y", true, Vector3f(0, 3, 0)}})
        for (const int placement : {PlacementVertex, PlacementEdge, PlacementTriangle})
        {
            SCOPED_TRACE(testing::Message() << c.what << ", placement " << placement);
            MeshContents contents = OneTriangle();
            if (c.normals)
                contents.normals.assign(3, Vector3f(0, 2, 0));
            ShapeModule& shape = MeshShape(&MakeMesh(contents), placement);
            ParticleSystemParticles ps;
            Emit(shape, ps, 20);
            for (size_t i = 0; i < 20; ++i)
                ASSERT_EQ(ps.velocity[i], c.velocity) << i;
        }
}

TEST_F(MeshShapes, VertexPlacementUsesTheCornersAndTheNormalOffset)
{
    MeshContents contents = OneTriangle();
    contents.normals.assign(3, Vector3f(0, 0, 1));
    ShapeModule& shape = MeshShape(&MakeMesh(contents), PlacementVertex);
    shape.m_MeshNormalOffset = 0.5f;
    ParticleSystemParticles ps;
    Emit(shape, ps, 300);
    int seen[3] = {};
    for (size_t i = 0; i < 300; ++i)
    {
        const Vector3f p = ps.position[i];
        ASSERT_EQ(p.z, 0.5f);
        const int corner = p.x == 1.0f ? 1 : p.y == 1.0f ? 2 : 0;
        ASSERT_EQ(p, Vector3f(contents.positions[corner].x, contents.positions[corner].y, 0.5f));
        ++seen[corner];
    }
    for (int corner = 0; corner < 3; ++corner)
        EXPECT_GT(seen[corner], 60) << corner;
}

TEST_F(MeshShapes, MeshColoursMultiplyEachChannelInEightBits)
{
    struct Case
    {
        const char* what;
        ColorRGBA32 vertex;
        bool useMeshColors;
        ColorRGBA32 expected;
    };
    const ColorRGBA32 start(255, 128, 200, 255);
    for (const Case& c : {Case{"white keeps the colour", ColorRGBA32(255, 255, 255, 255), true, start},
                          Case{"a colour multiplies", ColorRGBA32(0, 128, 255, 63), true, ColorRGBA32(0, 64, 200, 63)},
                          Case{"mesh colours off", ColorRGBA32(0, 0, 0, 0), false, start}})
        for (const int placement : {PlacementVertex, PlacementTriangle})
        {
            SCOPED_TRACE(testing::Message() << c.what << ", placement " << placement);
            MeshContents contents = OneTriangle();
            contents.colors.assign(3, c.vertex);
            ShapeModule& shape = MeshShape(&MakeMesh(contents), placement);
            shape.m_UseMeshColors = c.useMeshColors;
            ParticleSystemParticles ps;
            Emit(shape, ps, 10, 1.0f, start);
            for (size_t i = 0; i < 10; ++i)
                ASSERT_EQ(ps.color[i], c.expected) << i;
        }
}

TEST_F(MeshShapes, AMeshRenderersMaterialTintsWithColorElseTintColor)
{
    static const ShaderPropertyID color = ShaderPropertyID::GetID("_Color");
    static const ShaderPropertyID tint = ShaderPropertyID::GetID("_TintColor");
    struct Case
    {
        const char* what;
        bool withColor;
        bool withTint;
        ColorRGBA32 expected;
    };
    for (const Case& c : {Case{"_TintColor alone", false, true, ColorRGBA32(128, 255, 64, 255)},
                          Case{"_Color first", true, true, ColorRGBA32(64, 64, 255, 128)},
                          Case{"neither", false, false, ColorRGBA32(255, 255, 255, 255)}})
    {
        SCOPED_TRACE(c.what);
        GameObject& owner = MakeGameObject();
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner.AddComponentInternal(renderer);
        auto* material =
            static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        if (c.withColor)
            material->SetColor(color, ColorRGBAf(0.25f, 0.25f, 1.0f, 0.5f));
        if (c.withTint)
            material->SetColor(tint, ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        renderer->SetSharedMesh(PPtr<Mesh>(&MakeMesh(OneTriangle())));

        ShapeModule& shape = MeshShape(nullptr, PlacementTriangle, ShapeMeshRenderer);
        shape.m_MeshRenderer = PPtr<MeshRenderer>(renderer);
        shape.ResolveMesh();
        ParticleSystemParticles ps;
        Emit(shape, ps, 5, 1.0f, ColorRGBA32(255, 255, 255, 255));
        for (size_t i = 0; i < 5; ++i)
            ASSERT_EQ(ps.color[i], c.expected) << i;
        DestroyObjectWithChecks(material, true);
    }
}

TEST_F(MeshShapes, UnresolvedOrWronglyTypedReferencesEmitAtTheEmitter)
{
    Mesh& mesh = MakeMesh(OneTriangle());
    GameObject& other = MakeGameObject();
    auto* meshRenderer =
        static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    meshRenderer->Reset();
    other.AddComponentInternal(meshRenderer);
    meshRenderer->SetSharedMesh(PPtr<Mesh>(&mesh));
    struct Case
    {
        const char* what;
        int32_t type;
        int instanceID;
    };
    for (const Case& c : {Case{"no mesh", ::ShapeMesh, 0}, Case{"a mesh where a mesh renderer belongs", ShapeMeshRenderer, mesh.GetInstanceID()},
                          Case{"a mesh renderer where a skinned one belongs", ShapeSkinnedMeshRenderer,
                               meshRenderer->GetInstanceID()}})
    {
        SCOPED_TRACE(c.what);
        ShapeModule& shape = MeshShape(nullptr, PlacementTriangle, c.type);
        shape.m_MeshRenderer = PPtr<MeshRenderer>(c.type == ShapeMeshRenderer ? c.instanceID : 0);
        shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(c.type == ShapeSkinnedMeshRenderer ? c.instanceID : 0);
        shape.ResolveMesh();
        EXPECT_EQ(shape.mesh, nullptr);
        EXPECT_EQ(shape.meshBounds.m_Extent, Vector3f::zero);
        ParticleSystemParticles ps;
        Emit(shape, ps, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(ps.position[i], Vector3f::zero);
            EXPECT_EQ(ps.velocity[i], Vector3f(0, 0, 3));
        }
    }
}

// Bone matrices: 0 moves by +1 on x, 1 turns a quarter about z, 2 doubles.
TEST_F(MeshShapes, SkinnedFetchBlendsOneTwoOrFourBones)
{
    MeshContents contents;
    contents.positions = {{1, 2, 3}};
    contents.normals = {{0, 0, 1}};
    contents.indices = {0, 0, 0};
    ShapeModule& shape = MeshShape(&MakeMesh(contents), PlacementVertex);
    const BoneInfluence four{{0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 0}};
    const BoneInfluence2 two{{0.25f, 0.75f}, {0, 2}};
    const int32_t one = 1;
    struct Case
    {
        int bonesPerVertex;
        const void* influences;
        Vector3f position;
        Vector3f normal;
    };
    for (const Case& c : {Case{1, &one, {-2, 1, 3}, {0, 0, 1}}, Case{2, &two, {2, 3.5f, 5.25f}, {0, 0, 1.75f}},
                          Case{4, &four, {1.2f, 2.4f, 3.9f}, {0, 0, 1.3f}}, Case{3, &one, {1, 2, 3}, {0, 0, 1}}})
    {
        SCOPED_TRACE(testing::Message() << c.bonesPerVertex << " bones");
        SkinMeshInfo* skin = SkinMeshInfo::Create(3, 0);
        skin->bonesPerVertex = c.bonesPerVertex;
        skin->influences = c.influences;
        skin->vertexCount = 1;
        skin->boneMatrices[0] = Matrix4x4f::MakeTranslation(Vector3f(1, 0, 0));
        skin->boneMatrices[1] = Matrix4x4f::MakeFromAxes(Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
        skin->boneMatrices[2] = Matrix4x4f::MakeScale(Vector3f(2, 2, 2));
        shape.skinSnapshot = skin;
        const ShapeVertexChannels channels = ShapeVertexChannels::Of(shape.mesh->GetVertexData(), false);
        const ShapeSurfaceSample s = shape.FetchVertex(channels, 0);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(s.position[k], c.position[k], 1e-5f) << k;
            EXPECT_NEAR(s.normal[k], c.normal[k], 1e-5f) << k;
        }
        shape.ReleaseMeshData();
    }
}

TEST_F(MeshShapes, ASkinnedRendererWithoutBonesEmitsFromTheUnskinnedVertices)
{
    Mesh& mesh = MakeMesh(OneTriangle());
    SkinnedMeshRenderer* renderer = &MakeSkinned(mesh);
    ShapeModule& shape = MeshShape(nullptr, PlacementVertex, ShapeSkinnedMeshRenderer);
    shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(renderer);
    shape.ResolveMesh();
    EXPECT_EQ(renderer->PrepareShapeSkin(Matrix4x4f()), nullptr);
    shape.PrepareMeshData(Matrix4x4f::MakeTranslation(Vector3f(5, 0, 0)));
    EXPECT_NE(shape.meshData, nullptr);
    EXPECT_EQ(shape.skinSnapshot, nullptr);
    shape.ReleaseMeshData();
    ParticleSystemParticles ps;
    Emit(shape, ps, 30);
    const MeshContents contents = OneTriangle();
    for (size_t i = 0; i < 30; ++i)
        EXPECT_TRUE(ps.position[i] == contents.positions[0] || ps.position[i] == contents.positions[1] ||
                    ps.position[i] == contents.positions[2])
            << i;
}

// The mesh goes while the frame's job would read it: the held data stays until the release.
TEST_F(MeshShapes, AMeshDestroyedWhileItsDataIsHeldStaysReadable)
{
    MeshContents contents = OneTriangle();
    Mesh& mesh = MakeMesh(contents);
    ShapeModule& shape = MeshShape(&mesh, PlacementVertex);
    shape.PrepareMeshData(Matrix4x4f());
    ASSERT_NE(shape.meshData, nullptr);
    DestroyObjectWithChecks(&mesh, true);
    EXPECT_EQ(shape.mesh, nullptr);
    ParticleSystemParticles ps;
    Born(ps, 50);
    ParticleSystemState st;
    shape.Start(st, ps, Matrix4x4f(), 0);
    for (size_t i = 0; i < 50; ++i)
        EXPECT_TRUE(ps.position[i] == contents.positions[0] || ps.position[i] == contents.positions[1] ||
                    ps.position[i] == contents.positions[2])
            << i;
    shape.ReleaseMeshData();
    // The next frame resolves again and finds nothing.
    shape.PrepareMeshData(Matrix4x4f());
    EXPECT_EQ(shape.meshData, nullptr);
    EXPECT_TRUE(shape.triangles.empty());
}

TEST_F(MeshShapes, AChangedMeshRebuildsItsTable)
{
    Mesh& mesh = MakeMesh(OneTriangle());
    ShapeModule& shape = MeshShape(&mesh, PlacementTriangle);
    ASSERT_EQ(shape.totalArea, 0.5f);
    const Vector3f larger[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    mesh.SetVertices(larger, 3);
    EXPECT_EQ(shape.totalArea, 8.0f);
}

TEST_F(MeshShapes, IndicesBeyondTheVerticesDropTheMeshWithOneError)
{
    MeshContents contents = OneTriangle();
    contents.indices = {0, 1, 7};
    LogCapture log;
    ShapeModule& shape = MeshShape(&MakeMesh(contents), PlacementTriangle);
    EXPECT_TRUE(shape.triangles.empty());
    ParticleSystemParticles ps;
    Emit(shape, ps, 5);
    Emit(shape, ps, 5);
    EXPECT_EQ(log.Count("cannot emit"), 1);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ps.position[i], Vector3f::zero);
}

TEST_F(MeshShapes, InfluencesNamingMissingBonesDropTheSkinnedMeshWithOneError)
{
    Mesh& mesh = MakeMesh(OneTriangle());
    SharedMeshData& data = mesh.GetWritableMeshData();
    data.m_BindPose.resize_initialized(1, Matrix4x4f());
    data.m_Skin.resize_initialized(3, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
    data.m_Skin[2].boneIndex[0] = 3;
    SkinnedMeshRenderer* renderer = &MakeSkinned(mesh, [](SkinnedMeshRenderer& skinned, GameObject& owner) {
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(static_cast<Transform*>(owner.QueryTransform())));
        skinned.SetBones(bones);
    });
    LogCapture log;
    ShapeModule& shape = MeshShape(nullptr, PlacementTriangle, ShapeSkinnedMeshRenderer);
    shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(renderer);
    shape.ResolveMesh();
    ParticleSystemParticles ps;
    Emit(shape, ps, 5);
    Emit(shape, ps, 5);
    EXPECT_EQ(log.Count("Bone influences do not match bones."), 1);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ps.position[i], Vector3f::zero);
}

TEST_F(MeshShapes, StripsBecomeTrianglesAndOtherTopologiesEmitNothing)
{
    MeshContents strip;
    strip.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    strip.indices = {0, 1, 2, 3, 3}; // the repeated index makes no triangle
    strip.topology = kMeshTopologyTriangleStrip;
    ShapeModule& fromStrip = MeshShape(&MakeMesh(strip), PlacementTriangle);
    ASSERT_EQ(fromStrip.triangles.size(), 2u);
    EXPECT_EQ(fromStrip.totalArea, 1.0f);
    // Every other winding is flipped back: both triangles turn the same way.
    for (const ShapeTriangle& t : fromStrip.triangles)
    {
        const Vector3f& p0 = strip.positions[t.index0];
        const Vector3f e1 = strip.positions[t.index1] - p0, e2 = strip.positions[t.index2] - p0;
        EXPECT_GT(e1.x * e2.y - e1.y * e2.x, 0.0f) << t.index0 << t.index1 << t.index2;
    }

    MeshContents lines = strip;
    lines.indices = {0, 1, 2, 3};
    lines.topology = kMeshTopologyLines;
    ShapeModule& fromLines = MeshShape(&MakeMesh(lines), PlacementTriangle);
    EXPECT_EQ(fromLines.mesh, nullptr);
    EXPECT_TRUE(fromLines.triangles.empty());
    ParticleSystemParticles ps;
    Emit(fromLines, ps, 5);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ps.position[i], Vector3f::zero);
}
