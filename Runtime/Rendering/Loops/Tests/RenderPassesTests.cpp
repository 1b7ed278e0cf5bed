#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Loops/Tests/LoopShaderFixture.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
class RenderPassesTest : public LoopShaderFixture
{
protected:
    RenderPassesTest()
    {
        caster = NewShader("Test/Caster", {"Tags { \"RenderType\"=\"Opaque\" }"},
                           "Tags { \"LightMode\"=\"ShadowCaster\" }");
    }

    LoopTestRenderer& AddRenderer(const std::vector<Material*>& materials, float lodFade = 0.0f)
    {
        renderers.emplace_back("r" + std::to_string(renderers.size()), draws);
        LoopTestRenderer& r = renderers.back();
        for (Material* m : materials)
            r.materials.push_back(m->GetInstanceID());
        nodes.push_back(LoopTestNode(r, Vector3f(0, 0, -2)));
        nodes.back().lodFade = lodFade;
        return r;
    }

    template <class Pass> void WaitForSort(Pass* pass) { WaitForJobGroup(pass->fence); }

    Shader* caster = nullptr;
    PassRenderContext context;
    std::vector<std::string> draws;
    std::deque<LoopTestRenderer> renderers;
    std::vector<VisibleNode> nodes;
};
} // namespace

TEST_F(RenderPassesTest, DepthPassSkipsTransparentMaterialsAndQueuesEachRendererOnce)
{
    Material* opaque = NewMaterial(caster);
    Material* opaque2 = NewMaterial(caster);
    Material* transparent = NewMaterial(caster, 3000);
    AddRenderer({opaque, transparent});
    AddRenderer({opaque, opaque2});
    AddRenderer({opaque}).SetCastShadows(3);
    DepthPass* pass = RecordDepthPass(nodes.data(), nodes.size(), nullptr, -1, false, context);
    WaitForSort(pass);
    ASSERT_EQ(pass->entries.size(), 3u);
    EXPECT_EQ(pass->nodeQueue.GetNodeCount(), 2);
    int entriesOfSecond = 0;
    for (const DepthPassEntry& e : pass->entries)
    {
        EXPECT_NE(e.materialIndex == 1 && pass->nodeQueue.GetNode(e.nodeIndex).renderer == &renderers[0], true)
            << "the queue-3000 slot was recorded";
        EXPECT_EQ(e.shader, caster);
        if (pass->nodeQueue.GetNode(e.nodeIndex).renderer == &renderers[1])
            ++entriesOfSecond;
    }
    EXPECT_EQ(entriesOfSecond, 2);
    pass->Release();
}

TEST_F(RenderPassesTest, ReplacementWithoutTagDrawsTheFirstSubShader)
{
    Shader* replacement = NewShader("Test/Replace", {"Tags { \"RenderType\"=\"Other\" }",
                                                      "Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* plain = NewShader("Test/PlainPass", {""});
    AddRenderer({NewMaterial(caster), NewMaterial(plain)});
    ReplacementPass* pass = RecordReplacementPass(nodes.data(), nodes.size(), replacement, -1, context);
    WaitForSort(pass);
    ASSERT_EQ(pass->entries.size(), 2u);
    for (const ReplacementPassEntry& e : pass->entries)
    {
        EXPECT_EQ(e.subShaderIndex, 0);
        EXPECT_EQ(e.shader, replacement);
        EXPECT_EQ(e.rendererSortingKey, renderers[0].GetSortingKey());
    }
    pass->Release();

    // With the tag, only the material whose shader carries a matching value takes part.
    ReplacementPass* tagged = RecordReplacementPass(nodes.data(), nodes.size(), replacement,
                                                    ShaderLang::GetTagId("RenderType"), context);
    WaitForSort(tagged);
    ASSERT_EQ(tagged->entries.size(), 1u);
    EXPECT_EQ(tagged->entries[0].subShaderIndex, 1);
    EXPECT_EQ(tagged->entries[0].materialIndex, 0);
    tagged->Release();
}

TEST(RenderPassLODFades, BatchEqualityOfFades)
{
    struct Case
    {
        float a, b;
        bool match;
    };
    const Case cases[] = {{0.50f, 0.52f, true},  {0.50f, 0.5625f, false},      {-0.5f, -0.5000001f, true},
                          {-0.5f, -0.51f, false}, {0.0f, 0.01f, false},        {0.0f, -0.01f, false},
                          {0.0f, 0.0f, true},     {0.5f, -0.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LODFadesMatch(c.a, c.b), c.match) << c.a << " " << c.b;
}

TEST(RenderPassSortKey, FieldsInTheirBits)
{
    // Sub-shader 3, static batch 0x1FF (low byte 0xFF), distance -2 (0xC0000000), material 0x2A.
    EXPECT_EQ(MakePassSortKey(3, 0x1FF, -2.0f, 0x2A), (3u << 27) | (0xFFu << 19) | ((0xC0000000u >> 22) << 9) |
                                                          (0x15u << 4));
    EXPECT_EQ(MakePassSortKey(0, 0, 0.0f, 1) & 0xFu, 0u);
}

TEST_F(RenderPassesTest, DepthPassBatchesFadesOfOneSixteenth)
{
    Material* opaque = NewMaterial(caster);
    struct Case
    {
        float first, second;
        bool oneBatch;
    };
    const Case cases[] = {{0.50f, 0.52f, true}, {0.50f, 0.60f, false}};
    for (const Case& c : cases)
    {
        renderers.clear();
        nodes.clear();
        draws.clear();
        AddRenderer({opaque}, c.first);
        AddRenderer({opaque}, c.second);
        RenderDepthPass(nodes.data(), nodes.size(), nullptr, -1, false, context);
        if (c.oneBatch)
        {
            ASSERT_EQ(draws.size(), 1u) << c.second;
            EXPECT_EQ(draws[0].rfind("multi ", 0), 0u) << draws[0];
        }
        else
        {
            ASSERT_EQ(draws.size(), 2u) << c.second;
            EXPECT_EQ(draws[0].rfind("draw ", 0), 0u) << draws[0];
            EXPECT_EQ(draws[1].rfind("draw ", 0), 0u) << draws[1];
        }
    }
}
