#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Loops/Tests/LoopShaderFixture.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using ShaderLang::GetTagId;

namespace
{
class LightmapServicesTest : public LoopShaderFixture
{
protected:
    LightmapServicesTest()
    {
        settings = static_cast<LightmapSettings*>(
            Keep(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        settings->m_Lightmaps.resize_initialized(3);
        settings->m_DefaultLightmapTextures[0] = 71;
        settings->m_DefaultLightmapTextures[1] = 72;
        settings->m_RealtimeLightmaps.resize_initialized(1);
        settings->m_RealtimeLightmaps[0] = {81, 82, 83};
        settings->m_DefaultRealtimeLightmapTextures = {91, 92, 93};
    }

    int Slot(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinTexture(name, index)) << name;
        return index;
    }
    // The texture bound in each lightmap slot; -5 marks "left alone".
    std::vector<int> BoundTextures()
    {
        std::vector<int> ids;
        for (const char* name : {"tovra_Lightmap", "tovra_LightmapInd", "tovra_DynamicLightmap",
                                 "tovra_DynamicDirectionality", "tovra_DynamicNormal"})
            ids.push_back(device.GetBuiltinParamValues().textures[Slot(name)].textureID);
        return ids;
    }
    void MarkSlotsUntouched()
    {
        for (const char* name : {"tovra_Lightmap", "tovra_LightmapInd", "tovra_DynamicLightmap",
                                 "tovra_DynamicDirectionality", "tovra_DynamicNormal"})
            device.GetBuiltinParamValues().textures[Slot(name)].textureID = -5;
    }
    std::vector<std::string> EnabledLightmapKeywords(const PassRenderContext& context)
    {
        std::vector<std::string> names;
        for (int k = 0; k < kLightmapKeywordCount; ++k)
            if (context.keywords.IsEnabled(GetLightmapKeywordIndex(LightmapKeyword(k))))
                names.push_back(GetShaderKeywordName(GetLightmapKeywordIndex(LightmapKeyword(k))));
        return names;
    }

    LightmapSettings* settings = nullptr;
};

uint32_t Indices(uint16_t baked, uint16_t realtime)
{
    return uint32_t(baked) | (uint32_t(realtime) << 16);
}
} // namespace

TEST_F(LightmapServicesTest, KeywordsAndBoundTexturesPerLightmapIndices)
{
    struct Case
    {
        const char* what;
        uint32_t indices;
        int mode;
        int modeOverride;
        std::vector<std::string> keywords;
        std::vector<int> bound;
    };
    const Case cases[] = {
        {"no lightmaps", Indices(65535, 0xFFFF), 1, 0, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"},
         {-5, -5, -5, -5, -5}},
        {"baked index 7 of 3 takes the default pair", Indices(7, 0xFFFF), 0, 0,
         {"LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}, {71, 72, -5, -5, -5}},
        {"a realtime lightmap alone in combined mode", Indices(65535, 0), 1, 0,
         {"LIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON"}, {-5, -5, 81, 82, -5}},
        {"separate mode binds the realtime normal too", Indices(65535, 0), 2, 0,
         {"LIGHTMAP_OFF", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON"}, {-5, -5, 81, 82, 83}},
        {"realtime index beyond the table takes the default triple", Indices(65534, 4), 1, 0,
         {"LIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON"}, {-5, -5, 91, 92, -5}},
        {"realtime 0xFFFE means none as well", Indices(65535, 0xFFFE), 1, 0,
         {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}, {-5, -5, -5, -5, -5}},
        {"the second mode word 2 forces non-directional keywords", Indices(7, 0xFFFF), 2, 2,
         {"LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}, {71, 72, -5, -5, -5}},
    };
    for (const Case& c : cases)
    {
        settings->m_LightmapsMode = c.mode;
        settings->m_LightmapsModeOverride = c.modeOverride;
        PassRenderContext context;
        // Every lightmap keyword on before: exactly one of each group must be left.
        for (int k = 0; k < kLightmapKeywordCount; ++k)
            context.keywords.Enable(GetLightmapKeywordIndex(LightmapKeyword(k)));
        MarkSlotsUntouched();
        SetupLightmapTextures(settings, c.indices, context, device);
        std::vector<std::string> expected = c.keywords;
        std::vector<std::string> actual = EnabledLightmapKeywords(context);
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << c.what;
        EXPECT_EQ(BoundTextures(), c.bound) << c.what;
    }
}

TEST_F(LightmapServicesTest, DecodeValuesWithoutLightmaps)
{
    settings->m_Lightmaps.clear();
    PassRenderContext context;
    SetLightmapDecodeValues(settings, context);
    const ShaderPropertySheet& sheet = context.properties;
    const int lightmap = sheet.FindPropertyOffset(ShaderPropertyID::GetID("tovra_Lightmap_HDR"), kShaderPropVector);
    const int dynamic =
        sheet.FindPropertyOffset(ShaderPropertyID::GetID("tovra_DynamicLightmap_HDR"), kShaderPropVector);
    ASSERT_GE(lightmap, 0);
    ASSERT_GE(dynamic, 0);
    // Usage 0 without the linear flag, and the realtime RGBM range with the colour space's gamma.
    const Vector4f l = sheet.GetVectorValue(lightmap);
    EXPECT_EQ(l.x, 1.0f);
    EXPECT_FLOAT_EQ(l.y, 0.01f);
    const Vector4f d = sheet.GetVectorValue(dynamic);
    EXPECT_EQ(d.x, 5.0f);
    EXPECT_TRUE(d.y == 1.0f || d.y == 0.45454547f);
    EXPECT_EQ(d.z, 0.0f);
}

TEST_F(LightmapServicesTest, ReplacementSubShaderChoice)
{
    const int renderType = GetTagId("RenderType");
    const int opaque = GetTagId("Opaque");
    const int cutout = GetTagId("TransparentCutout");
    Shader* replacement = NewShader("Test/Replacement", {"Tags { \"RenderType\"=\"Transparent\" }",
                                                          "Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* untagged = NewShader("Test/Untagged", {"", ""});
    Shader* opaqueShader = NewShader("Test/Opaque", {"Tags { \"RenderType\"=\"Opaque\" }"});
    Shader* plain = NewShader("Test/Plain", {""});
    struct Case
    {
        const char* what;
        Shader* materialShader;
        Shader* replacementShader;
        int tag;
        int value;
        int expected;
    };
    const Case cases[] = {
        {"no replacement: the material shader's active sub-shader", opaqueShader, nullptr, renderType, -1, 0},
        {"no tag: the first sub-shader", plain, replacement, -1, -1, 0},
        {"the material's value picks the sub-shader", plain, replacement, renderType, opaque, 1},
        {"without a material value the shader's tag decides", opaqueShader, replacement, renderType, -1, 1},
        {"no value anywhere: skipped", plain, replacement, renderType, -1, -1},
        {"no sub-shader with the value: skipped", plain, replacement, renderType, cutout, -1},
        {"a replacement whose sub-shaders lack the tag: skipped", opaqueShader, untagged, renderType, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindReplacementSubShader(c.materialShader, c.replacementShader, c.tag, c.value), c.expected) << c.what;
}
