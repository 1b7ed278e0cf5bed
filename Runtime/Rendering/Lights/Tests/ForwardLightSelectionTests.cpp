#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"

namespace
{
// Active lights made by hand; each entry of a light list gets the importance given with it.
struct SelectionLights
{
    ~SelectionLights() { active.Clear(); }

    int Add(int type, float importance, int renderMode = 0, int lightmapState = 0,
            const Vector3f& position = Vector3f(0, 0, 5))
    {
        SharedLightData* light = SharedLightData::Create(kMemDefault);
        light->m_Type = type;
        light->m_Range = 10.0f;
        light->m_LocalToWorld = Matrix4x4f::MakeTranslation(position);
        light->m_WorldToLocal = Matrix4x4f::MakeTranslation(-position);
        light->ComputeDerivedValues();
        ActiveLight record;
        record.light = light; // the record keeps the creation reference
        record.type = type;
        record.renderMode = renderMode;
        record.lightmapState = lightmapState;
        record.cullingMask = ~0u;
        record.position = position;
        record.range = 10.0f;
        active.lights.push_back(record);
        const int index = int(active.lights.size()) - 1;
        list.push_back(ObjectLightEntry{index, importance});
        return index;
    }

    const ForwardLightsBlock& Select(const ForwardLightSelectionSettings& settings, bool fading = false)
    {
        object.renderer = &renderer;
        object.hasFadingLights = fading;
        const size_t offset = SelectForwardLights(buffer, list.data(), int(list.size()), active, object, settings);
        return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
    }

    std::vector<int> Indices(const ActiveLight* const* lights, int count) const
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(int(lights[i] - active.lights.data()));
        return out;
    }

    ActiveLights active;
    std::vector<ObjectLightEntry> list;
    SceneTestRenderer renderer;
    ForwardLightsObject object;
    dynamic_array<uint8_t> buffer = dynamic_array<uint8_t>(kMemTempAlloc);
};

SphericalHarmonicsL2 AmbientOf(float value)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbient(ColorRGBAf(value, value, value, 1));
    return sh;
}

void ExpectSameHarmonics(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b, const char* name)
{
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(a.sh[i], b.sh[i], 1e-5f) << name << " coefficient " << i;
}

TEST(ForwardLightSelection, ImportanceHelpers)
{
    EXPECT_EQ(LightImportanceBias(0), 0.0f);
    EXPECT_EQ(LightImportanceBias(1), 1000.0f);
    EXPECT_EQ(LightImportanceBias(2), -1000.0f);
    EXPECT_EQ(LightImportanceBias(3), 0.0f);
    EXPECT_FLOAT_EQ(LightAttenuationAtDistance(100.0f, 10.0f), 1.0f / 26.0f);
    EXPECT_FLOAT_EQ(LightAttenuationAtDistance(0.0f, 3.0f), 1.0f);
}

TEST(ForwardLightSelection, RolesOfTheLights)
{
    struct Light
    {
        int type;
        float importance;
        int renderMode;
        int lightmapState;
    };
    const int P = kLightPoint, D = kLightDirectional;
    const struct Case
    {
        const char* name;
        std::vector<Light> lights;
        uint8_t flags;
        int maxPixel;
        int main;
        std::vector<int> pixel, vertex;
        float pixelFade, vertexFade;
    } cases[] = {
        {"cut between similar lights", {{P, 10, 0, 0}, {P, 9, 0, 0}, {P, 8.9f, 0, 0}, {P, 1, 0, 0}}, 0, 2, -1,
         {0, 1}, {1, 2, 3}, 0.1f / 1.101f, 1.0f},
        {"forced per-pixel lights beyond the maximum", {{P, 1003, 1, 0}, {P, 1002, 1, 0}, {P, 5, 0, 0}}, 0, 1, -1,
         {0, 1}, {2}, 1.0f, 1.0f},
        {"never per-pixel", {{P, -990, 2, 0}, {D, -991, 2, 0}}, 0, 4, -1, {}, {0}, 1.0f, 1.0f},
        {"fifth vertex light goes to the harmonics", {{P, 5, 0, 0}, {P, 4, 0, 0}, {P, 3, 0, 0}, {P, 2, 0, 0}, {P, 1, 0, 0}},
         0, 0, -1, {}, {0, 1, 2, 3}, 1.0f, 1.0f / 2.001f},
        {"lightmapped: realtime directional is no main light, nothing below pixel lights",
         {{D, 10, 0, 0}, {P, 9, 0, 0}, {P, 8, 0, 0}}, kForwardLightsLightmapped, 1, -1, {0}, {}, 1.0f, 1.0f},
        {"lightmapped: baked directional can be the main light", {{D, 10, 0, 1}, {P, 9, 0, 0}},
         kForwardLightsLightmapped, 1, 0, {1}, {}, 1.0f, 1.0f},
        // The vertex cut is measured at pair (pixel + vertex lights - 1), the main light not counted.
        {"no additional lights", {{D, 10, 0, 0}, {P, 9, 0, 0}, {P, 8, 0, 0}}, kForwardLightsNoAddLights, 4, 0, {},
         {1, 2}, 1.0f, 1.0f / 2.001f},
        {"cut light dropping the fifth vertex light",
         {{D, 20, 0, 0}, {P, 10, 0, 0}, {P, 9, 0, 0}, {P, 8, 0, 0}, {P, 7, 0, 0}, {P, 6, 0, 0}}, 0, 1, 0, {1},
         {1, 2, 3, 4}, 1.0f / 11.001f, 1.0f / 2.001f},
        {"far apart importances do not blend", {{P, 1010, 1, 0}, {P, 9, 0, 0}, {P, 1, 0, 0}}, 0, 2, -1, {0, 1}, {2},
         1.0f, 1.0f},
        {"more forced per-pixel lights than a short list holds",
         {{P, 1012, 1, 0}, {P, 1011, 1, 0}, {P, 1010, 1, 0}, {P, 1009, 1, 0}, {P, 1008, 1, 0}, {P, 1007, 1, 0},
          {P, 1006, 1, 0}, {P, 1005, 1, 0}, {P, 1004, 1, 0}, {P, 1003, 1, 0}, {P, 1002, 1, 0}, {P, 5, 0, 0}},
         0, 2, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11}, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SelectionLights lights;
        for (const Light& light : c.lights)
            lights.Add(light.type, light.importance, light.renderMode, light.lightmapState);
        ForwardLightSelectionSettings settings;
        settings.flags = c.flags;
        settings.maxPixelLights = c.maxPixel;
        const ForwardLightsBlock& block = lights.Select(settings);
        EXPECT_EQ(block.mainLight != nullptr ? int(block.mainLight - lights.active.lights.data()) : -1, c.main)
            << c.name;
        EXPECT_EQ(lights.Indices(block.GetLights(), block.addLightCount), c.pixel) << c.name;
        EXPECT_EQ(lights.Indices(block.GetVertexLights(), block.vertexLightCount), c.vertex) << c.name;
        EXPECT_NEAR(block.lastAddLightBlend, c.pixelFade, 1e-5f) << c.name;
        EXPECT_NEAR(block.lastVertexLightBlend, c.vertexFade, 1e-5f) << c.name;
    }
}

TEST(ForwardLightSelection, DroppedVertexLightStaysBehindTheCountedOnesAndBlocksWalk)
{
    SelectionLights lights;
    lights.Add(kLightDirectional, 20);
    for (float importance : {10.0f, 9.0f, 8.0f, 7.0f, 6.0f})
        lights.Add(kLightPoint, importance);
    ForwardLightSelectionSettings settings;
    settings.maxPixelLights = 1;
    lights.Select(settings);
    lights.list = {ObjectLightEntry{1, 3.0f}};
    lights.Select(settings);

    const ForwardLightsBlock& first = *reinterpret_cast<const ForwardLightsBlock*>(lights.buffer.data());
    ASSERT_EQ(first.vertexLightCount, 4);
    EXPECT_EQ(first.GetSize(), sizeof(ForwardLightsBlock) + 6 * sizeof(const ActiveLight*));
    EXPECT_EQ(first.GetVertexLights()[4], &lights.active.lights[5]);
    const ForwardLightsBlock& second =
        *reinterpret_cast<const ForwardLightsBlock*>(lights.buffer.data() + first.GetSize());
    EXPECT_EQ(second.addLightCount, 1);
    EXPECT_EQ(second.GetLights()[0], &lights.active.lights[1]);
    EXPECT_EQ(first.GetSize() + second.GetSize(), lights.buffer.size());
}

TEST(ForwardLightSelection, CameraMainLightIsTakenOnceAndOnlyWhenItMayBe)
{
    // The object's list holds the camera's main light only where the light lists would put it.
    const struct Case
    {
        const char* name;
        bool hasCookie;
        uint32_t mask;
        int probeUsage, lightmapState;
        bool listed, isMain;
    } cases[] = {
        {"usable", false, ~0u, 0, 0, true, true},
        {"with a cookie", true, ~0u, 0, 0, true, false},
        {"culled for the layer", false, ~(1u << 4), 0, 0, false, false},
        {"baked light on a probe-lit object", false, ~0u, 1, 1, false, false},
        {"baked light on an object without probes", false, ~0u, 0, 1, true, true},
    };
    for (const Case& c : cases)
    {
        SelectionLights lights;
        lights.Add(kLightDirectional, 8.0f, 0, c.lightmapState);
        lights.Add(kLightPoint, 1.0f);
        if (!c.listed) lights.list.erase(lights.list.begin());
        lights.active.hasMainLight = 1;
        lights.active.lights[0].hasCookie = c.hasCookie;
        lights.active.lights[0].cullingMask = c.mask;
        lights.renderer.layer = 4;
        lights.renderer.m_LightProbeUsage = c.probeUsage;
        ForwardLightSelectionSettings settings;
        settings.flags = kForwardLightsBlendProbesAllowed;
        settings.maxPixelLights = 4;
        const ForwardLightsBlock& block = lights.Select(settings);
        EXPECT_EQ(block.mainLight == &lights.active.lights[0], c.isMain) << c.name;
        // Listed once: as the main light, or else as a pixel light.
        const std::vector<int> pixel = lights.Indices(block.GetLights(), block.addLightCount);
        EXPECT_EQ(std::count(pixel.begin(), pixel.end(), 0), c.listed && !c.isMain ? 1 : 0) << c.name;
        EXPECT_EQ(std::count(pixel.begin(), pixel.end(), 1), 1) << c.name;
    }
}

TEST(ForwardLightSelection, VertexLitObjectsListTheirFirstEightLights)
{
    SelectionLights lights;
    for (int i = 0; i < 10; ++i)
        lights.Add(i % 3 == 0 ? kLightDirectional : kLightPoint, 10.0f - float(i));
    lights.active.lights[9].isFading = 1;
    ForwardLightSelectionSettings settings;
    settings.flags = kForwardLightsVertexLit;
    settings.ambientSH = AmbientOf(0.5f);
    const ForwardLightsBlock& block = lights.Select(settings, true);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.addLightCount, 0);
    EXPECT_EQ(lights.Indices(block.GetVertexLights(), block.vertexLightCount), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ExpectSameHarmonics(block.sh, SphericalHarmonicsL2(), "vertex-lit");
}

TEST(ForwardLightSelection, FadingLightsAreLeftOutWhenTheObjectHasThem)
{
    SelectionLights lights;
    lights.Add(kLightPoint, 5.0f);
    lights.Add(kLightPoint, 4.0f);
    lights.Add(kLightPoint, 3.0f);
    lights.active.lights[1].isFading = 1;
    ForwardLightSelectionSettings settings;
    settings.maxPixelLights = 4;
    const ForwardLightsBlock& filtered = lights.Select(settings, true);
    EXPECT_EQ(lights.Indices(filtered.GetLights(), filtered.addLightCount), (std::vector<int>{0, 2}));
    // The flag tells the selection that filtering is needed at all.
    const ForwardLightsBlock& unfiltered = lights.Select(settings, false);
    EXPECT_EQ(unfiltered.addLightCount, 3);
}

TEST(ForwardLightSelection, HarmonicsTakeAmbientDirectionalAndCutLights)
{
    // Main directional, a second directional cut from the pixel lights, a point light below.
    SelectionLights lights;
    lights.Add(kLightDirectional, 10.0f);
    lights.Add(kLightDirectional, 9.0f);
    lights.Add(kLightPoint, 8.9f);
    ForwardLightSelectionSettings settings;
    settings.maxPixelLights = 1;
    settings.ambientSH = AmbientOf(0.25f);
    const ForwardLightsBlock& block = lights.Select(settings);
    const float fade = 0.1f / 1.101f;
    EXPECT_NEAR(block.lastAddLightBlend, fade, 1e-5f);
    SphericalHarmonicsL2 expected = AmbientOf(0.25f);
    AddLightToHarmonics(lights.object, *lights.active.lights[1].light, expected, 1.0f - fade);
    ExpectSameHarmonics(block.sh, expected, "cut directional");
    EXPECT_EQ(lights.Indices(block.GetVertexLights(), block.vertexLightCount), (std::vector<int>{2}));

    // A probe-lit object starts from zero instead of the ambient.
    SelectionLights probeLit;
    probeLit.Add(kLightPoint, 1.0f);
    probeLit.renderer.m_LightProbeUsage = 1;
    settings.flags = kForwardLightsBlendProbesAllowed;
    ExpectSameHarmonics(probeLit.Select(settings).sh, SphericalHarmonicsL2(), "probe-lit");
}

TEST(ForwardLightSelection, LightsProjectIntoTheHarmonicsWithTheirFalloff)
{
    const float kBand0 = 2.956793f * 0.2820948f * 0.28209478f;
    SelectionLights lights;
    lights.Add(kLightPoint, 1.0f, 0, 0, Vector3f(0, 0, 0));
    SharedLightData& point = *lights.active.lights[0].light;
    point.m_Range = 1.0f;
    point.m_LinearColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    const struct Case
    {
        Vector3f extent;
        float attenuation;
    } cases[] = {
        // At the centre the direction is zero and only the constant band remains.
        {Vector3f(0, 0, 0), 1.0f},
        {Vector3f(0.5f, 0, 0), 1.0f / (1.0f + 25.0f * 0.25f)},
        // An object larger than the light's range: scaled by range² / extent².
        {Vector3f(2, 0, 0), 1.0f / 101.0f * 0.25f},
    };
    for (const Case& c : cases)
    {
        ForwardLightsObject object;
        object.boundsExtent = c.extent;
        SphericalHarmonicsL2 sh;
        AddLightToHarmonics(object, point, sh, 2.0f);
        EXPECT_NEAR(sh.sh[0], 2.0f * c.attenuation * kBand0, 1e-6f);
        EXPECT_NEAR(sh.sh[9], 1.0f * c.attenuation * kBand0, 1e-6f);
        EXPECT_NEAR(sh.sh[18], 0.5f * c.attenuation * kBand0, 1e-6f);
        EXPECT_EQ(sh.sh[2], 0.0f);
    }
    // A directional light shining along +z lights from -z: the z band is negative.
    SelectionLights sun;
    sun.Add(kLightDirectional, 1.0f);
    SphericalHarmonicsL2 sh;
    AddLightToHarmonics(ForwardLightsObject(), *sun.active.lights[0].light, sh, 1.0f);
    EXPECT_LT(sh.sh[2], 0.0f);
    EXPECT_NEAR(sh.sh[1], 0.0f, 1e-7f);
    EXPECT_NEAR(sh.sh[3], 0.0f, 1e-7f);
}
} // namespace
