#pragma once
#include <cstdint>

#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Textures/Texture2D.h"

class RuntimeScene;
class RenderSettings;

// Stored references to classes this program does not load as such yet.
struct MaterialReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Material>"; }
};
struct CubemapReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Cubemap>"; }
};

// The per-scene fog, ambient, skybox, reflection, halo, flare and sun settings. Each loaded scene
// has one; the one in the global manager slot is the one applied.
class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, "RenderSettings")
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kDefaultHaloStrength = 0.5f;
    static constexpr float kDefaultFlareStrength = 1.0f;
    static constexpr float kDefaultFlareFadeSpeed = 3.0f;

    explicit RenderSettings(MemoryLabel label);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    static void OnActiveSceneChanged(RuntimeScene* previous, RuntimeScene* next);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The sun light, or without one the main directional light of the light list.
    Light* GetSun() const;
    Texture2D* GetSpotCookie() const { return m_SpotCookie.Resolve(); }
    // The built-in "Soft.psd", 0 when the built-in resources lack it.
    static int32_t GetDefaultSpotCookieID();
    ColorRGBAf GetAmbientSkyColorScaled() const;

    // Fog, ambient, the final ambient probe, the attenuation and halo textures, the spot cookie
    // and every light's halo and flare, as shader globals.
    void ApplySettings();
    void ApplyFog();
    void SetUseFog(bool fog);
    bool GetUseFog() const { return m_Fog; }
    void UpdateFinalAmbientProbe();
    // The ambient built-ins, written each time forward drawing starts.
    void SetupAmbient() const;
    ColorRGBAf GetLightModelAmbient() const;
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    // How much fog covers something at this distance (exponential squared whatever the mode).
    float CalcFogFactor(float distance) const;

    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }

    bool m_Fog;
    ColorRGBAf m_FogColor;
    int32_t m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
    MaterialReference m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    float m_ReflectionIntensity;
    CubemapReference m_CustomReflection;
    CubemapReference m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;
};

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    // Data of version 1 kept one flat ambient colour.
    bool flatAmbient = false;
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            ColorRGBAf ambient = m_AmbientSkyColor;
            transfer.Transfer(ambient, "m_AmbientLight");
            m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
            flatAmbient = true;
        }
    }
    if (!flatAmbient)
    {
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
        transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
        transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    }
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", 0x800);
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", 0x800);
    transfer.Transfer(m_Sun, "m_Sun");

    if constexpr (TransferFunction::IsReading())
    {
        if (flatAmbient) m_AmbientMode = 3;
        if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == 3)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsStoredVersionAtMost(5))
        {
            if (m_AmbientMode != 1 && GetActiveColorSpace() == 1)
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
    }
}

// The render settings in the global manager slot, or null.
RenderSettings* GetRenderSettings();

// Looks up "_LightTextureB0" and "_HaloFalloff" (done by the class initialisation).
void InitializeRenderSettingsPropertyIDs();

enum HaloFlareUpdate
{
    kUpdateHalosAndFlares = 0,
    kUpdateHalos = 1,
    kUpdateFlares = 2,
};
// Every light of the global light list, in order, picks up the current halo or flare settings.
void UpdateAllLightHalosAndFlares(int kind);
