#include "Runtime/Settings/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LightmapSettings, LevelGameManager, &ProduceHelper<LightmapSettings>, false);
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildLightmapTextureTable();
    // Renderers are looked up by their loaded instance IDs.
    m_GIKitSceneMapping.RebuildRendererIndex();
}

bool LightmapSettings::CanAppendLightmaps(size_t count) const
{
    if (m_Lightmaps.size() + count <= size_t(kMaxLightmaps)) return true;
    ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(count),
                             kMaxLightmaps));
    return false;
}

bool LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty()) return true;
    if (!CanAppendLightmaps(lightmaps.size())) return false;
    const int first = int(m_Lightmaps.size());
    for (const LightmapData& lightmap : lightmaps)
        m_Lightmaps.push_back(lightmap);
    GIKitSceneRange range;
    range.sceneKey = LightmapSceneKey(sceneHandle);
    range.first = first;
    range.count = int(lightmaps.size());
    m_SceneLightmapRanges.push_back(range);
    RebuildLightmapTextureTable();
    return true;
}

std::pair<int, int> LightmapSettings::RemoveSceneLightmaps(int sceneHandle)
{
    const void* key = LightmapSceneKey(sceneHandle);
    size_t k = 0;
    while (k < m_SceneLightmapRanges.size() && m_SceneLightmapRanges[k].sceneKey != key)
        ++k;
    if (k == m_SceneLightmapRanges.size()) return {-1, 0};
    const GIKitSceneRange range = m_SceneLightmapRanges[k];
    // Ranges come from our own appends, but stay inside the table whatever they say.
    const int first = std::clamp(range.first, 0, int(m_Lightmaps.size()));
    const int count = std::clamp(range.count, 0, int(m_Lightmaps.size()) - first);
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + first + count);
    m_SceneLightmapRanges.erase(m_SceneLightmapRanges.begin() + k);
    const bool wasLast = k == m_SceneLightmapRanges.size();
    for (size_t later = k; later < m_SceneLightmapRanges.size(); ++later)
        m_SceneLightmapRanges[later].first -= count;
    RebuildLightmapTextureTable();
    if (wasLast) return {-1, 0};
    return {first + count, -count};
}

void LightmapSettings::SetDynamicLightmaps(const RealtimeLightmapTextures* textures, int count)
{
    m_RealtimeLightmaps.clear();
    for (int i = 0; i < count; ++i)
        m_RealtimeLightmaps.push_back(textures[i]);
}

Vector4f LightmapSettings::GetDynamicLightmapDecodeValues()
{
    // Realtime lightmaps are RGBM with a range of 5; in gamma space the value is raised by 1/2.2.
    return Vector4f(5.0f, GetActiveColorSpace() == 0 ? 0.4545455f : 1.0f, 0.0f, 0.0f);
}

namespace
{
const LightmapIndexListener* s_LightmapIndexListener = nullptr;
const RealtimeGISceneHooks* s_RealtimeGISceneHooks = nullptr;
} // namespace

void SetLightmapIndexListener(const LightmapIndexListener* listener)
{
    s_LightmapIndexListener = listener;
}

const LightmapIndexListener* GetLightmapIndexListener()
{
    return s_LightmapIndexListener;
}

void SetRealtimeGISceneHooks(const RealtimeGISceneHooks* hooks)
{
    s_RealtimeGISceneHooks = hooks;
}

const RealtimeGISceneHooks* GetRealtimeGISceneHooks()
{
    return s_RealtimeGISceneHooks;
}

LightmapSettings* GetLightmapSettings()
{
    return DynamicCastExactFirst<LightmapSettings>(GetGlobalManagerSlot(kLightmapSettings));
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->m_GISettings : kDefaults;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_RealtimeGISceneHooksCensus("SetRealtimeGISceneHooks",
                                               [] { return s_RealtimeGISceneHooks != nullptr; });
