#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Renderers/RendererScriptOperations.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"

namespace
{
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

void ExpectBox(const AABB& actual, const AABB& expected, const char* what)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(actual.m_Center[axis], expected.m_Center[axis]) << what << " centre " << axis;
        EXPECT_FLOAT_EQ(actual.m_Extent[axis], expected.m_Extent[axis]) << what << " extent " << axis;
    }
}
} // namespace

using MeshRendererComponent = RendererComponentFixture;

TEST_F(MeshRendererComponent, WithoutAFilterThereIsNoMeshNoNodeAndZeroBounds)
{
    MeshRenderer* renderer = MakeMeshRenderer(nullptr, true, Vector3f(4, 5, 6), false);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    RenderNodeQueue queue;
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, 0), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0);
    AABB local;
    renderer->GetLocalAABB(local);
    ExpectBox(local, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), "local");
    ExpectBox(renderer->GetWorldAABB(), AABB(Vector3f(4, 5, 6), Vector3f(0, 0, 0)), "world");
    EXPECT_EQ(RendererScriptOperations::GetBounds(*renderer).m_Center.x, 0.0f);
}

TEST_F(MeshRendererComponent, FilterPushesItsMeshAndTheSameMeshAgainChangesNothing)
{
    Mesh* mesh = MakeMesh({kUnitBox, kUnitBox}, AABB(Vector3f(1, 0, 0), Vector3f(2, 1, 1)));
    MeshRenderer* renderer = MakeMeshRenderer(mesh, true, Vector3f(10, 0, 0));
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(mesh->GetUserCount(), 1u);
    ExpectBox(renderer->GetWorldAABB(), AABB(Vector3f(11, 0, 0), Vector3f(2, 1, 1)), "world");

    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 1);
    (void)renderer->GetWorldAABB();
    auto* filter = static_cast<MeshFilter*>(renderer->GetGameObject().QueryComponentExactClassID(MeshFilter::kClassID));
    RendererScriptOperations::SetMesh(*filter, mesh);
    EXPECT_FALSE(renderer->IsBoundsDirty());
    EXPECT_FALSE(renderer->IsTransformDirty());
    EXPECT_EQ(renderer->GetSubsetIndices().size(), 2u);
    EXPECT_EQ(RendererScriptOperations::GetSharedMesh(*filter), mesh);

    // Another mesh moves the renderer's user link and drops the static-batch map.
    Mesh* other = MakeMesh({kUnitBox}, kUnitBox);
    RendererScriptOperations::SetMesh(*filter, other);
    EXPECT_EQ(renderer->GetCachedMesh(), other);
    EXPECT_EQ(mesh->GetUserCount(), 0u);
    EXPECT_EQ(other->GetUserCount(), 1u);
    EXPECT_TRUE(renderer->GetSubsetIndices().empty());
    EXPECT_TRUE(renderer->IsBoundsDirty());
}

TEST_F(MeshRendererComponent, LoadedStaticBatchMapIsKeptAtFirstResolution)
{
    Mesh* mesh = MakeMesh({kUnitBox, kUnitBox}, kUnitBox);
    GameObject* gameObject = MakeGameObject();
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 1);
    renderer->SetSubsetIndex(1, 0);
    gameObject->AddComponentInternal(renderer);
    auto* filter = Produce<MeshFilter>();
    gameObject->AddComponentInternal(filter);
    gameObject->Activate();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(renderer->GetSubsetIndices().size(), 2u);
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), mesh->GetInstanceID());
    renderer->ClearSubsetIndices();
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), 0);
}

TEST_F(MeshRendererComponent, SubsetBoundsAreTheUnionInTheStaticBatchRootsSpace)
{
    std::vector<AABB> subMeshes(10, AABB(Vector3f(100, 100, 100), Vector3f(1, 1, 1)));
    subMeshes[4] = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    subMeshes[9] = AABB(Vector3f(4, 2, 0), Vector3f(1, 2, 3));
    Mesh* mesh = MakeMesh(subMeshes, AABB(Vector3f(50, 50, 50), Vector3f(60, 60, 60)));
    // The renderer's own transform sits far away: a batched renderer draws in its root's space.
    MeshRenderer* renderer = MakeMeshRenderer(mesh, true, Vector3f(1000, 0, 0));
    GameObject* root = MakeGameObject(Vector3f(0, 10, 0));
    renderer->SetStaticBatchRoot(PPtr<Transform>(static_cast<Transform*>(root->QueryTransform())));

    struct Case
    {
        std::vector<uint32_t> subsets;
        AABB local;
    };
    const Case cases[] = {
        {{4, 9}, AABB(Vector3f(2, 1.5f, 0), Vector3f(3, 2.5f, 3))},
        {{9}, subMeshes[9]},
        // A sub-mesh index past the mesh's sub-meshes adds nothing.
        {{4, 42}, subMeshes[4]},
    };
    for (const Case& c : cases)
    {
        renderer->SetMaterialCount(int(c.subsets.size()));
        for (size_t i = 0; i < c.subsets.size(); ++i)
            renderer->SetSubsetIndex(int(i), c.subsets[i]);
        renderer->SetTransformDirty();
        AABB local;
        renderer->GetLocalAABB(local);
        ExpectBox(local, c.local, "local");
        AABB world = c.local;
        world.m_Center += Vector3f(0, 10, 0);
        ExpectBox(renderer->GetWorldAABB(), world, "world");
        renderer->ClearSubsetIndices();
    }

    // A root that does not resolve stands at the identity.
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 9);
    renderer->SetStaticBatchRoot(PPtr<Transform>());
    renderer->SetTransformDirty();
    ExpectBox(renderer->GetWorldAABB(), subMeshes[9], "identity root");
}

TEST_F(MeshRendererComponent, MeshEditsMarkDirtyAndDeletionClearsTheMesh)
{
    Mesh* mesh = MakeMesh({kUnitBox}, kUnitBox);
    MeshRenderer* renderer = MakeMeshRenderer(mesh);
    (void)renderer->GetWorldAABB();
    mesh->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)));
    EXPECT_TRUE(renderer->IsBoundsDirty());
    ExpectBox(renderer->GetWorldAABB(), AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), "after edit");

    DestroyMesh(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    // The last bounds stay until something marks them.
    EXPECT_FALSE(renderer->IsBoundsDirty());
    renderer->SetTransformDirty();
    ExpectBox(renderer->GetWorldAABB(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), "after delete");
}

TEST_F(MeshRendererComponent, RenderNodeKeepsTheMeshDataAfterTheMeshIsDestroyed)
{
    Mesh* mesh = MakeMesh({kUnitBox, kUnitBox}, kUnitBox);
    MeshRenderer* renderer = MakeMeshRenderer(mesh, true, Vector3f(0, 3, 0));
    renderer->SetMaterialCount(2);
    RenderNodeQueue queue;
    const int index = renderer->AddAsRenderNode(queue, 7, 8, 0);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.rendererType, 1);
    EXPECT_EQ(node.meshHandle, mesh->GetHandleSlot());
    EXPECT_EQ(node.staticBatchMeshID, 0);
    EXPECT_EQ(node.drawCallback, &DrawMeshRenderNode);
    EXPECT_EQ(node.cleanupCallback, &CleanupMeshRenderNode);
    EXPECT_FLOAT_EQ(node.worldMatrix.Get(1, 3), 3.0f);
    ASSERT_GE(node.customDataOffset, 0);
    const auto* data = reinterpret_cast<const MeshRenderData*>(queue.GetSideBuffer(node.customDataOffset));
    EXPECT_EQ(data->rendererInstanceID, renderer->GetInstanceID());
    // Uploaded before queueing.
    EXPECT_EQ(mesh->GetStateFlags() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty), 0);

    SharedMeshData* shared = data->sharedData;
    DestroyMesh(mesh);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->GetVertexCount(), 3u);
    EXPECT_EQ(shared->m_SubMeshes.size(), 2u);

    // Drawing from the node alone still reaches the device.
    m_Device.ClearCalls();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    node.drawCallback(queue, index, channels, 5);
    // Subset 5 is past the last sub-mesh: the last one (index range 0..3) is drawn.
    EXPECT_EQ(std::count_if(m_Device.GetCalls().begin(), m_Device.GetCalls().end(),
                            [](const std::string& call) { return call.rfind("DrawBuffers", 0) == 0; }),
              1)
        << ::testing::PrintToString(m_Device.GetCalls());
    // The queue's release drops the node's reference; ours keeps the data alive to see it.
    shared->AddRef();
    queue.Cleanup();
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
}

TEST_F(MeshRendererComponent, GetMeshMakesTheFiltersOwnCopyOnce)
{
    Mesh* mesh = MakeMesh({kUnitBox}, kUnitBox);
    MeshRenderer* renderer = MakeMeshRenderer(mesh);
    auto* filter = static_cast<MeshFilter*>(renderer->GetGameObject().QueryComponentExactClassID(MeshFilter::kClassID));
    Mesh* own = RendererScriptOperations::GetMesh(*filter);
    ASSERT_NE(own, mesh);
    m_Meshes.push_back(own);
    EXPECT_EQ(RendererScriptOperations::GetMesh(*filter), own);
    EXPECT_EQ(renderer->GetCachedMesh(), own);
}

TEST_F(MeshRendererComponent, ScriptMaterialSettersKeepOrMakeOneSlot)
{
    Material* material = Material::GetDefaultShaderlessMaterial();
    struct Case
    {
        int count;
        int after;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}})
    {
        MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
        renderer->SetMaterialCount(c.count);
        RendererScriptOperations::SetMaterial(*renderer, material);
        EXPECT_EQ(renderer->GetMaterialCount(), c.after);
        EXPECT_EQ(renderer->GetMaterial(0), material->GetInstanceID());
        for (int i = 1; i < c.after; ++i)
            EXPECT_EQ(renderer->GetMaterial(i), 0);
        EXPECT_EQ(RendererScriptOperations::GetSharedMaterial(*renderer), material);
        EXPECT_FALSE(RendererScriptOperations::SetMaterials(*renderer, nullptr, 0));
        EXPECT_EQ(renderer->GetMaterialCount(), c.after);
    }
}
