// The deferred shading path's tables: light-layer stencil bits, the stencil value each G-buffer
// draw writes, how each light is drawn (stencil, cull and depth per lightmap state and plane
// crossing), and the per-object values the loops share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/DeferredShadingLoop.h"
#include "Runtime/Rendering/Loops/ObjectShaderData.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"

TEST(DeferredLightLayers, OnlyTheFirstFourExcludedLayersGetBitsInLayerOrder)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> masks;
        uint32_t layerMask;
        int count;
        std::vector<std::pair<int, int>> bits; // (layer, bit); every other layer -1
    } cases[] = {
        {"no lights", {}, 0u, 0, {}},
        {"a zero mask excludes nothing", {0u}, 0u, 0, {}},
        {"every layer lit", {~0u}, 0u, 0, {}},
        {"one layer", {~(1u << 9)}, 1u << 9, 1, {{9, 3}}},
        {"two lights' layers merge", {~(1u << 9), ~(1u << 2)}, (1u << 9) | (1u << 2), 2, {{2, 3}, {9, 2}}},
        {"past four layers no bits",
         {~((1u << 3) | (1u << 5) | (1u << 6)), ~((1u << 7) | (1u << 8) | (1u << 30))},
         (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 30),
         6,
         {{3, 3}, {5, 2}, {6, 1}, {7, 0}}},
    };
    for (const auto& c : cases)
    {
        const LightLayerStencilMap map = BuildLightLayerStencilMap(c.masks.data(), int(c.masks.size()));
        EXPECT_EQ(map.layerMask, c.layerMask) << c.name;
        EXPECT_EQ(map.count, c.count) << c.name;
        int expected[32];
        for (int& bit : expected)
            bit = -1;
        for (const auto& [layer, bit] : c.bits)
            expected[layer] = bit;
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_EQ(map.stencilBit[layer], expected[layer]) << c.name << " layer " << layer;
    }

    // A light's excluded bits cover only its own left-out layers that have a bit.
    const uint32_t masks[2] = {~((1u << 3) | (1u << 5) | (1u << 6) | (1u << 7)), ~(1u << 8)};
    const LightLayerStencilMap map = BuildLightLayerStencilMap(masks, 2);
    EXPECT_EQ(LightExcludedLayerBits(masks[0], map), 0xFu);
    EXPECT_EQ(LightExcludedLayerBits(masks[1], map), 0u) << "layer 8 is the fifth: no bit, never excluded";
    EXPECT_EQ(LightExcludedLayerBits(~(1u << 5), map), 1u << 2);
}

TEST(DeferredGBufferStencil, ReferencePerObjectKind)
{
    const uint32_t masks[1] = {~((1u << 4) | (1u << 12))};
    const LightLayerStencilMap map = BuildLightLayerStencilMap(masks, 1);
    const struct
    {
        const char* name;
        int tag;
        bool lightmapped, probeLit, beyond;
        int layer;
        int ref;
    } cases[] = {
        {"lightmapped", 0, true, false, false, 0, 128},
        {"dynamic without probes", 0, false, false, false, 0, 192},
        {"lit by light probes", 0, false, true, false, 0, 128},
        {"dynamic beyond the shadow distance", 0, false, false, true, 0, 192 | 32},
        {"lightmapped on the first excluded layer", 0, true, false, false, 4, 128 | 8},
        {"dynamic on the second excluded layer", 0, false, false, false, 12, 192 | 4},
        {"render-state tag kept", 0x100, true, false, false, 0, 0x180},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeGBufferStencilRef(c.tag, c.lightmapped, c.probeLit, c.beyond, c.layer, map), c.ref) << c.name;

    const GfxStencilState state = GBufferStencilState();
    EXPECT_TRUE(state.stencilEnable);
    EXPECT_EQ(state.readMask, 0xFF);
    EXPECT_EQ(state.writeMask, 0xEF) << "bit 4 stays for the light volumes' marks";
    EXPECT_EQ(state.stencilFuncFront, 8);
    EXPECT_EQ(state.stencilPassOpFront, 2);
    EXPECT_EQ(state.stencilPassOpBack, 2);
    EXPECT_EQ(state.stencilZFailOpFront, 0);
}

TEST(DeferredLightPlans, StencilCullAndDepthPerLightmapStateAndCrossing)
{
    const struct
    {
        const char* name;
        int type;
        int lightmapState;
        bool nearCross, farCross;
        uint32_t excluded;
        int iterations, base0, base1;
        bool quad, mark;
        int readMask, writeMask, ref, passOp, cull, depthFunc;
    } cases[] = {
        {"point, realtime, inside the frustum", kLightPoint, 0, false, false, 0, 1, 0, 0, false, true, 0x90, 0x10,
         0x90, 1, 2, 4},
        {"point, baked only", kLightPoint, 1, false, false, 0, 1, 64, 0, false, false, 0xC0, 0xFF, 0x80, 0, 2, 4},
        {"point, mixed", kLightPoint, 2, false, false, 0, 2, 64, 0, false, false, 0x80, 0xFF, 0x80, 0, 2, 4},
        {"point around the camera", kLightPoint, 0, true, false, 0, 1, 0, 0, false, false, 0x80, 0xFF, 0x80, 0, 1, 5},
        {"point past the far plane", kLightPoint, 0, false, true, 0, 1, 0, 0, false, false, 0x80, 0xFF, 0x80, 0, 2, 4},
        {"point across both planes", kLightPoint, 0, true, true, 0, 1, 0, 0, true, false, 0x80, 0xFF, 0x80, 0, 2, 4},
        {"spot with excluded layers", kLightSpot, 0, false, false, 0x5, 1, 0, 0, false, true, 0x95, 0x10, 0x90, 1, 2,
         4},
        {"directional", kLightDirectional, 0, false, false, 0, 1, 0, 0, true, false, 0x80, 0xFF, 0x80, 0, 2, 4},
        {"directional baked only", kLightDirectional, 1, false, false, 0x8, 1, 64, 0, true, false, 0xC8, 0xFF, 0x80,
         0, 2, 4},
        // "_LightAsQuad" stays 0 for an area light, though it is drawn as a quad.
        {"area", kLightArea, 0, false, false, 0, 2, 64, 0, false, false, 0x80, 0xFF, 0x80, 0, 2, 4},
    };
    for (const auto& c : cases)
    {
        ActiveLight light;
        light.type = c.type;
        light.lightmapState = c.lightmapState;
        light.crossesNearPlane = c.nearCross ? 1 : 0;
        light.crossesFarPlane = c.farCross ? 1 : 0;
        const DeferredLightPlan plan = PlanDeferredLight(light, c.excluded);
        EXPECT_EQ(plan.iterations, c.iterations) << c.name;
        EXPECT_EQ(plan.stencilBase[0], c.base0) << c.name;
        EXPECT_EQ(plan.stencilBase[1], c.base1) << c.name;
        EXPECT_EQ(plan.asQuad, c.quad) << c.name;
        EXPECT_EQ(plan.markPass, c.mark) << c.name;
        EXPECT_EQ(plan.drawStencil.readMask, c.readMask) << c.name;
        EXPECT_EQ(plan.drawStencil.writeMask, c.writeMask) << c.name;
        EXPECT_EQ(plan.drawRef, c.ref) << c.name;
        EXPECT_EQ(plan.drawStencil.stencilFuncFront, 3) << c.name;
        EXPECT_EQ(plan.drawStencil.stencilFuncBack, 3) << c.name;
        EXPECT_EQ(plan.drawStencil.stencilPassOpFront, c.passOp) << c.name;
        EXPECT_EQ(plan.drawStencil.stencilZFailOpBack, c.passOp) << c.name;
        EXPECT_EQ(plan.cullMode, c.cull) << c.name;
        EXPECT_EQ(plan.depthFunc, c.depthFunc) << c.name;
        if (c.mark)
        {
            EXPECT_EQ(plan.markStencil.writeMask, 0x10) << c.name;
            EXPECT_EQ(plan.markStencil.stencilZFailOpFront, 5) << c.name;
            EXPECT_EQ(plan.markStencil.stencilFuncFront, c.excluded != 0 ? 6 : 8) << c.name;
            EXPECT_EQ(plan.markRef, int(c.excluded | 0xC0u)) << c.name;
        }
    }
}

namespace
{
class ObjectShaderDataTest : public testing::Test
{
protected:
    ObjectShaderDataTest()
    {
        InitBuiltinShaderParamNames();
        SetGfxDevice(&device);
    }
    ~ObjectShaderDataTest() override { SetGfxDevice(nullptr); }

    Vector4f Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        const BuiltinVector& v = device.GetBuiltinParamValues().GetVector(index);
        return Vector4f(v.x, v.y, v.z, v.w);
    }

    RecordingGfxDevice device;
    std::vector<std::string> draws;
};
} // namespace

TEST_F(ObjectShaderDataTest, HarmonicsBecomeTheSevenProbeVectors)
{
    BatchRenderer batch;
    SphericalHarmonicsL2 zero;
    SetSHCoefficients(batch, zero);
    EXPECT_EQ(Builtin("tovra_SHC"), Vector4f(0, 0, 0, 1));
    for (const char* name : {"tovra_SHAr", "tovra_SHAg", "tovra_SHAb", "tovra_SHBr", "tovra_SHBg", "tovra_SHBb"})
        EXPECT_EQ(Builtin(name), Vector4f(0, 0, 0, 0)) << name;

    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = float(i + 1);
    SetSHCoefficients(batch, sh);
    // Channel c's coefficients are k = 9c + 1 ... 9c + 9.
    const char* a[3] = {"tovra_SHAr", "tovra_SHAg", "tovra_SHAb"};
    const char* b[3] = {"tovra_SHBr", "tovra_SHBg", "tovra_SHBb"};
    for (int c = 0; c < 3; ++c)
    {
        const float k0 = float(9 * c + 1);
        EXPECT_EQ(Builtin(a[c]), Vector4f(k0 + 3, k0 + 1, k0 + 2, k0 - (k0 + 6))) << a[c];
        EXPECT_EQ(Builtin(b[c]), Vector4f(k0 + 4, k0 + 5, 3 * (k0 + 6), k0 + 7)) << b[c];
    }
    EXPECT_EQ(Builtin("tovra_SHC"), Vector4f(9, 18, 27, 1));
    // The batch's per-draw sheet carries the same values for batched draws.
    const ShaderPropertySheet& sheet = batch.GetProperties();
    const int offset = sheet.FindPropertyOffset(ShaderPropertyID::GetID("tovra_SHC"), kShaderPropVector);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sheet.GetVectorValue(offset), Vector4f(9, 18, 27, 1));
}

TEST_F(ObjectShaderDataTest, LightmapScaleOffsetIsTheRenderersUnlessStaticallyBatched)
{
    LoopTestRenderer renderer("lit", draws);
    renderer.SetLightmaps(0, 0xFFFF);
    renderer.m_LightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    renderer.m_LightmapTilingOffsetDynamic = Vector4f(0.3f, 0.3f, 0.6f, 0.7f);
    BatchRenderer batch;
    ObjectShaderDataState state;

    SetLightmapST(state, batch, renderer, 0);
    EXPECT_EQ(Builtin("tovra_LightmapST"), Vector4f(0.5f, 0.25f, 0.1f, 0.2f));
    EXPECT_EQ(Builtin("tovra_DynamicLightmapST"), Vector4f(0.3f, 0.3f, 0.6f, 0.7f));
    EXPECT_FALSE(state.lightmapSTIsIdentity);

    // Static batches carry atlas coordinates in their vertices.
    SetLightmapST(state, batch, renderer, 7);
    EXPECT_EQ(Builtin("tovra_LightmapST"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(Builtin("tovra_DynamicLightmapST"), Vector4f(1, 1, 0, 0));
    EXPECT_TRUE(state.lightmapSTIsIdentity);

    // Already identity: nothing is written again.
    int index = -1;
    FindBuiltinVector("tovra_LightmapST", index);
    device.GetBuiltinParamValues().GetVector(index) = {2, 2, 2, 2};
    LoopTestRenderer dynamic("dynamic", draws);
    dynamic.SetLightmaps(0xFFFF, 0xFFFF);
    SetLightmapST(state, batch, dynamic, 0);
    EXPECT_EQ(Builtin("tovra_LightmapST"), Vector4f(2, 2, 2, 2));

    // A realtime lightmap alone counts as lightmapped.
    LoopTestRenderer realtime("realtime", draws);
    realtime.SetLightmaps(0xFFFF, 3);
    realtime.m_LightmapTilingOffsetDynamic = Vector4f(0.125f, 0.125f, 0, 0);
    SetLightmapST(state, batch, realtime, 0);
    EXPECT_EQ(Builtin("tovra_DynamicLightmapST"), Vector4f(0.125f, 0.125f, 0, 0));
}
