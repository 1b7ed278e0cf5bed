#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"

namespace
{
// The material area as queuing sees it: shared data is a distinct address per material, the pass
// set encodes the shader level.
std::map<Object*, int> s_SharedData;
Object* s_DefaultMaterial = nullptr;

SharedMaterialData* Acquire(Object& material)
{
    return reinterpret_cast<SharedMaterialData*>(&s_SharedData[&material]);
}
SharedMaterialData* SharedOf(Object* material)
{
    return reinterpret_cast<SharedMaterialData*>(&s_SharedData[material]);
}

class RenderNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetRenderNodeMaterialServices();
        RenderNodeMaterialServices& services = GetRenderNodeMaterialServices();
        services.acquireSharedMaterialData = Acquire;
        services.getPassSetIndex = [](Object&, int shaderLevel) { return 100 + shaderLevel; };
        services.getDefaultMaterial = [] { return s_DefaultMaterial; };
        s_DefaultMaterial = MakeObject();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            if (object != nullptr) Object::DeleteObjectNow(object);
        GetRenderNodeMaterialServices() = m_Saved;
        s_SharedData.clear();
    }
    Object* MakeObject()
    {
        Object* object = NewObjectWithLabel<ObjectTestRenderer>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(object);
        m_Objects.push_back(object);
        return object;
    }

    RenderNodeMaterialServices m_Saved;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(RenderNodes, NodeCarriesTheRendererStateAndItsMaterials)
{
    Object* material = MakeObject();
    Object* gone = MakeObject();
    const int goneID = gone->GetInstanceID();
    Object::DeleteObjectNow(gone);
    m_Objects.back() = nullptr;

    SceneTestRenderer renderer(4);
    renderer.matrix.Translate(Vector3f(1, 2, 3));
    renderer.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    renderer.materials = {material->GetInstanceID(), 0, goneID};
    renderer.subsetBase = 7;
    renderer.batching = true;
    renderer.m_CastShadows = 2;
    renderer.m_ReceiveShadows = false;
    renderer.m_ReflectionProbeUsage = 3;
    renderer.SetLightmapIndices(5, 0xFFFE);

    RenderNodeQueue queue;
    // Earlier nodes and side-buffer entries must survive the growth of both buffers.
    SceneTestRenderer other;
    other.materials = {material->GetInstanceID()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(other.AddAsRenderNode(queue, i, -1, 0), i);
    const int index = renderer.AddAsRenderNode(queue, 11, 12, 2);
    ASSERT_EQ(index, 5);
    EXPECT_EQ(renderer.updates, 1);

    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.nodeDataA, 11);
    EXPECT_EQ(node.nodeDataB, 12);
    EXPECT_EQ(node.worldMatrix.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(node.worldAABB, renderer.worldBounds);
    EXPECT_EQ(node.materialCount, 3);
    EXPECT_EQ(node.flags, kRenderNodeSupportsBatching | kRenderNodeTwoSidedShadows);
    EXPECT_EQ(node.rendererType, 4);
    EXPECT_EQ(node.lightmapIndex, 5);
    EXPECT_EQ(node.dynamicLightmapIndex, 0xFFFE);
    EXPECT_EQ(node.reflectionProbeUsage, 3);
    EXPECT_EQ(node.reflectionProbeIndices[0], -1);
    EXPECT_EQ(node.reflectionProbeIndices[1], -1);
    EXPECT_EQ(node.reservedIndex, -1);
    EXPECT_EQ(node.cleanupCallback, nullptr);
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.propertyBlock, nullptr);

    const RenderNodeMaterial* materials = queue.GetMaterials(node);
    EXPECT_EQ(materials[0].sharedData, SharedOf(material));
    EXPECT_EQ(materials[0].passSetIndex, 102);
    for (int empty : {1, 2})
    {
        EXPECT_EQ(materials[empty].sharedData, SharedOf(s_DefaultMaterial))
            << "an empty or dead slot draws the default";
        EXPECT_EQ(materials[empty].passSetIndex, -1);
    }
    const int32_t* subsets = queue.GetSubsetIndices(node);
    EXPECT_EQ(subsets[0], 7);
    EXPECT_EQ(subsets[2], 9);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(queue.GetNode(i).nodeDataA, i);
        EXPECT_EQ(queue.GetMaterials(queue.GetNode(i))[0].sharedData, SharedOf(material));
        EXPECT_EQ(queue.GetMaterials(queue.GetNode(i))[0].passSetIndex, 100);
    }
}

TEST_F(RenderNodes, PropertyBlockIsHeldByTheRendererAndEveryNode)
{
    ThreadSharedObject* block = new ThreadSharedObject();
    {
        SceneTestRenderer renderer;
        renderer.SetPropertyBlock(block);
        EXPECT_EQ(block->GetRefCount(), 2);
        RenderNodeQueue queue;
        const int index = renderer.AddAsRenderNode(queue, -1, -1, 0);
        EXPECT_EQ(queue.GetNode(index).propertyBlock, block);
        EXPECT_EQ(block->GetRefCount(), 3);
        queue.GetNode(index).propertyBlock->Release();
    }
    EXPECT_EQ(block->GetRefCount(), 1) << "the renderer lets its reference go";
    block->Release();
}

TEST(RenderNodeBounds, MovedRendererIsRefreshedOnceWhateverAsksFirst)
{
    SceneTestRenderer renderer;
    renderer.MoveTo(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)));
    AABB out;
    renderer.GetWorldAABB(out);
    renderer.GetWorldAABB(out);
    renderer.GetLocalAABB(out);
    RenderNodeQueue queue;
    renderer.AddAsRenderNode(queue, -1, -1, 0);
    EXPECT_EQ(renderer.updates, 1);
    EXPECT_EQ(out, renderer.worldBounds);

    renderer.MoveTo(AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)));
    renderer.AddAsRenderNode(queue, -1, -1, 0);
    renderer.GetWorldAABB(out);
    EXPECT_EQ(renderer.updates, 2);
    EXPECT_EQ(queue.GetNode(1).worldAABB, renderer.worldBounds);
}

TEST(LightProbeUse, LightmappedRenderersNeverTakeProbes)
{
    struct Case
    {
        int usage;
        bool blendingAllowed;
        int passWants;
        uint16_t lightmap;
        uint16_t dynamicLightmap;
        bool uses;
    };
    const Case cases[] = {
        {1, true, 0, 0xFFFF, 0xFFFF, true},  {1, true, 0, 0xFFFE, 0xFFFF, true},
        {1, true, 0, 0xFFFD, 0xFFFF, false}, {1, true, 0, 0, 0xFFFF, false},
        {1, true, 0, 0xFFFF, 3, false},      {1, false, 1, 0xFFFF, 0xFFFF, false},
        {2, false, 1, 0xFFFF, 0xFFFF, true}, {2, true, 0, 0xFFFF, 0xFFFF, false},
        {2, false, 1, 7, 0xFFFF, false},     {0, true, 1, 0xFFFF, 0xFFFF, false},
    };
    for (const Case& c : cases)
    {
        SceneTestRenderer renderer;
        renderer.m_LightProbeUsage = c.usage;
        renderer.SetLightmapIndices(c.lightmap, c.dynamicLightmap);
        EXPECT_EQ(BaseRenderer::UsesLightProbes(renderer, c.blendingAllowed, c.passWants), c.uses)
            << c.usage << " " << c.blendingAllowed << " " << c.passWants << " " << c.lightmap << " "
            << c.dynamicLightmap;
    }
}

TEST(LightProbeUse, WithoutProbesTheNodeGetsTheDefaultHarmonics)
{
    SceneTestRenderer renderer;
    renderer.m_LightProbeUsage = 1;
    RenderNodeQueue queue;
    const RenderNode& node = queue.GetNode(renderer.AddAsRenderNode(queue, -1, -1, 0));
    SphericalHarmonicsL2 defaults;
    for (int i = 0; i < 27; ++i)
        defaults.sh[i] = float(i);
    SphericalHarmonicsL2 out;
    for (int useProbes : {0, 1})
    {
        std::fill(out.sh, out.sh + 27, -1.0f);
        GetNodeLightProbeSH(node, defaults, useProbes, out);
        EXPECT_TRUE(std::equal(out.sh, out.sh + 27, defaults.sh));
    }
    EXPECT_FALSE(BaseRenderer::SampleLightProbes(renderer, Vector3f(0, 0, 0), out));
}
