// The render settings as shader globals: fog, ambient, the final ambient probe and the textures
// the lighting passes share.
#include <cmath>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
ShaderPropertyID s_LightTextureB0;
ShaderPropertyID s_HaloFalloff;

const float kInverseSqrtLn2 = 1.2011224f;
const float kInverseLn2 = 1.442695f;

void SetVector(const char* name, float x, float y, float z, float w)
{
    SetBuiltinVectorByName(GetGfxDevice().GetBuiltinParamValues(), name, {x, y, z, w});
}

ColorRGBAf LinearRGB(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf Scaled(const ColorRGBAf& c, float intensity)
{
    return ColorRGBAf(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity);
}

// In a linear colour space the shaders see linear rgb.
ColorRGBAf ForActiveColorSpace(const ColorRGBAf& c)
{
    return GetActiveColorSpace() == 1 ? LinearRGB(c) : c;
}

void SetGlobalTexture(ShaderPropertyID name, Texture* texture)
{
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr) return;
    if (texture != nullptr)
        context->properties.SetTextureFromID(name, texture->GetTextureID(), texture->GetDimension());
    else
        context->properties.SetTextureFromID(name, 0, 2);
}
} // namespace

void InitializeRenderSettingsPropertyIDs()
{
    ShaderPropertyID::Init(s_LightTextureB0, "_LightTextureB0");
    ShaderPropertyID::Init(s_HaloFalloff, "_HaloFalloff");
}

void UpdateAllLightHalosAndFlares(int kind)
{
    const GlobalLightList* list = GetGlobalLightListPtr();
    if (list == nullptr) return;
    for (Light& light : *list)
    {
        if (kind == kUpdateHalosAndFlares || kind == kUpdateHalos) light.SyncHalo();
        if (kind == kUpdateHalosAndFlares || kind == kUpdateFlares) light.SyncFlare();
    }
}

void RenderSettings::ApplySettings()
{
    if (!s_LightTextureB0.IsInitialized()) InitializeRenderSettingsPropertyIDs();
    SetGlobalTexture(s_LightTextureB0, GetAttenuationTexture());
    if (m_SpotCookie.Resolve() == nullptr) m_SpotCookie.SetInstanceID(GetDefaultSpotCookieID());
    UpdateFinalAmbientProbe();
    ApplyFog();
    Texture* halo = m_HaloTexture.Resolve();
    SetGlobalTexture(s_HaloFalloff, halo != nullptr ? halo : GetHaloTexture());
    UpdateAllLightHalosAndFlares(kUpdateHalosAndFlares);
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection.GetInstanceID()
                                                                   : m_CustomReflection.GetInstanceID(),
                                     m_ReflectionIntensity);
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::ApplyFog()
{
    const int mode = m_Fog ? m_FogMode : 0;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    float params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params[0] = density * kInverseSqrtLn2;
        params[1] = density * kInverseLn2;
        if (mode == 1)
        {
            const float range = end - start;
            if (std::fabs(range) > 0.0001f)
            {
                params[2] = -1.0f / range;
                params[3] = end / range;
            }
            else
            {
                params[2] = -0.0f;
                params[3] = 0.0f;
            }
        }
    }
    if (HasGfxDevice())
    {
        SetVector("tovra_FogStart", start, start, start, start);
        SetVector("tovra_FogEnd", end, end, end, end);
        SetVector("tovra_FogDensity", density, density, density, density);
        SetVector("tovra_FogParams", params[0], params[1], params[2], params[3]);
        const ColorRGBAf color = ForActiveColorSpace(m_FogColor);
        SetVector("tovra_FogColor", color.r, color.g, color.b, color.a);
    }
    if (PassRenderContext* context = GetPassRenderContext())
    {
        const int keywords[3] = {GetShaderKeywordIndex("FOG_LINEAR"), GetShaderKeywordIndex("FOG_EXP"),
                                 GetShaderKeywordIndex("FOG_EXP2")};
        for (int keyword : keywords)
            context->keywords.Disable(keyword);
        if (mode >= 1 && mode <= 3) context->keywords.Enable(keywords[mode - 1]);
    }
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    PPtr<Material> skybox;
    skybox.SetInstanceID(m_SkyboxMaterial.GetInstanceID());
    if ((m_AmbientMode == 0 && skybox.Resolve() != nullptr) || m_AmbientMode == 4)
    {
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    // The probe is lighting, so it is built from linear colours in either colour space.
    const ColorRGBAf sky = LinearRGB(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    ColorRGBAf equator = LinearRGB(Scaled(m_AmbientEquatorColor, m_AmbientIntensity));
    ColorRGBAf ground = LinearRGB(Scaled(m_AmbientGroundColor, m_AmbientIntensity));
    if (m_AmbientMode == 3 || m_AmbientMode == 0) equator = ground = sky;

    m_FinalAmbientProbe.Clear();
    m_FinalAmbientProbe.AddAmbient(equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), sky - equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), ground - equator);
}

ColorRGBAf RenderSettings::GetLightModelAmbient() const
{
    const ColorRGBAf sky = ForActiveColorSpace(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    return Scaled(sky, 0.5f);
}

void RenderSettings::SetupAmbient() const
{
    if (!HasGfxDevice()) return;
    const ColorRGBAf ambient = GetLightModelAmbient();
    // Found by name once: every forward pass sets the ambient up.
    static const int ambientIndex = BuiltinVectorIndex("glstate_lightmodel_ambient");
    static const int skyIndex = BuiltinVectorIndex("tovra_AmbientSky");
    static const int equatorIndex = BuiltinVectorIndex("tovra_AmbientEquator");
    static const int groundIndex = BuiltinVectorIndex("tovra_AmbientGround");
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetBuiltinVector(values, ambientIndex, {ambient.r, ambient.g, ambient.b, ambient.a});
    const ColorRGBAf sky = ForActiveColorSpace(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    const ColorRGBAf equator = ForActiveColorSpace(Scaled(m_AmbientEquatorColor, m_AmbientIntensity));
    const ColorRGBAf ground = ForActiveColorSpace(Scaled(m_AmbientGroundColor, m_AmbientIntensity));
    SetBuiltinVector(values, skyIndex, {sky.r, sky.g, sky.b, sky.a});
    SetBuiltinVector(values, equatorIndex, {equator.r, equator.g, equator.b, equator.a});
    SetBuiltinVector(values, groundIndex, {ground.r, ground.g, ground.b, ground.a});
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog) return 0.0f;
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}
