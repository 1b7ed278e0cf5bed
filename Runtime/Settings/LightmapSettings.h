#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/GIKitSceneMapping.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Settings/SettingsReferences.h"

class AwakeFromLoadQueue;
class LightProbes;
struct SphericalHarmonicsL2;
struct Vector3f;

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
    // Rebuilds the lightmap texture table.
    void AwakeAfterLoad(int mode) override;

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

    // Indices 0xFFFE and 0xFFFF mean "no lightmap", so one manager holds at most this many.
    static constexpr int kMaxLightmaps = 0xFFFD;

    // (colour, indirect) texture identifiers per lightmap; the black texture for one that does
    // not resolve. Rebuilt after loading and after every change of m_Lightmaps.
    dynamic_array<std::pair<int32_t, int32_t>> m_LightmapTextures{kMemDynamicArray};
    // Which lightmaps came with which loaded scene.
    dynamic_array<GIKitSceneRange> m_SceneLightmapRanges{kMemDynamicArray};
    void RebuildLightmapTextureTable();

    // Whether count more lightmaps fit; logs the limit error when they do not.
    bool CanAppendLightmaps(size_t count) const;
    // Appends an additively loaded scene's lightmaps and records its range; refused (with the
    // limit error) when they would not fit.
    bool AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Removes the lightmaps the scene brought. Answers (end of the removed range, minus the removed
    // count) so later indices can be moved, or (-1, 0) when nothing after it moves.
    std::pair<int, int> RemoveSceneLightmaps(int sceneHandle);
    // Replaces the realtime lightmap texture table (the GI manager's output textures).
    void SetDynamicLightmaps(const RealtimeLightmapTextures* textures, int count);
    const GIKitSceneMapping& GetSceneMapping() const { return m_GIKitSceneMapping; }

    Vector4f GetLightmapDecodeValues() const;
    static Vector4f GetDynamicLightmapDecodeValues();

    // The light-probe asset, loaded on demand; null without one.
    LightProbes* GetLightProbes() const;
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    // Probe lighting at a point, scaled realtime data included; `cellHint` is the renderer's cache.
    void GetInterpolatedLightProbe(const Vector3f& position, int& cellHint, SphericalHarmonicsL2& out) const;
    void GetLightProbeCoefficients(int probe, SphericalHarmonicsL2& out) const;
};

// The key scene ranges are stored under for a scene handle.
inline const void* LightmapSceneKey(int sceneHandle)
{
    return reinterpret_cast<const void*>(intptr_t(sceneHandle));
}

// Raises a 16-bit lightmap index by offset, leaving the reserved values 0xFFFE and 0xFFFF alone.
inline uint16_t OffsetLightmapIndex(uint16_t index, int offset)
{
    return index >= 0xFFFE ? index : uint16_t(int(index) + offset);
}

// Scene callbacks, registered at engine start: an additive load merges the scene's lightmaps, scene
// mapping and light probes into the active manager (raising its renderers' lightmap indices); a
// single load makes the scene's own ranges; an unload removes the scene's share and moves later
// renderers' indices down.
void LightmapSettingsSceneLoaded(int sceneHandle, AwakeFromLoadQueue& loadedObjects, int loadMode);
void LightmapSettingsSceneUnloaded(int sceneHandle);

// Told when loaded renderers' lightmap indices were raised and when an unload moved them down.
struct LightmapIndexListener
{
    void (*indicesRaised)(AwakeFromLoadQueue& loadedObjects, int bakedOffset, int realtimeOffset) = nullptr;
    void (*indicesShifted)(int bakedEnd, int bakedShift, int realtimeEnd, int realtimeShift) = nullptr;
};
void SetLightmapIndexListener(const LightmapIndexListener* listener);
const LightmapIndexListener* GetLightmapIndexListener();

// The realtime global-illumination manager's part in scene loading; none until it is installed.
struct RealtimeGISceneHooks
{
    void (*sceneLoaded)(int sceneHandle) = nullptr;
    void (*sceneMappingChanged)() = nullptr;
};
void SetRealtimeGISceneHooks(const RealtimeGISceneHooks* hooks);
const RealtimeGISceneHooks* GetRealtimeGISceneHooks();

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
