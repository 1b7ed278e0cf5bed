#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Lights/Tests/LightPassTestSupport.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
class RenderSettingsGlobals : public LightPassFixture
{
protected:
    void SetUp() override
    {
        LightPassFixture::SetUp();
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(m_Settings);
        LightPassFixture::TearDown();
    }

    static bool GlobalKeyword(const char* name)
    {
        return GetPassRenderContext()->keywords.IsEnabled(GetShaderKeywordIndex(name));
    }
    static int32_t GlobalTexture(const char* name)
    {
        const ShaderPropertySheet& sheet = GetPassRenderContext()->properties;
        const int offset = sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropTexture);
        return offset < 0 ? -1 : sheet.GetTextureEntry(offset).textureID;
    }

    RenderSettings* m_Settings = nullptr;
};

TEST_F(RenderSettingsGlobals, FogValuesAndKeywords)
{
    const struct Case
    {
        const char* name;
        bool fog;
        int mode;
        float start, end, density;
        float params[4];
        const char* keyword;
        float startOut, endOut, densityOut;
    } cases[] = {
        {"fog off", false, 1, 0, 300, 0.01f, {0, 0, 0, 0}, nullptr, 10000, 20000, 0},
        {"linear", true, 1, 0, 300, 0.01f, {0.012011224f, 0.01442695f, -1.0f / 300.0f, 1.0f}, "FOG_LINEAR", 0, 300,
         0.01f},
        {"linear, empty range", true, 1, 5, 5.00005f, 0.01f, {0.012011224f, 0.01442695f, -0.0f, 0.0f}, "FOG_LINEAR",
         5, 5.00005f, 0.01f},
        {"exponential", true, 2, 0, 300, 0.01f, {0.012011224f, 0.01442695f, 0, 0}, "FOG_EXP", 0, 300, 0.01f},
        {"exponential squared", true, 3, 0, 300, 0.5f, {0.6005612f, 0.7213475f, 0, 0}, "FOG_EXP2", 0, 300, 0.5f},
        {"unknown mode", true, 7, 0, 300, 0.5f, {0.6005612f, 0.7213475f, 0, 0}, nullptr, 0, 300, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a keyword left behind.
        GetPassRenderContext()->keywords.Enable(GetShaderKeywordIndex("FOG_EXP2"));
        m_Settings->m_Fog = c.fog;
        m_Settings->m_FogMode = c.mode;
        m_Settings->m_LinearFogStart = c.start;
        m_Settings->m_LinearFogEnd = c.end;
        m_Settings->m_FogDensity = c.density;
        m_Settings->m_FogColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
        m_Settings->ApplyFog();
        ExpectVector(Builtin("tovra_FogStart"), c.startOut, c.startOut, c.startOut, c.startOut, c.name);
        ExpectVector(Builtin("tovra_FogEnd"), c.endOut, c.endOut, c.endOut, c.endOut, c.name);
        ExpectVector(Builtin("tovra_FogDensity"), c.densityOut, c.densityOut, c.densityOut, c.densityOut, c.name);
        const BuiltinVector params = Builtin("tovra_FogParams");
        ExpectVector(params, c.params[0], c.params[1], c.params[2], c.params[3], c.name, 1e-6f);
        EXPECT_EQ(std::signbit(params.z), std::signbit(c.params[2])) << c.name;
        ExpectVector(Builtin("tovra_FogColor"), 0.5f, 0.25f, 1.0f, 0.75f, c.name);
        for (const char* keyword : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            EXPECT_EQ(GlobalKeyword(keyword), c.keyword != nullptr && strcmp(keyword, c.keyword) == 0)
                << c.name << " " << keyword;
    }
}

TEST_F(RenderSettingsGlobals, SetUseFogSwitchesFogOffAndBack)
{
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = 2;
    m_Settings->SetUseFog(false);
    EXPECT_FALSE(m_Settings->GetUseFog());
    EXPECT_FALSE(GlobalKeyword("FOG_EXP"));
    EXPECT_EQ(Builtin("tovra_FogStart").x, 10000.0f);
    m_Settings->SetUseFog(true);
    EXPECT_TRUE(GlobalKeyword("FOG_EXP"));
}

TEST_F(RenderSettingsGlobals, FogColourIsLinearInALinearColourSpace)
{
    SetLinearColorSpace(true);
    m_Settings->m_FogColor = ColorRGBAf(0.5f, 1.0f, 0.02f, 0.5f);
    m_Settings->ApplyFog();
    ExpectVector(Builtin("tovra_FogColor"), std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1.0f, 0.02f / 12.92f, 0.5f,
                 "linear fog colour");
}

TEST_F(RenderSettingsGlobals, FogFactorIsExponentialSquaredInEveryMode)
{
    m_Settings->m_FogDensity = 0.1f;
    for (int mode : {1, 2, 3})
    {
        m_Settings->m_FogMode = mode;
        m_Settings->m_Fog = true;
        EXPECT_NEAR(m_Settings->CalcFogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f) << mode;
        EXPECT_EQ(m_Settings->CalcFogFactor(0.0f), 0.0f);
        m_Settings->m_Fog = false;
        EXPECT_EQ(m_Settings->CalcFogFactor(10.0f), 0.0f) << mode;
    }
}

TEST_F(RenderSettingsGlobals, FinalAmbientProbeFromTheAmbientColours)
{
    const ColorRGBAf colour(1.0f, 2.0f, 0.5f, 1.0f);
    // Flat: only the constant band, from linear colours in gamma space too; 1 stays exactly 1.
    m_Settings->m_AmbientMode = 3;
    m_Settings->m_AmbientSkyColor = colour;
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.3f, 0.3f, 0.3f, 1);
    m_Settings->m_AmbientIntensity = 1.0f;
    m_Settings->UpdateFinalAmbientProbe();
    const SphericalHarmonicsL2 flat = m_Settings->GetFinalAmbientProbe();
    EXPECT_EQ(flat.sh[0], 1.0f);
    EXPECT_NEAR(flat.sh[9], std::pow(2.0f, 2.2f), 1e-5f);
    EXPECT_NEAR(flat.sh[18], std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6f);
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(flat.sh[i], 0.0f) << i;

    // Trilight with three equal colours is the flat probe.
    m_Settings->m_AmbientMode = 1;
    m_Settings->m_AmbientEquatorColor = m_Settings->m_AmbientGroundColor = colour;
    m_Settings->UpdateFinalAmbientProbe();
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetFinalAmbientProbe().sh[i], flat.sh[i], 1e-6f) << i;

    // Trilight: a brighter sky lights from above.
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    m_Settings->m_AmbientEquatorColor = m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    m_Settings->UpdateFinalAmbientProbe();
    const SphericalHarmonicsL2& tri = m_Settings->GetFinalAmbientProbe();
    EXPECT_GT(tri.sh[0], 0.0f);
    // Coefficient 1 is -0.4886 y times -0.3257: positive for light from +y.
    EXPECT_GT(tri.sh[1], 0.0f);

    // Skybox mode without a skybox material falls back to the flat sky.
    m_Settings->m_AmbientMode = 0;
    m_Settings->m_AmbientSkyColor = colour;
    m_Settings->UpdateFinalAmbientProbe();
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetFinalAmbientProbe().sh[i], flat.sh[i], 1e-6f) << i;

    // Custom: the stored probe as it is.
    m_Settings->m_AmbientMode = 4;
    m_Settings->m_AmbientProbe.Clear();
    m_Settings->m_AmbientProbe.sh[5] = 0.75f;
    m_Settings->UpdateFinalAmbientProbe();
    EXPECT_EQ(m_Settings->GetFinalAmbientProbe(), m_Settings->m_AmbientProbe);
}

TEST_F(RenderSettingsGlobals, AmbientBuiltinsFollowTheColourSpace)
{
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0.1f, 0.0f, 0.0f, 1.0f);
    m_Settings->m_AmbientIntensity = 2.0f;
    m_Settings->SetupAmbient();
    ExpectVector(Builtin("tovra_AmbientSky"), 1.0f, 0.5f, 2.0f, 2.0f, "gamma sky");
    ExpectVector(Builtin("tovra_AmbientEquator"), 0.4f, 0.4f, 0.4f, 2.0f, "gamma equator");
    ExpectVector(Builtin("tovra_AmbientGround"), 0.2f, 0.0f, 0.0f, 2.0f, "gamma ground");
    ExpectVector(Builtin("glstate_lightmodel_ambient"), 0.5f, 0.25f, 1.0f, 1.0f, "gamma light model");

    SetLinearColorSpace(true);
    m_Settings->SetupAmbient();
    const float half = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    ExpectVector(Builtin("tovra_AmbientSky"), 1.0f, half, std::pow(2.0f, 2.2f), 2.0f, "linear sky", 1e-5f);
    ExpectVector(Builtin("glstate_lightmodel_ambient"), 0.5f, 0.5f * half, 0.5f * std::pow(2.0f, 2.2f), 1.0f,
                 "linear light model", 1e-5f);
    const ColorRGBAf model = m_Settings->GetLightModelAmbient();
    EXPECT_NEAR(model.g, 0.5f * half, 1e-6f);
}

TEST_F(RenderSettingsGlobals, ApplySettingsBindsTheSharedTextures)
{
    ASSERT_NE(GetAttenuationTexture(), nullptr);
    ASSERT_NE(GetHaloTexture(), nullptr);
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = 1;
    m_Settings->m_AmbientMode = 3;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    m_Settings->ApplySettings();
    EXPECT_EQ(GlobalTexture("_LightTextureB0"), GetAttenuationTexture()->GetTextureID());
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), GetHaloTexture()->GetTextureID());
    EXPECT_TRUE(GlobalKeyword("FOG_LINEAR"));
    EXPECT_EQ(m_Settings->GetFinalAmbientProbe().sh[0], 1.0f);
    // No built-in resources here: the spot cookie stays empty.
    EXPECT_EQ(m_Settings->m_SpotCookie.GetInstanceID(), 0);

    Texture2D* halo =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Settings->m_HaloTexture = PPtr<Texture2D>(halo);
    m_Settings->ApplySettings();
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), halo->GetTextureID());
    Object::DeleteObjectNow(halo);
}
} // namespace
