#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
class BatchRendererTest : public testing::Test
{
protected:
    BatchRendererTest()
    {
        SetGfxDevice(&device);
        renderers.emplace_back("a", draws, 1);
        renderers.emplace_back("b", draws, 1);
        renderers.emplace_back("c", draws, 1);
        renderers.emplace_back("sprite", draws, 5);
        renderers.emplace_back("fixed", draws, 1);
        renderers.back().batching = false;
        for (LoopTestRenderer& r : renderers)
            nodes.push_back(LoopTestNode(r, Vector3f(0, 0, 0)));
        passB.Bind(1, 1);
    }
    ~BatchRendererTest() override { SetGfxDevice(nullptr); }

    RecordingGfxDevice device;
    std::vector<std::string> draws;
    std::deque<LoopTestRenderer> renderers;
    std::vector<VisibleNode> nodes;
    ChannelAssigns passA;
    ChannelAssigns passB;
};
} // namespace

TEST_F(BatchRendererTest, BatchesOnlyConsecutiveDrawsOfOnePassAndKind)
{
    // Each step adds renderer `index` with pass A or B (and the pass's batching bits), or sets a
    // per-draw value (index -1), or flushes (index -2).
    struct Step
    {
        int index;
        bool secondPass = false;
        uint32_t passBits = BatchRenderer::kAllBatchingBits;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"two batchable draws of one pass make one multi-draw of two", {{0}, {1}, {-2}}, {"multi a 2"}},
        {"another pass flushes the pending two first",
         {{0}, {1}, {2, true}, {-2}},
         {"multi a 2", "draw c 0"}},
        {"a single entry is never multi-drawn", {{0}, {-2}}, {"draw a 0"}},
        {"another renderer type flushes", {{0}, {3}, {-2}}, {"draw a 0", "draw sprite 0"}},
        {"a renderer that does not batch flushes and draws at once",
         {{0}, {4}, {1}, {-2}},
         {"draw a 0", "draw fixed 0", "draw b 0"}},
        {"a pass without batching bits draws at once", {{0, false, 0u}, {1, false, 0u}}, {"draw a 0", "draw b 0"}},
        {"a per-draw value flushes what is pending", {{0}, {-1}, {1}, {-2}}, {"draw a 0", "draw b 0"}},
        {"nothing pending, nothing drawn", {{-2}}, {}},
    };
    const ShaderPropertyID value = ShaderPropertyID::GetID("_BatchTestValue");
    for (const Case& c : cases)
    {
        draws.clear();
        BatchRenderer batch(nodes.data());
        for (const Step& s : c.steps)
        {
            if (s.index == -1)
                batch.SetVector(value, Vector4f(1, 2, 3, 4));
            else if (s.index == -2)
                batch.Flush();
            else
                batch.Add(&renderers[size_t(s.index)], nodes[size_t(s.index)], 0, s.secondPass ? &passB : &passA,
                          s.passBits);
        }
        EXPECT_EQ(draws, c.expected) << c.what;
    }
}

TEST_F(BatchRendererTest, PerDrawValuesReachTheDeviceBeforeTheNextDraw)
{
    BatchRenderer batch(nodes.data());
    batch.Add(&renderers[0], nodes[0], 0, &passA);
    device.ClearCalls();
    batch.SetVector(ShaderPropertyID::GetID("_BatchTestValue"), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(draws, std::vector<std::string>{"draw a 0"});
    EXPECT_EQ(device.CountCalls("SetShaderPropertiesCopied"), 0u);
    batch.Add(&renderers[1], nodes[1], 0, &passA);
    EXPECT_EQ(device.CountCalls("SetShaderPropertiesCopied"), 1u);
    EXPECT_EQ(batch.GetProperties().GetPropertyCount(), 0);
    batch.Flush();
}

TEST_F(BatchRendererTest, QueueAddsNeedANodeQueue)
{
    BatchRenderer batch(nodes.data());
    batch.AddFromQueue(0, 0, &passA);
    batch.Flush();
    EXPECT_TRUE(draws.empty());
}

TEST_F(BatchRendererTest, LODFadeValueAndKeyword)
{
    struct Case
    {
        float fade;
        float x, y;
        bool crossfade, percentage;
    };
    const Case cases[] = {{0.5f, 0.5f, 0.5f, true, false},
                          {-0.97f, 0.97f, 0.9375f, false, true},
                          {0.0f, 0.0f, 0.0f, false, false},
                          {1.0f, 1.0f, 0.9375f, true, false}};
    PassRenderContext context;
    const int crossfade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    const int percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    for (const Case& c : cases)
    {
        // Start from the opposite keywords to see them cleared.
        context.keywords.Enable(crossfade);
        context.keywords.Enable(percentage);
        BatchRenderer::SetLODFade(device, context, c.fade);
        const BuiltinVector& v = device.GetBuiltinParamValues().GetVector(kShaderVecLODFade);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.fade;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.fade;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(context.keywords.IsEnabled(crossfade), c.crossfade) << c.fade;
        EXPECT_EQ(context.keywords.IsEnabled(percentage), c.percentage) << c.fade;
    }
}

TEST_F(BatchRendererTest, WorldTransformSign)
{
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("tovra_WorldTransformParams", index));
    BatchRenderer::SetWorldTransformSign(device, true);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(index).w, -1.0f);
    BatchRenderer::SetWorldTransformSign(device, false);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(index).w, 1.0f);
}
