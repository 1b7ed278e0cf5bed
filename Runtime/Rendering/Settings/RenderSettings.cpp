#include "Runtime/Rendering/Settings/RenderSettings.h"

#include <algorithm>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Textures/BuiltinTextures.h"

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(RenderSettings, LevelGameManager, &ProduceHelper<RenderSettings>, false);
}

void RenderSettings::InitializeClass()
{
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    CreateGlobalLightList();
    CreateReflectionProbes();
    InitializeRenderSettingsPropertyIDs();
    GetGlobalCallbacks().activeSceneChanged.Register(&RenderSettings::OnActiveSceneChanged);
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    GetGlobalCallbacks().activeSceneChanged.Unregister(&RenderSettings::OnActiveSceneChanged);
    DestroyGlobalLightList();
    DestroyReflectionProbes();
    CleanupBuiltinTextures();
}

void RenderSettings::OnActiveSceneChanged(RuntimeScene*, RuntimeScene*)
{
    if (RenderSettings* settings = GetRenderSettings()) settings->ApplySettings();
}

RenderSettings::RenderSettings(MemoryLabel label)
    : LevelGameManager(label), m_Fog(false), m_FogColor(0.5f, 0.5f, 0.5f, 1.0f), m_FogMode(3),
      m_FogDensity(0.01f), m_LinearFogStart(0.0f), m_LinearFogEnd(300.0f),
      m_AmbientSkyColor(0.212f, 0.227f, 0.259f, 1.0f), m_AmbientEquatorColor(0.114f, 0.125f, 0.133f, 1.0f),
      m_AmbientGroundColor(0.047f, 0.043f, 0.035f, 1.0f), m_AmbientIntensity(1.0f), m_AmbientMode(0),
      m_HaloStrength(kDefaultHaloStrength), m_FlareStrength(kDefaultFlareStrength),
      m_FlareFadeSpeed(kDefaultFlareFadeSpeed), m_DefaultReflectionMode(0),
      m_DefaultReflectionResolution(128), m_ReflectionBounces(1), m_ReflectionIntensity(1.0f)
{
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_HaloStrength = kDefaultHaloStrength;
    m_FlareStrength = kDefaultFlareStrength;
    m_FlareFadeSpeed = kDefaultFlareFadeSpeed;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_SpotCookie.SetInstanceID(GetDefaultSpotCookieID());
}

int32_t RenderSettings::GetDefaultSpotCookieID()
{
    const BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResourceInstanceID(Texture2D::kClassID, "Soft.psd") : 0;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, int32_t(2));
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f) m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, int32_t(1), int32_t(5));
}

void RenderSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == 0 && GetRenderSettings() == this) ApplySettings();
}

Light* RenderSettings::GetSun() const
{
    if (Light* sun = m_Sun.Resolve()) return sun;
    return FindMainDirectionalLight(true);
}

ColorRGBAf RenderSettings::GetAmbientSkyColorScaled() const
{
    const float i = m_AmbientIntensity;
    return ColorRGBAf(m_AmbientSkyColor.r * i, m_AmbientSkyColor.g * i, m_AmbientSkyColor.b * i,
                      m_AmbientSkyColor.a * i);
}

RenderSettings* GetRenderSettings()
{
    return DynamicCastExactFirst<RenderSettings>(GetGlobalManagerSlot(kRenderSettings));
}
