#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/Loops/Tests/LoopShaderFixture.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class RenderLoopRecordsTest : public LoopShaderFixture
{
protected:
    RenderLoopRecordsTest() : loop(nullptr)
    {
        camera.worldToCamera = Matrix4x4f::MakeIdentity();
        // Looking down -z from the origin: view-space z of a point is its z.
        camera.position = Vector3f(0, 0, 0);
        camera.viewportRect = Rectf(0, 0, 64, 64);
        camera.sortByViewDepth = false;
    }

    LoopTestRenderer& AddRenderer(const std::vector<Material*>& materials, const Vector3f& center)
    {
        renderers.emplace_back("r" + std::to_string(renderers.size()), draws);
        LoopTestRenderer& r = renderers.back();
        for (Material* m : materials)
            r.materials.push_back(m != nullptr ? m->GetInstanceID() : 0);
        results.visibleNodes.push_back(LoopTestNode(r, center));
        return r;
    }

    RenderLoop loop;
    RenderLoopCameraData camera;
    CullResults results;
    std::vector<std::string> draws;
    std::deque<LoopTestRenderer> renderers;
};
} // namespace

TEST_F(RenderLoopRecordsTest, QueuesSplitAt2500)
{
    Shader* shader = NewShader("Test/Loop", {""});
    Material* at2500 = NewMaterial(shader, 2500);
    Material* at2501 = NewMaterial(shader, 2501);
    Material* fromShader = NewMaterial(shader);
    AddRenderer({at2500, at2501, fromShader}, Vector3f(0, 0, -5));
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 2u);
    ASSERT_EQ(loop.transparentObjects.size(), 1u);
    EXPECT_EQ(loop.opaqueObjects[0].material, at2500);
    EXPECT_EQ(loop.opaqueObjects[0].queue, 2500);
    EXPECT_EQ(loop.opaqueObjects[1].material, fromShader);
    EXPECT_EQ(loop.opaqueObjects[1].queue, 2000);
    EXPECT_EQ(loop.opaqueObjects[1].materialIndex, 2);
    EXPECT_EQ(loop.transparentObjects[0].material, at2501);
    EXPECT_EQ(loop.transparentObjects[0].queue, 2501);
}

TEST_F(RenderLoopRecordsTest, RecordFieldsFromNodeAndRenderer)
{
    Shader* shader = NewShader("Test/Loop", {""});
    Material* material = NewMaterial(shader);
    LoopTestRenderer& r = AddRenderer({material}, Vector3f(3, 0, -4));
    r.sortingFudge = 1.0f;
    r.staticBatchKey = 9;
    r.SetLightmaps(2, 0xFFFF);
    results.visibleNodes.back().transformInfo.transformType = kOddNegativeScaleTransform;
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 1u);
    const RenderObjectData& o = loop.opaqueObjects[0];
    // Minus the squared distance 25, less the renderer's fudge.
    EXPECT_EQ(o.sortDistance, -26.0f);
    EXPECT_EQ(o.viewDepth, 4.0f);
    EXPECT_EQ(o.lightmapIndices, 0xFFFF0002u);
    EXPECT_EQ(o.staticBatchKey, 9u);
    EXPECT_EQ(o.subShaderIndex, RenderObjectData::kSubShaderNotChosen | RenderObjectData::kOddNegativeScaleBit);
    EXPECT_EQ(o.sortingKey, r.GetSortingKey());
    EXPECT_EQ(o.shader, shader);
    EXPECT_EQ(o.node, &results.visibleNodes[0]);

    camera.sortByViewDepth = true;
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 1u);
    EXPECT_EQ(loop.opaqueObjects[0].sortDistance, -5.0f);
}

TEST_F(RenderLoopRecordsTest, ShadowsOnlyRenderersAndUnresolvedMaterials)
{
    Shader* shader = NewShader("Test/Loop", {""});
    Material* material = NewMaterial(shader);
    AddRenderer({material}, Vector3f(0, 0, -1)).SetCastShadows(3);
    LoopTestRenderer& unresolved = AddRenderer({material}, Vector3f(0, 0, -2));
    unresolved.materials[0] = 0x7FFFFF01;
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size() + loop.transparentObjects.size(), 1u);
    const RenderObjectData& o = loop.opaqueObjects.empty() ? loop.transparentObjects[0] : loop.opaqueObjects[0];
    EXPECT_EQ(o.node, &results.visibleNodes[1]);
    EXPECT_EQ(o.material, Material::GetDefaultMaterial());
}

TEST_F(RenderLoopRecordsTest, ReplacementShaderKeepsOnlyMatchingMaterials)
{
    Shader* replacement = NewShader("Test/Replacement", {"Tags { \"RenderType\"=\"Opaque\" \"Queue\"=\"Geometry\" }",
                                                          "Tags { \"RenderType\"=\"Glow\" \"Queue\"=\"Transparent\" }"});
    Shader* opaque = NewShader("Test/OpaqueType", {"Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* glow = NewShader("Test/GlowType", {"Tags { \"RenderType\"=\"Glow\" }"});
    Shader* other = NewShader("Test/OtherType", {"Tags { \"RenderType\"=\"Other\" \"Queue\"=\"Transparent\" }"});
    Material* opaqueMaterial = NewMaterial(opaque);
    Material* glowMaterial = NewMaterial(glow);
    Material* otherMaterial = NewMaterial(other);
    AddRenderer({opaqueMaterial, glowMaterial, otherMaterial}, Vector3f(0, 0, -3));
    results.replacementShader = replacement;
    results.replacementTag = ShaderLang::GetTagId("RenderType");
    BuildRenderObjectLists(loop, camera, results);
    EXPECT_TRUE(loop.hasReplacementShader);
    ASSERT_EQ(loop.opaqueObjects.size(), 1u);
    ASSERT_EQ(loop.transparentObjects.size(), 1u);
    EXPECT_EQ(loop.opaqueObjects[0].material, opaqueMaterial);
    EXPECT_EQ(loop.opaqueObjects[0].shader, replacement);
    // The queue comes from the chosen replacement sub-shader.
    EXPECT_EQ(loop.transparentObjects[0].material, glowMaterial);
    EXPECT_EQ(loop.transparentObjects[0].queue, 3000);
}

TEST_F(RenderLoopRecordsTest, ListsAreRefilledEachRender)
{
    Shader* shader = NewShader("Test/Loop", {""});
    Material* material = NewMaterial(shader);
    AddRenderer({material, material}, Vector3f(0, 0, -1));
    BuildRenderObjectLists(loop, camera, results);
    EXPECT_EQ(loop.opaqueObjects.size(), 2u);
    results.visibleNodes.clear();
    BuildRenderObjectLists(loop, camera, results);
    EXPECT_TRUE(loop.opaqueObjects.empty());
}

// Runs of renderers sharing a material, broken by others: each record takes its own renderer's
// material and queue, and a material the replacement shader skips stays skipped in a run.
TEST_F(RenderLoopRecordsTest, RunsOfOneMaterialKeepEachRecordsOwnMaterial)
{
    Shader* shader = NewShader("Test/Loop", {""});
    Material* a = NewMaterial(shader, 2400);
    Material* b = NewMaterial(shader, 2600);
    AddRenderer({a}, Vector3f(0, 0, -1));
    AddRenderer({a}, Vector3f(0, 0, -2));
    AddRenderer({b}, Vector3f(0, 0, -3));
    AddRenderer({a, b, b}, Vector3f(0, 0, -4));
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 3u);
    ASSERT_EQ(loop.transparentObjects.size(), 3u);
    const int opaqueNodes[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loop.opaqueObjects[size_t(i)].material, a);
        EXPECT_EQ(loop.opaqueObjects[size_t(i)].queue, 2400);
        EXPECT_EQ(loop.opaqueObjects[size_t(i)].node, &results.visibleNodes[size_t(opaqueNodes[i])]);
        EXPECT_EQ(loop.transparentObjects[size_t(i)].material, b);
        EXPECT_EQ(loop.transparentObjects[size_t(i)].queue, 2600);
    }
    EXPECT_EQ(loop.transparentObjects[2].materialIndex, 2);

    Shader* replacement = NewShader("Test/Replacement", {"Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* opaque = NewShader("Test/OpaqueType", {"Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* other = NewShader("Test/OtherType", {"Tags { \"RenderType\"=\"Other\" }"});
    Material* kept = NewMaterial(opaque);
    Material* skipped = NewMaterial(other);
    results.visibleNodes.clear();
    renderers.clear();
    AddRenderer({skipped}, Vector3f(0, 0, -1));
    AddRenderer({skipped, kept}, Vector3f(0, 0, -2));
    AddRenderer({kept, skipped}, Vector3f(0, 0, -3));
    results.replacementShader = replacement;
    results.replacementTag = ShaderLang::GetTagId("RenderType");
    BuildRenderObjectLists(loop, camera, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 2u);
    EXPECT_TRUE(loop.transparentObjects.empty());
    for (const RenderObjectData& o : loop.opaqueObjects)
    {
        EXPECT_EQ(o.material, kept);
        EXPECT_EQ(o.shader, replacement);
    }
    EXPECT_EQ(loop.opaqueObjects[0].materialIndex, 1);
    EXPECT_EQ(loop.opaqueObjects[1].materialIndex, 0);
}
