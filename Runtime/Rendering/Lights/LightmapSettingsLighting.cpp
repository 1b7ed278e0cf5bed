// The parts of the lightmap settings that reach textures, light probes and renderers: the texture
// table, the decode values, the probe getters and the merge and split of lightmaps when scenes
// load additively and unload.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"

namespace
{
int32_t TextureIDOrBlack(const Texture2DReference& reference)
{
    const Texture* texture = PPtr<Texture>(reference.GetInstanceID()).Resolve();
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}

template <class Visit> void ForEachLoadedRenderer(AwakeFromLoadQueue& loaded, Visit visit)
{
    for (int q = 0; q < AwakeFromLoadQueue::kMaxQueues; ++q)
        for (const AwakeFromLoadQueue::Item& item : loaded.GetQueue(q))
            if (item.object != nullptr && Object::IsDerivedFrom(item.classID, Renderer::kClassID))
                if (BaseRenderer* renderer = dynamic_cast<Renderer*>(item.object)) visit(*renderer);
}

LightmapSettings* FindLoadedLightmapSettings(AwakeFromLoadQueue& loaded)
{
    for (int q = 0; q < AwakeFromLoadQueue::kMaxQueues; ++q)
        for (const AwakeFromLoadQueue::Item& item : loaded.GetQueue(q))
            if (item.classID == LightmapSettings::kClassID && item.object != nullptr)
                return dynamic_cast<LightmapSettings*>(item.object);
    return nullptr;
}

void MergeAdditiveScene(LightmapSettings& active, LightmapSettings& loaded, int sceneHandle,
                        AwakeFromLoadQueue& loadedObjects)
{
    if (loaded.m_LightmapsMode != active.m_LightmapsMode)
        WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: "
                                   "%d. Loaded: %d. Will use: %d.",
                                   active.m_LightmapsMode, loaded.m_LightmapsMode, active.m_LightmapsMode));

    // The limit is checked before any index moves: a refused scene's renderers get no baked
    // lightmap rather than indices past the table.
    const bool lightmapsFit = active.CanAppendLightmaps(loaded.m_Lightmaps.size());
    const int bakedOffset = int(active.m_Lightmaps.size());
    const int realtimeOffset = int(active.m_GIKitSceneMapping.m_SystemAtlases.size());
    if (bakedOffset != 0 || realtimeOffset != 0 || !lightmapsFit)
    {
        ForEachLoadedRenderer(loadedObjects, [&](BaseRenderer& renderer) {
            renderer.m_LightmapIndex =
                lightmapsFit ? OffsetLightmapIndex(renderer.m_LightmapIndex, bakedOffset) : uint16_t(0xFFFF);
            renderer.m_LightmapIndexDynamic = OffsetLightmapIndex(renderer.m_LightmapIndexDynamic, realtimeOffset);
        });
        const LightmapIndexListener* listener = GetLightmapIndexListener();
        if (listener != nullptr && listener->indicesRaised != nullptr)
            listener->indicesRaised(loadedObjects, bakedOffset, realtimeOffset);
    }
    if (lightmapsFit) active.AppendLightmaps(sceneHandle, loaded.m_Lightmaps);

    if (!loaded.m_GIKitSceneMapping.m_Systems.empty())
        active.m_GIKitSceneMapping.MergeSceneMapping(loaded.m_GIKitSceneMapping, LightmapSceneKey(sceneHandle));
}
} // namespace

void LightmapSettings::RebuildLightmapTextureTable()
{
    m_LightmapTextures.clear();
    for (const LightmapData& lightmap : m_Lightmaps)
        m_LightmapTextures.push_back(
            std::make_pair(TextureIDOrBlack(lightmap.m_Lightmap), TextureIDOrBlack(lightmap.m_IndirectLightmap)));
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture* first =
        m_Lightmaps.empty() ? nullptr : PPtr<Texture>(m_Lightmaps[0].m_Lightmap.GetInstanceID()).Resolve();
    if (first == nullptr) return GetTextureDecodeValues(0, false);
    const bool linear = GetActiveColorSpace() == 1;
    return GetTextureDecodeValues(first->GetLightmapFormat(), linear && first->GetStoredColorSpace() == 1);
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return PPtr<LightProbes>(m_LightProbes.GetInstanceID()).Resolve();
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedronCount() > 0;
}

void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int& cellHint,
                                                 SphericalHarmonicsL2& out) const
{
    out.Clear();
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        cellHint = -1;
        return;
    }
    float weights[4], t = 0.0f;
    probes->GetInterpolatedProbe(position, m_GISettings.m_IndirectOutputScale, cellHint, weights, t, out);
}

void LightmapSettings::GetLightProbeCoefficients(int probe, SphericalHarmonicsL2& out) const
{
    out.Clear();
    if (const LightProbes* probes = GetLightProbes())
        probes->GetProbeHarmonics(probe, m_GISettings.m_IndirectOutputScale, out);
}

LightProbes* GetCurrentLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr) return nullptr;
    LightProbes* probes = settings->GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0 ? probes : nullptr;
}

void LightmapSettingsSceneLoaded(int sceneHandle, AwakeFromLoadQueue& loadedObjects, int loadMode)
{
    LightmapSettings* active = GetLightmapSettings();
    if (loadMode == 1 || loadMode == 5)
    {
        LightmapSettings* loaded = FindLoadedLightmapSettings(loadedObjects);
        if (loaded != nullptr && active != nullptr && loaded != active)
        {
            if (!loaded->m_Lightmaps.empty() || !loaded->m_GIKitSceneMapping.m_Systems.empty())
                MergeAdditiveScene(*active, *loaded, sceneHandle, loadedObjects);
            if (loaded->HasLightProbes()) active->m_LightProbes = loaded->m_LightProbes;
        }
    }
    else if (active != nullptr)
    {
        active->m_GIKitSceneMapping.ResetSceneRanges(LightmapSceneKey(sceneHandle));
        active->m_SceneLightmapRanges.clear();
        if (!active->m_Lightmaps.empty())
        {
            GIKitSceneRange range;
            range.sceneKey = LightmapSceneKey(sceneHandle);
            range.count = int(active->m_Lightmaps.size());
            active->m_SceneLightmapRanges.push_back(range);
        }
    }
    const RealtimeGISceneHooks* hooks = GetRealtimeGISceneHooks();
    if (hooks != nullptr && hooks->sceneLoaded != nullptr) hooks->sceneLoaded(sceneHandle);
}

void LightmapSettingsSceneUnloaded(int sceneHandle)
{
    LightmapSettings* active = GetLightmapSettings();
    if (active == nullptr) return;
    std::pair<int, int> realtime(-1, 0);
    const int range = active->m_GIKitSceneMapping.FindSceneRange(LightmapSceneKey(sceneHandle));
    if (range >= 0)
    {
        realtime = active->m_GIKitSceneMapping.RemoveSceneMapping(range);
        const RealtimeGISceneHooks* hooks = GetRealtimeGISceneHooks();
        if (hooks != nullptr && hooks->sceneMappingChanged != nullptr) hooks->sceneMappingChanged();
    }
    const std::pair<int, int> baked = active->RemoveSceneLightmaps(sceneHandle);
    if (baked.second == 0 && realtime.second == 0) return;

    if (RendererScene* scene = GetRendererScenePtr())
    {
        SceneNode* nodes = scene->GetNodes();
        for (int i = 0; i < scene->GetNodeCount(); ++i)
        {
            BaseRenderer* renderer = nodes[i].renderer;
            if (renderer == nullptr) continue;
            if (baked.second != 0 && renderer->m_LightmapIndex < 0xFFFE && renderer->m_LightmapIndex >= baked.first)
                renderer->m_LightmapIndex = OffsetLightmapIndex(renderer->m_LightmapIndex, baked.second);
            if (realtime.second != 0 && renderer->m_LightmapIndexDynamic < 0xFFFE &&
                renderer->m_LightmapIndexDynamic >= realtime.first)
                renderer->m_LightmapIndexDynamic =
                    OffsetLightmapIndex(renderer->m_LightmapIndexDynamic, realtime.second);
        }
    }
    const LightmapIndexListener* listener = GetLightmapIndexListener();
    if (listener != nullptr && listener->indicesShifted != nullptr)
        listener->indicesShifted(baked.first, baked.second, realtime.first, realtime.second);
}

namespace
{
void RegisterLightmapSceneCallbacks(void*)
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Register(&LightmapSettingsSceneLoaded);
    GetGlobalCallbacks().sceneUnloaded.Register(&LightmapSettingsSceneUnloaded);
}

void UnregisterLightmapSceneCallbacks(void*)
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Unregister(&LightmapSettingsSceneLoaded);
    GetGlobalCallbacks().sceneUnloaded.Unregister(&LightmapSettingsSceneUnloaded);
}

InitCleanupRegistrar gLightmapSceneCallbacksRegistrar(&RegisterLightmapSceneCallbacks,
                                                      &UnregisterLightmapSceneCallbacks);
} // namespace
