#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Rendering/Effects/HaloManager.h"

namespace
{
// An animation module that only records the bindings registered with it.
class LightBindingTestAnimation : public IAnimation
{
public:
    void RegisterBinding(int classID, int kind, IAnimationBinding* binding) override
    {
        registrations.push_back({classID, kind, binding});
    }
    struct Registration
    {
        int classID, kind;
        IAnimationBinding* binding;
    };
    std::vector<Registration> registrations;
};

class LightPropertyBindingTest : public LightSceneFixture
{
protected:
    void SetUp() override { SetHaloManager(&m_Halos); }
    void TearDown() override
    {
        LightSceneFixture::TearDown();
        SetHaloManager(nullptr);
    }

    BoundCurve Bind(Light& light, const char* path)
    {
        GenericBinding generic;
        EXPECT_TRUE(m_Binding.MatchAttribute(path, false, generic)) << path;
        BoundCurve curve;
        EXPECT_GT(m_Binding.ResolveTarget(&light, generic, curve), 0) << path;
        return curve;
    }

    HaloManager m_Halos;
    LightPropertyBinding m_Binding;
};

TEST_F(LightPropertyBindingTest, AttributesAreTheCrc32OfThePaths)
{
    // zlib's crc32 of each path.
    const struct Row
    {
        const char* path;
        uint32_t crc;
        int valueType;
    } rows[] = {
        {"m_Color.r", 0x969c9947u, 100002},
        {"m_Color.g", 0xfb417dacu, 100002},
        {"m_Color.b", 0x8b2b8923u, 100002},
        {"m_Color.a", 0x1222d899u, 100002},
        {"m_CookieSize", 0x58dc2852u, 100002},
        {"m_DrawHalo", 0x37f20d83u, 100001},
        {"m_Intensity", 0x35929989u, 100002},
        {"m_Range", 0x1eb1ca29u, 100002},
        {"m_Shadows.m_Strength", 0x668c129bu, 100002},
        {"m_Shadows.m_Bias", 0x9e6afa38u, 100002},
        {"m_Shadows.m_NormalBias", 0x0811fa97u, 100002},
        {"m_SpotAngle", 0xb578b5feu, 100002},
    };
    Light* light = MakeLight(kLightSpot);
    for (int i = 0; i < LightPropertyBinding::kPropertyCount; ++i)
    {
        EXPECT_EQ(m_Binding.GetAttribute(i), rows[i].crc) << rows[i].path;
        GenericBinding generic;
        EXPECT_TRUE(m_Binding.MatchAttribute(rows[i].path, false, generic));
        EXPECT_EQ(generic.attribute, rows[i].crc);
        BoundCurve curve;
        EXPECT_EQ(m_Binding.ResolveTarget(light, generic, curve), rows[i].valueType) << rows[i].path;
        EXPECT_EQ(curve.attribute, rows[i].crc);
        EXPECT_EQ(curve.targetObject, light);
    }
}

TEST_F(LightPropertyBindingTest, OtherPathsAndObjectCurvesAreNotBound)
{
    Light* light = MakeLight(kLightPoint);
    for (const char* path : {"m_Flare", "m_Color", "m_color.r", "m_Range ", ""})
    {
        GenericBinding generic;
        EXPECT_FALSE(m_Binding.MatchAttribute(path, false, generic)) << path;
        EXPECT_EQ(generic.attribute, ComputeAnimationAttribute(path));
        BoundCurve curve;
        EXPECT_EQ(m_Binding.ResolveTarget(light, generic, curve), -1) << path;
    }
    GenericBinding reference;
    EXPECT_TRUE(m_Binding.MatchAttribute("m_Range", true, reference));
    BoundCurve curve;
    EXPECT_EQ(m_Binding.ResolveTarget(light, reference, curve), -1);

    // An unknown attribute reads 0 and writes nothing.
    BoundCurve unknown;
    unknown.attribute = ComputeAnimationAttribute("m_Flare");
    unknown.targetObject = light;
    EXPECT_EQ(m_Binding.ReadFloat(unknown), 0.0f);
    const float range = light->GetLightData().m_Range;
    m_Binding.WriteFloat(unknown, 3.0f);
    EXPECT_EQ(light->GetLightData().m_Range, range);
    EXPECT_EQ(m_Binding.ReadReference(unknown), 0);
}

TEST_F(LightPropertyBindingTest, WritesGoThroughTheLightsRules)
{
    const struct Case
    {
        const char* path;
        float written, readBack;
    } cases[] = {
        {"m_Range", -3.0f, 0.0f},
        {"m_Range", 7.0f, 7.0f},
        {"m_Intensity", 12.0f, 8.0f},
        {"m_Intensity", -1.0f, 0.0f},
        {"m_DrawHalo", 0.5f, 1.0f},
        {"m_DrawHalo", 0.0f, 0.0f},
        {"m_SpotAngle", 200.0f, 179.0f},
        {"m_SpotAngle", 45.0f, 45.0f},
        {"m_CookieSize", -2.0f, 0.0f},
        {"m_Shadows.m_Strength", 0.25f, 0.25f},
        {"m_Shadows.m_Bias", 0.5f, 0.5f},
        {"m_Shadows.m_NormalBias", 1.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(kLightSpot);
        const BoundCurve curve = Bind(*light, c.path);
        m_Binding.WriteFloat(curve, c.written);
        EXPECT_FLOAT_EQ(m_Binding.ReadFloat(curve), c.readBack) << c.path << " " << c.written;
    }
}

TEST_F(LightPropertyBindingTest, ColourChannelsAreWrittenAlone)
{
    Light* light = MakeLight(kLightPoint);
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    const char* paths[] = {"m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a"};
    for (int channel = 0; channel < 4; ++channel)
    {
        const BoundCurve curve = Bind(*light, paths[channel]);
        m_Binding.WriteFloat(curve, 0.9f);
        float expected[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        for (int k = 0; k <= channel; ++k)
            expected[k] = 0.9f;
        const ColorRGBAf color = light->GetColor();
        EXPECT_EQ(color, ColorRGBAf(expected[0], expected[1], expected[2], expected[3])) << paths[channel];
        EXPECT_FLOAT_EQ(m_Binding.ReadFloat(curve), 0.9f);
    }
    // The derived colour follows.
    EXPECT_FLOAT_EQ(light->GetLightData().m_VertexLight.color.g, 0.9f);
}

TEST_F(LightPropertyBindingTest, RangeRefreshesTheHaloAndSharedBlocksStayUntouched)
{
    Light* light = MakeLight(kLightPoint);
    light->GetWritableLightData().m_DrawHalo = 1;
    light->RefreshLight();
    ASSERT_EQ(m_Halos.GetHalos().size(), 1u);
    SharedLightData* held = light->GetSharedLightData();
    held->AddRef();
    const BoundCurve range = Bind(*light, "m_Range");
    m_Binding.WriteFloat(range, 7.0f);
    EXPECT_FLOAT_EQ(m_Halos.GetHalos()[0].size, 0.5f * 7.0f);
    EXPECT_FLOAT_EQ(light->GetLightData().m_VertexLight.range, 7.0f);
    EXPECT_NE(light->GetSharedLightData(), held);
    EXPECT_FLOAT_EQ(held->m_Range, 10.0f);
    held->Release();

    // The halo goes with m_DrawHalo.
    m_Binding.WriteFloat(Bind(*light, "m_DrawHalo"), 0.0f);
    EXPECT_TRUE(m_Halos.GetHalos().empty());
    m_Binding.WriteFloat(Bind(*light, "m_DrawHalo"), 0.5f);
    EXPECT_EQ(m_Halos.GetHalos().size(), 1u);
}

TEST_F(LightPropertyBindingTest, RegisteredWithTheAnimationModuleForLights)
{
    IAnimation* saved = GetDizezidAnimation();
    CleanupLightPropertyBinding();
    LightBindingTestAnimation animation;
    SetDizezidAnimation(&animation);
    InitializeLightPropertyBinding();
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].classID, 108);
    EXPECT_EQ(animation.registrations[0].kind, 25);
    EXPECT_EQ(animation.registrations[0].binding, GetLightPropertyBinding());
    ASSERT_NE(GetLightPropertyBinding(), nullptr);
    CleanupLightPropertyBinding();
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(animation.registrations[1].binding, nullptr);
    EXPECT_EQ(GetLightPropertyBinding(), nullptr);
    SetDizezidAnimation(saved);

    // Without an animation module nothing is made.
    SetDizezidAnimation(nullptr);
    InitializeLightPropertyBinding();
    EXPECT_EQ(GetLightPropertyBinding(), nullptr);
    SetDizezidAnimation(saved);
}
} // namespace
