// The runtime manager's part of the frame: what changed since the last frame goes to the GI kit,
// one update is asked for, then the textures the kit rewrote are uploaded.
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Settings/LightmapSettings.h"

void GIKitRuntimeManager::RunFrameUpdate()
{
    // A scene without realtime GI costs nothing, and the queues keep their content.
    if (!GetGISettings().m_EnableRealtimeLightmaps || m_UpdateManager == nullptr) return;
    if (ComputeGIWorkerThreadCount(m_ProcessorCount) != m_WorkerThreadCount) RecreateUpdateManager();
    // The kit's worker is behind: nothing is issued or consumed until it catches up.
    if (m_UpdateManager == nullptr || m_UpdateManager->IsMaxUpdatesInFlight()) return;

    RenderPendingAlbedo();
    PushWorkerProperties(false);
    for (const Hash128& system : m_AlbedoUpdateList.Sorted())
        if (!IssueAlbedoUpdate(system)) ErrorString("Failed to issue albedo update.");
    m_AlbedoUpdateList.Clear();
    m_UpdateManager->Update();

    for (auto& entry : m_AtlasTextures)
        UploadDirtyAtlasTextures(*entry.second);
    ReleaseUnusedAtlasRecords();
}

void GIKitRuntimeManager::ReleaseUnusedAtlasRecords()
{
    dynamic_array<Hash128> unused(kMemTempAlloc);
    for (const auto& entry : m_AtlasTextures)
        if (entry.second->useCount.load() == 0 && entry.second->constructionCount.load() == 0)
            unused.push_back(entry.first);
    if (unused.empty()) return;
    m_UpdateManager->Flush();
    for (const Hash128& key : unused)
    {
        const auto found = m_AtlasTextures.find(key);
        if (!ReleaseAtlasRecord(*found->second)) continue;
        DeleteObjectWithLabel(found->second, kMemGI);
        m_AtlasTextures.erase(found);
    }
}

void GIKitRuntimeManager::PushWorkerProperties(bool force)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float bounce = settings != nullptr ? settings->m_GISettings.m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->m_GISettings.m_IndirectOutputScale : 1.0f;
    const float temporal = settings != nullptr ? settings->m_GISettings.m_TemporalCoherenceThreshold : 1.0f;
    gikit::UpdateManagerWorkerProperties& p = m_WorkerProperties;
    if (!force && !m_ForceWorkerPropertiesPush && p.m_State == 2 && p.m_BounceScale == bounce &&
        p.m_IndirectOutputScale == indirect && p.m_TemporalCoherenceThreshold == temporal)
        return;
    p.m_Reserved16 = 0.2f;
    m_ForceWorkerPropertiesPush = false;
    p.m_BounceScale = bounce;
    p.m_IndirectOutputScale = indirect;
    p.m_TemporalCoherenceThreshold = temporal;
    p.m_State = 2;
    if (m_UpdateManager == nullptr) return;
    m_UpdateManager->SetWorkerProperties(p);
    m_UpdateManager->SetUpdateCounter(-1);
}
