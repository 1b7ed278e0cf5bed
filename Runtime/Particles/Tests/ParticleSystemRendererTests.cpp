#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"

using particle_tests::AddRenderer;
using particle_tests::ParticleWorld;

namespace
{
class ParticleRenderer : public ParticleWorld
{
protected:
    void TearDown() override
    {
        for (int id : m_Meshes)
            if (Object* mesh = FindInstanceIDInMap(id))
                DestroyObjectWithChecks(mesh, true);
        ParticleWorld::TearDown();
    }

    ParticleSystemRenderer& MakeRenderer() { return AddRenderer(MakeGameObject()); }

    // A mesh of count vertices spread along x (extent count/2 … ) with the indices as sub-mesh 0, or
    // subMeshes copies of that sub-mesh.
    Mesh& MakeMesh(uint32_t count, const std::vector<uint16_t>& indices, int topology = kMeshTopologyTriangles,
                   uint32_t subMeshes = 1, uint32_t firstByte = 0)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh->GetInstanceID());
        std::vector<Vector3f> positions(count);
        for (uint32_t v = 0; v < count; ++v)
            positions[v] = Vector3f(float(v), 0.0f, 0.0f);
        mesh->SetVertices(positions.data(), count);
        mesh->SetIndexData(indices.data(), uint32_t(indices.size()));
        std::vector<SubMesh> list(subMeshes);
        for (SubMesh& subMesh : list)
        {
            subMesh.topology = topology;
            subMesh.firstByte = firstByte;
            subMesh.indexCount = uint32_t(indices.size());
            subMesh.vertexCount = count;
        }
        mesh->SetSubMeshes(list.data(), subMeshes);
        mesh->RecalculateBounds();
        return *mesh;
    }

    std::vector<int> m_Meshes;
};

std::vector<uint16_t> Indices(const dynamic_array<uint16_t>& a)
{
    return std::vector<uint16_t>(a.begin(), a.end());
}

// Every field off its default.
void SetEveryField(ParticleSystemRenderer& renderer, Mesh& mesh)
{
    ParticleSystemRendererData& d = renderer.GetWritableData();
    d.m_RenderMode = kParticleRenderVerticalBillboard;
    d.m_SortMode = kParticleSortOldestFirst;
    d.m_MinParticleSize = 0.125f;
    d.m_MaxParticleSize = 0.75f;
    d.m_CameraVelocityScale = 0.25f;
    d.m_VelocityScale = 1.5f;
    d.m_LengthScale = 3.0f;
    d.m_SortingFudge = -2.0f;
    d.m_NormalDirection = 0.5f;
    d.m_RenderAlignment = kParticleRenderSpaceLocal;
    d.m_Pivot = Vector3f(0.5f, -1.0f, 2.0f);
    renderer.SetMeshReference(0, PPtr<Mesh>(&mesh));
    renderer.SetMeshReference(3, PPtr<Mesh>(&mesh));
}

// The stored form of the fields before the pivot's, as a reader of data without "m_Pivot" sees it.
struct FormWithoutPivot
{
    ParticleSystemRenderer* renderer;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        renderer->Renderer::Transfer(transfer);
        ParticleSystemRendererData& d = renderer->GetWritableData();
        transfer.Transfer(d.m_RenderMode, "m_RenderMode");
        transfer.Transfer(d.m_SortMode, "m_SortMode");
        transfer.Transfer(d.m_MinParticleSize, "m_MinParticleSize");
        transfer.Transfer(d.m_MaxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(d.m_CameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(d.m_VelocityScale, "m_VelocityScale");
        transfer.Transfer(d.m_LengthScale, "m_LengthScale");
        transfer.Transfer(d.m_SortingFudge, "m_SortingFudge");
        transfer.Transfer(d.m_NormalDirection, "m_NormalDirection");
        transfer.Transfer(d.m_RenderAlignment, "m_RenderAlignment");
    }
};
} // namespace

TEST_F(ParticleRenderer, ConsistencyClampsSizesAndNormalDirection)
{
    struct Case
    {
        float minSize, maxSize, normal;
        float minRead, maxRead, normalRead;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{-1.0f, -2.0f, 0.5f, 0.0f, 0.0f, 0.5f}, Case{0.3f, 0.1f, 1.5f, 0.3f, 0.3f, 1.0f},
                          Case{nan, 0.2f, -0.2f, 0.0f, 0.2f, 0.0f}, Case{0.1f, 0.4f, 1.0f, 0.1f, 0.4f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.minSize << " " << c.maxSize << " " << c.normal);
        ParticleSystemRenderer& renderer = MakeRenderer();
        ParticleSystemRendererData& d = renderer.GetWritableData();
        d.m_MinParticleSize = c.minSize;
        d.m_MaxParticleSize = c.maxSize;
        d.m_NormalDirection = c.normal;
        renderer.CheckConsistency();
        EXPECT_EQ(d.m_MinParticleSize, c.minRead);
        EXPECT_EQ(d.m_MaxParticleSize, c.maxRead);
        EXPECT_EQ(d.m_NormalDirection, c.normalRead);
    }
}

TEST_F(ParticleRenderer, UsableMeshesArePackedToTheFront)
{
    Mesh& list = MakeMesh(4, {0, 1, 2, 0, 2, 3});
    // Strip 0 1 2 2 3 4: (0 1 2), degenerate, degenerate, (2 3 4) with every other winding flipped.
    Mesh& strip = MakeMesh(5, {0, 1, 2, 2, 3, 4}, kMeshTopologyTriangleStrip);
    Mesh& twoSubMeshes = MakeMesh(3, {0, 1, 2}, kMeshTopologyTriangles, 2);
    Mesh& lines = MakeMesh(2, {0, 1}, kMeshTopologyLines);

    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>());
    renderer.SetMeshReference(1, PPtr<Mesh>(&list));
    renderer.SetMeshReference(2, PPtr<Mesh>(&twoSubMeshes));
    renderer.SetMeshReference(3, PPtr<Mesh>(&strip));
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetCachedMesh(0), &list);
    EXPECT_EQ(renderer.GetCachedMesh(1), &strip);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(3), nullptr);
    EXPECT_EQ(Indices(renderer.GetMeshIndices(0)), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(Indices(renderer.GetMeshIndices(1)), (std::vector<uint16_t>{0, 1, 2, 3, 2, 4}));
    EXPECT_EQ(renderer.GetMaxMeshExtent(), Magnitude(strip.GetLocalAABB().m_Extent));
    EXPECT_EQ(list.GetUserCount(), 1u);

    // Lines give a cached mesh without triangles; a wrongly typed reference names none.
    renderer.SetMeshReference(0, PPtr<Mesh>(&lines));
    renderer.SetMeshReference(1, PPtr<Mesh>(renderer.GetInstanceID()));
    renderer.SetMeshReference(2, PPtr<Mesh>());
    renderer.SetMeshReference(3, PPtr<Mesh>());
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetCachedMesh(0), &lines);
    EXPECT_TRUE(renderer.GetMeshIndices(0).empty());
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(list.GetUserCount(), 0u);
}

TEST_F(ParticleRenderer, OneMeshInTwoReferencesIsCachedTwiceAndListedOnce)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>(&mesh));
    renderer.SetMeshReference(2, PPtr<Mesh>(&mesh));
    renderer.AwakeAfterLoad(0);
    renderer.AwakeAfterLoad(0); // a rebuild does not list it again
    EXPECT_EQ(renderer.GetCachedMesh(0), &mesh);
    EXPECT_EQ(renderer.GetCachedMesh(1), &mesh);
    EXPECT_EQ(mesh.GetUserCount(), 1u);
}

TEST_F(ParticleRenderer, ADestroyedMeshLeavesItsSlots)
{
    Mesh& doomed = MakeMesh(3, {0, 1, 2});
    Mesh& kept = MakeMesh(4, {0, 1, 2, 0, 2, 3});
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>(&doomed));
    renderer.SetMeshReference(1, PPtr<Mesh>(&kept));
    renderer.SetMeshReference(2, PPtr<Mesh>(&doomed));
    renderer.AwakeAfterLoad(0);
    ASSERT_EQ(renderer.GetCachedMesh(2), &doomed);
    DestroyObjectWithChecks(&doomed, true);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(1), &kept);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
    // The renderer destroyed later must not touch the gone mesh's list; the kept one forgets it.
    DestroyObjectWithChecks(&renderer, true);
    EXPECT_EQ(kept.GetUserCount(), 0u);
}

TEST_F(ParticleRenderer, DanglingReferencesAndBrokenIndicesLeaveEmptySlots)
{
    Mesh& good = MakeMesh(3, {0, 1, 2});
    // Sub-mesh indices from byte 8 on, past the six bytes the mesh holds.
    Mesh& broken = MakeMesh(4, {0, 1, 2}, kMeshTopologyTriangleStrip, 1, 8);
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>(123456789));
    renderer.SetMeshReference(1, PPtr<Mesh>(&broken));
    renderer.SetMeshReference(2, PPtr<Mesh>(&good));
    LogCapture log;
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(log.Count("lie outside its index buffer"), 1);
    EXPECT_EQ(renderer.GetCachedMesh(0), &good);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(broken.GetUserCount(), 0u);
}

TEST_F(ParticleRenderer, WorldBoundsAreKeptAsGivenAndTakenIntoLocalSpace)
{
    GameObject& gameObject = MakeGameObject();
    ParticleSystemRenderer& renderer = AddRenderer(gameObject);
    TransformOf(gameObject).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    TransformOf(gameObject).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    const AABB bounds(Vector3f(11.0f, 2.0f, 3.0f), Vector3f(1.0f, 2.0f, 4.0f));
    renderer.SetWorldBounds(bounds);
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_EQ(renderer.GetWorldAABB(), bounds);
    const AABB local = renderer.GetTransformInfo().localAABB;
    EXPECT_EQ(local.m_Center, Vector3f(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(local.m_Extent, Vector3f(0.5f, 1.0f, 2.0f));
}

TEST_F(ParticleRenderer, FullResetOfASystemAddsARendererWithAnEmptyFirstSlot)
{
    GameObject& gameObject = MakeGameObject();
    ParticleSystem& system = AddSystem(gameObject);
    ASSERT_EQ(system.FindRenderer(), nullptr);
    system.FullReset();
    ParticleSystemRenderer* renderer = system.FindRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(renderer->GetMaterialPPtr(0).IsNull());
    EXPECT_EQ(renderer->GetRendererType(), ParticleSystemRenderer::kRendererType);
    // A second reset keeps the one renderer.
    system.FullReset();
    EXPECT_EQ(system.FindRenderer(), renderer);
}

TEST_F(ParticleRenderer, StoredFormIsByteIdenticalAfterARead)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    ParticleSystemRenderer& source = MakeRenderer();
    SetEveryField(source, mesh);
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    ParticleSystemRenderer& target = MakeRenderer();
    EXPECT_EQ(ReadStoredForm(target, bytes), bytes.size());
    EXPECT_EQ(WriteStoredForm(target), bytes);
    EXPECT_EQ(target.GetData().m_Pivot, Vector3f(0.5f, -1.0f, 2.0f));
    EXPECT_EQ(target.GetMeshReference(3), PPtr<Mesh>(&mesh));

    TypeTree tree;
    GenerateTypeTree(source, "ParticleSystemRenderer", tree, 0);
    const TypeTreeNode* pivot = nullptr;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
        if (TypeTreeIterator(&tree, i).GetName() == std::string("m_Pivot"))
            pivot = &tree.GetNodes()[i];
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->m_MetaFlag & 0x200000u, 0x200000u);
}

TEST_F(ParticleRenderer, TypeTreeDataWithoutThePivotKeepsIt)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    ParticleSystemRenderer& source = MakeRenderer();
    SetEveryField(source, mesh);
    FormWithoutPivot form{&source};
    TypeTree tree;
    GenerateTypeTree(form, "ParticleSystemRenderer", tree, 0);
    const dynamic_array<UInt8> bytes = WriteBinary(form);

    ParticleSystemRenderer& target = MakeRenderer();
    target.GetWritableData().m_Pivot = Vector3f(0.25f, 0.5f, 0.75f);
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    target.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(target.GetData().m_Pivot, Vector3f(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(target.GetData().m_RenderAlignment, kParticleRenderSpaceLocal);
    EXPECT_EQ(target.GetData().m_LengthScale, 3.0f);
}
