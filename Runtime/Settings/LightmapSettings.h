#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/GIKitSceneMapping.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Settings/SettingsReferences.h"

// One lightmap of the scene and its indirect companion.
struct LightmapData
{
    Texture2DReference m_Lightmap;
    Texture2DReference m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// The per-scene manager naming the scene's lightmaps, its baked light-probe asset, its
// global-illumination settings and the renderers' mapping onto the realtime GI systems. Kept in
// the global manager table's slot for it.
class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157, "LightmapSettings")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit LightmapSettings(MemoryLabel label) : LevelGameManager(label) {}

    // Settings back to their defaults; the lightmaps, the mapping and the probes stay.
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    GIKitSceneMapping m_GIKitSceneMapping;
    LightProbesReference m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    int32_t m_RuntimeCPUUsage = 25;

    // Runtime state the draws read; none of it is stored with the scene.
    // Texture identifiers of one realtime lightmap: lightmap, directionality, normal.
    struct RealtimeLightmapTextures
    {
        int32_t lightmap = 0;
        int32_t directionality = 0;
        int32_t normal = 0;
    };
    // The realtime lightmaps by index, filled by global illumination when it produces them.
    dynamic_array<RealtimeLightmapTextures> m_RealtimeLightmaps;
    // Bound for a baked or realtime index beyond its table.
    int32_t m_DefaultLightmapTextures[2] = {0, 0};
    RealtimeLightmapTextures m_DefaultRealtimeLightmapTextures;
    // A value of 2 forces the non-directional lightmap keywords whatever m_LightmapsMode says.
    int32_t m_LightmapsModeOverride = 0;
    // Whether renderers may use light-probe modes 1 (blending) and 2 (proxy data).
    bool m_EnableLightProbeBlending = true;
    bool m_EnableLightProbeProxyData = true;

    bool HasStaticLightmaps() const { return !m_Lightmaps.empty(); }
    bool HasRealtimeLightmaps() const { return !m_RealtimeLightmaps.empty(); }
};

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_GIKitSceneMapping, "m_GIKitSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.TransferArray(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");

    // Only reads convert: the building of a type tree does not answer for a stored version.
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsStoredVersionAtMost(3)) m_LightmapsMode = 1;
        if (transfer.IsStoredVersionAtMost(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}

// The scene's lightmap settings, or null when the scene has none.
LightmapSettings* GetLightmapSettings();
