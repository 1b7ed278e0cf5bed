#include <gtest/gtest.h>

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

namespace
{
::testing::Environment* const s_RenderersEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderersTestEnvironment());

bool InScene(Renderer& renderer)
{
    const int handle = renderer.GetSceneHandle();
    if (handle < 0) return false;
    RendererScene& scene = GetRendererScene();
    return handle < scene.GetNodeCount() && scene.GetNodes()[handle].renderer == &renderer;
}
} // namespace

using RendererMembership = RendererComponentFixture;

// Each step acts on a fresh renderer and then runs the pending pass (with or without the deferred
// renderers); P = queued, S = registered in the scene.
TEST_F(RendererMembership, StateTableUnderEnableActivateDestroyAndLockedScene)
{
    Mesh* mesh = MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));

    // Awake with an active game object: queued, registered by the next pass.
    MeshRenderer* active = MakeMeshRenderer(mesh);
    EXPECT_TRUE(active->IsPendingUpdate());
    EXPECT_EQ(active->GetSceneHandle(), -1);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_FALSE(active->IsPendingUpdate());
    EXPECT_TRUE(InScene(*active));

    // Inactive at load: nothing until the game object is activated.
    MeshRenderer* inactive = MakeMeshRenderer(mesh, false);
    EXPECT_FALSE(inactive->IsPendingUpdate());
    Renderer::ProcessPendingRenderers(true);
    EXPECT_EQ(inactive->GetSceneHandle(), -1);
    inactive->GetGameObject().Activate();
    inactive->AwakeAfterLoad(0);
    EXPECT_TRUE(inactive->IsPendingUpdate());
    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(InScene(*inactive));

    // Disabling removes at once and leaves the list; enabling queues again.
    active->SetEnabled(false);
    EXPECT_EQ(active->GetSceneHandle(), -1);
    EXPECT_FALSE(active->IsPendingUpdate());
    active->SetEnabled(true);
    EXPECT_TRUE(active->IsPendingUpdate());
    EXPECT_EQ(active->GetSceneHandle(), -1);
    // Disabled again while queued: the pass drops it without an entry.
    active->SetEnabled(false);
    active->SetPendingUpdate(true);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_EQ(active->GetSceneHandle(), -1);
    active->SetEnabled(true);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(InScene(*active));

    // Deactivating the game object removes the entry and unlinks it.
    inactive->SetPendingUpdate(true);
    inactive->GetGameObject().Deactivate(0);
    EXPECT_EQ(inactive->GetSceneHandle(), -1);
    EXPECT_FALSE(inactive->IsPendingUpdate());

    // While the scene is locked the pass gets handle -1; a later pass adds it.
    MeshRenderer* locked = MakeMeshRenderer(mesh);
    GetRendererScene().SetPreventAddRemoveRenderer(true);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_EQ(locked->GetSceneHandle(), -1);
    GetRendererScene().SetPreventAddRemoveRenderer(false);
    locked->SetPendingUpdate(true);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(InScene(*locked));

    // Destruction leaves the scene and the lists; the entry that moved into its slot stays right.
    const int before = GetRendererScene().GetNodeCount();
    GameObject& gameObject = active->GetGameObject();
    DestroyComponent(gameObject, *active);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), before - 1);
    EXPECT_TRUE(InScene(*locked));
}

TEST_F(RendererMembership, RequeueDuringTheWalkWaitsForTheNextDeferredPass)
{
    Mesh* mesh = MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    RequeueingMeshRenderer* renderer = MakeRequeueingRenderer(mesh);
    renderer->requeue = true;

    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(InScene(*renderer));
    EXPECT_EQ(renderer->boundsUpdates, 1);
    EXPECT_EQ(Renderer::GetPendingRendererCount(), 0u);
    EXPECT_EQ(Renderer::GetDeferredRendererCount(), 1u);

    // The pass before culling leaves the deferred renderers alone.
    renderer->requeue = false;
    renderer->SetBoundsDirty();
    Renderer::ProcessPendingRenderers(false);
    EXPECT_EQ(renderer->boundsUpdates, 1);
    EXPECT_EQ(Renderer::GetDeferredRendererCount(), 1u);

    Renderer::ProcessPendingRenderers(true);
    EXPECT_EQ(renderer->boundsUpdates, 2);
    EXPECT_EQ(Renderer::GetDeferredRendererCount(), 0u);
    EXPECT_FALSE(renderer->IsPendingUpdate());
}

TEST_F(RendererMembership, DisablingASeenRendererSendsBecameInvisibleOnce)
{
    Mesh* mesh = MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    MeshRenderer* renderer = MakeMeshRenderer(mesh);
    Renderer::ProcessPendingRenderers(true);
    const std::string id = std::to_string(renderer->GetGameObject().GetInstanceID());

    renderer->BecameVisible();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    renderer->SetEnabled(false);
    renderer->SetEnabled(false);
    Renderer::ProcessPendingRenderers(true);
    EXPECT_FALSE(renderer->IsVisibleInScene());
    renderer->SetEnabled(true);
    Renderer::ProcessPendingRenderers(true);
    EXPECT_TRUE(InScene(*renderer));
    EXPECT_EQ(RendererVisibilityMessages(), (std::vector<std::string>{id + " OnBecameVisible", id + " OnBecameInvisible"}));
}

TEST_F(RendererMembership, PlayerLoopAndSceneLoadRunThePendingPass)
{
    ASSERT_NE(GetPlayerLoopServices().updateAllRenderers, nullptr);
    Mesh* mesh = MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    MeshRenderer* renderer = MakeMeshRenderer(mesh);
    GetPlayerLoopServices().updateAllRenderers();
    EXPECT_TRUE(InScene(*renderer));
}

using RendererMaterials = RendererComponentFixture;

TEST_F(RendererMaterials, MaterialCountKeepsTheSubsetMapInStep)
{
    struct Case
    {
        int count;
        std::vector<uint32_t> subsets;
    };
    const Case cases[] = {{2, {5, 7}}, {3, {5, 7, 2}}, {1, {5}}, {0, {}}};
    for (const Case& c : cases)
    {
        MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
        renderer->SetMaterialCount(2);
        renderer->SetSubsetIndex(0, 5);
        renderer->SetSubsetIndex(1, 7);
        (void)renderer->GetWorldAABB();
        renderer->SetMaterialCount(c.count);
        EXPECT_EQ(renderer->GetMaterialCount(), c.count);
        EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
                  c.subsets)
            << "count " << c.count;
        // Only a change of count marks the bounds.
        EXPECT_EQ(renderer->IsBoundsDirty(), c.count != 2) << "count " << c.count;
    }
}

TEST_F(RendererMaterials, SubsetIndexOnAnEmptyMapMakesTheIdentityMap)
{
    MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
    renderer->SetMaterialCount(3);
    (void)renderer->GetWorldAABB();
    renderer->SetSubsetIndex(5, 9);
    EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_EQ(renderer->GetSubsetIndex(1), 1);
    // Outside the map (from data or scripts) the index answers itself.
    EXPECT_EQ(renderer->GetSubsetIndex(7), 7);
}

TEST_F(RendererMaterials, MaterialSlotsOutsideTheListReadNullAndRefuseWrites)
{
    MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
    renderer->SetMaterialCount(2);
    Material* material = Material::GetDefaultShaderlessMaterial();
    for (int index : {-1, 2, 100})
    {
        EXPECT_EQ(renderer->GetMaterial(index), 0);
        renderer->SetMaterial(PPtr<Material>(material), index);
        EXPECT_EQ(renderer->GetMaterialCount(), 2);
    }
    renderer->SetMaterial(PPtr<Material>(material), 1);
    EXPECT_EQ(renderer->GetMaterial(1), material->GetInstanceID());
}

TEST_F(RendererMaterials, InstantiatingOnAnEmptyListMakesOneInstanceOnce)
{
    MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
    renderer->SetMaterialCount(0);
    Material* first = renderer->GetOrInstantiateMaterial(0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwner(), renderer->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), first->GetInstanceID());
    EXPECT_EQ(renderer->GetOrInstantiateMaterial(0, false), first);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);

    // Beyond the list: intermediate slots stay empty.
    Material* third = renderer->GetOrInstantiateMaterial(2, true);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(1), 0);
    EXPECT_EQ(renderer->GetMaterial(2), third->GetInstanceID());
    for (Material* made : {first, third})
        DestroyObjectForTest(made);
}

TEST_F(RendererMaterials, SortingKeysOrderLayersThenOrders)
{
    struct Case
    {
        int16_t order;
        uint32_t key;
    };
    const Case cases[] = {{0, 0x80008000u}, {-1, 0x80007FFFu}, {1, 0x80008001u}};
    for (const Case& c : cases)
    {
        MeshRenderer* renderer = MakeMeshRenderer(nullptr, true, Vector3f(0, 0, 0), false);
        renderer->SetSortingOrder(c.order);
        renderer->AwakeAfterLoad(0);
        EXPECT_EQ(renderer->GetSortingKey(), c.key) << c.order;
    }
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(1, 0), 0x80018000u);
}

TEST_F(RendererMaterials, PropertyBlockIsCopiedWhileShared)
{
    MeshRenderer* renderer = MakeMeshRenderer(nullptr, false, Vector3f(0, 0, 0), false);
    ShaderPropertySheet& first = renderer->GetOrCreatePropertyBlock();
    EXPECT_EQ(&renderer->GetOrCreatePropertyBlock(), &first);

    // The render thread holds the block: the next writer gets a copy, the holder keeps the old one.
    first.AddRef();
    ShaderPropertySheet& second = renderer->GetOrCreatePropertyBlock();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(second.GetRefCount(), 1);
    first.Release();
    renderer->ReleasePropertyBlock();
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
}

using RendererStoredForm = RendererComponentFixture;

TEST_F(RendererStoredForm, WrittenLayoutReadsBackWithoutConversion)
{
    sample_renderers::StoredMeshRenderer stored;
    stored.enabled = false;
    stored.castShadows = 2;
    stored.lightmapIndex = 3;
    stored.lightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.125f, 1.0f);
    stored.materials.resize(2);
    stored.subsetIndices = {5, 7};
    stored.useLightProbes = false;
    stored.reflectionProbeUsage = 3;
    stored.sortingLayerID = 11;
    stored.sortingOrder = -4;
    SerializedFileWriter writer;
    sample_renderers::AddSampleMeshRenderer(writer, 1, stored);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    MeshRenderer* renderer = Produce<MeshRenderer>();
    bool usedTypeTree = true;
    ASSERT_TRUE(file->ReadObject(1, 1, false, nullptr, &usedTypeTree, *renderer));
    EXPECT_FALSE(usedTypeTree) << "the stored layout differs from the class's";
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_EQ(renderer->m_CastShadows, 2);
    EXPECT_EQ(renderer->m_LightmapIndex, 3);
    EXPECT_EQ(renderer->m_LightmapTilingOffset.y, 0.25f);
    EXPECT_EQ(renderer->GetMaterialCount(), 2);
    EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(renderer->m_LightProbeUsage, 0);
    EXPECT_EQ(renderer->m_ReflectionProbeUsage, 3);
    EXPECT_EQ(renderer->GetSortingLayerID(), 11);
    EXPECT_EQ(renderer->GetSortingOrder(), -4);
    DestroyObjectForTest(renderer);
}

TEST_F(RendererStoredForm, LightProbeUsageIsStoredAsABool)
{
    struct Case
    {
        int usage;
        bool stored;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}})
    {
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->m_LightProbeUsage = c.usage;
        SerializedFileWriter writer;
        writer.AddObjectFromTransfer(1, MeshRenderer::kClassID, *renderer, "MeshRenderer");
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        MeshRenderer* read = Produce<MeshRenderer>();
        read->m_LightProbeUsage = 7;
        ASSERT_TRUE(file->ReadObject(1, 1, false, nullptr, nullptr, *read));
        EXPECT_EQ(read->m_LightProbeUsage, c.stored ? 1 : 0) << c.usage;
        DestroyObjectForTest(renderer);
        DestroyObjectForTest(read);
    }
}

TEST_F(RendererStoredForm, FormerMeshFieldNameLoadsIntoTheMesh)
{
    for (bool former : {false, true})
    {
        sample_renderers::StoredMeshFilter stored;
        stored.formerFieldName = former;
        stored.mesh = sample_renderers::StoredReference<sample_renderers::kMeshReference>(4242);
        // Without file references the stored reference is the instance identifier itself.
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(cache);
        write.TransferRoot(stored, "MeshFilter");
        write.CompleteWriting();
        TypeTree tree;
        GenerateTypeTree(stored, "MeshFilter", tree, 0);

        MeshFilter* filter = Produce<MeshFilter>();
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer read(0);
        read.SetupRead(reader, tree.Root(), 0, bytes.size());
        read.TransferRoot(*filter, "MeshFilter");
        read.EndReading();
        EXPECT_EQ(filter->GetSharedMeshID(), 4242) << "former name " << former;
        DestroyObjectForTest(filter);
    }
}
