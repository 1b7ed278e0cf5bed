#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"

#include <cstring>

#include "Kits/GIKit/Lights.h"
#include "Kits/GIKit/Memory.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GI/GIKit/GIAlbedoUpdate.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/HLRTThreadGroup.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDimension.h"

namespace
{
const char* const kBundleArchivePrefix = "archive:/";

LightProbes* CurrentLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

// The device texture of an atlas texture; the built-in default for one that does not exist.
int32_t DeviceTextureOf(int32_t instanceID, bool& exists)
{
    const Texture* texture = dynamic_cast<const Texture*>(FindInstanceIDInMap(instanceID));
    exists = texture != nullptr;
    return exists ? texture->GetTextureID() : GetDefaultTextureID(kTexDim2D);
}
} // namespace

gikit::GeoGuid ToGeoGuid(const Hash128& hash)
{
    return gikit::GeoGuid::FromBytes(hash.hashData.bytes);
}

Hash128 ToHash128(const gikit::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.hashData.bytes, &guid, sizeof(guid));
    return hash;
}

std::string GetGISceneFolder(const std::string& scenePath)
{
    return JoinPath(JoinPath(DeleteLastPathComponent(scenePath), "GI"), RemoveExtension(LastPathComponent(scenePath)));
}

bool IsGISceneFolderAllowed(const std::string& folder)
{
    if (folder.empty()) return true;
    if (StartsWith(folder.c_str(), kBundleArchivePrefix)) return IsRelativePathInsideRoot(folder.substr(std::strlen(kBundleArchivePrefix)));
    // Any other handler prefix, an absolute path or ".." would read outside the data folder.
    return folder.find(':') == std::string::npos && IsRelativePathInsideRoot(folder);
}

GIKitRuntimeManager::GIKitRuntimeManager() : m_ProcessorCount(::GetProcessorCount())
{
}

GIKitRuntimeManager::~GIKitRuntimeManager()
{
    DetachProbeOutput();
    Reset();
    if (m_UpdateManager != nullptr) m_UpdateManager->Release();
    m_UpdateManager = nullptr;
    // Records a system still wrote into while the reset ran are free now that the systems are gone.
    ReleaseAtlasRecords();
    for (auto& entry : m_AtlasTextures)
        DeleteObjectWithLabel(entry.second, kMemGI);
    m_AtlasTextures.clear();
    TOVRA_FREE(kMemGI, m_EnvironmentBuffer);
    gikit::Delete(m_LightFalloffTable, "LightFalloffTable");
    m_DataCache.Clear();
}

bool GIKitRuntimeManager::UpdateRendererEmission(BaseRenderer* renderer, const ColorRGBAf& colour)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr) return false;
    const GIKitSceneMapping& mapping = settings->GetSceneMapping();
    const Object* object = renderer != nullptr ? dynamic_cast<const Object*>(renderer) : nullptr;
    const GIKitRendererInformation* record = mapping.FindRendererInformation(object != nullptr ? object->GetInstanceID() : 0);
    if (record == nullptr || record->systemId < 0 || size_t(record->systemId) >= mapping.m_Systems.size()) return false;
    const GIKitSystemInformation& system = mapping.m_Systems[size_t(record->systemId)];
    RadiosityData* data = m_DataCache.GetSystemEntry(system.radiositySystemHash);
    if (data == nullptr || !ApplyEmissiveColour(record->instanceHash, data, colour)) return false;
    m_AlbedoUpdateList.Insert(system.inputSystemHash);
    return true;
}

bool GIKitRuntimeManager::UpdateRendererMaterials(int32_t rendererInstanceID)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr) return false;
    const Hash128 system = settings->GetSceneMapping().GetRendererInputSystemHash(rendererInstanceID);
    if (!system.IsValid()) return false;
    m_PendingAlbedoRequests.Insert(system);
    return true;
}

void GIKitRuntimeManager::UpdateAllMaterials()
{
    for (const auto& system : m_Systems)
        m_PendingAlbedoRequests.Insert(system.first);
}

void GIKitRuntimeManager::SceneLoaded(int sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    const RuntimeScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    std::string path;
    if (scene != nullptr && scene->GetBuildIndex() == -1)
        path = scene->GetPath();
    else if (scene != nullptr)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        const size_t index = size_t(scene->GetBuildIndex());
        if (build != nullptr && index < build->scenes.size()) path = build->scenes[index];
    }
    const std::string folder = GetGISceneFolder(path);
    if (!IsGISceneFolderAllowed(folder))
    {
        ErrorString(FormatString("The GI folder '%s' of scene '%s' lies outside the data folder; its GI data is not loaded.",
                                 folder.c_str(), path.c_str()));
        LoadSceneData("");
        return;
    }
    LoadSceneData(folder.c_str());
}

void GIKitRuntimeManager::LoadSceneData(const char* folderText)
{
    const std::string folder = folderText != nullptr ? folderText : "";
    if (m_UpdateManager != nullptr) m_UpdateManager->Flush();

    LightmapSettings* settings = GetLightmapSettings();
    LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    SortedHashVector<Hash128> systems(kMemTempAlloc);
    if (settings != nullptr)
        for (const GIKitSystemInformation& system : settings->GetSceneMapping().m_Systems)
            systems.Insert(system.radiositySystemHash);
    SortedHashVector<Hash128> probeSets(kMemTempAlloc);
    if (probes != nullptr)
    {
        for (const ProbeSetIndex& record : probes->m_Data.m_ProbeSets)
            probeSets.Insert(record.m_Hash);
        probes->RebuildProbeSetLookup();
    }

    LoadSystemData(folder, systems);
    LoadProbeSetData(folder, probeSets);

    const size_t probeCount = probes != nullptr ? size_t(probes->GetProbeCount()) : 0;
    if (probeCount != m_ProbeOutput.size() || probeSets.GetHash() != m_DataCache.GetLoadedProbeSets().GetHash())
    {
        // Every probe set in the kit writes into the array being replaced: they are added again,
        // into the new one, below.
        RemoveAllProbeSetsFromKit();
        DetachProbeOutput();
        if (m_UpdateManager != nullptr) m_UpdateManager->Flush();
        m_ProbeOutput.clear_dealloc();
        m_ProbeOutput.resize_initialized(probeCount, RealtimeProbeEntry());
    }
    dynamic_array<ProbeSetIndex> records(kMemTempAlloc);
    if (probes != nullptr) records.assign(probes->m_Data.m_ProbeSets.begin(), probes->m_Data.m_ProbeSets.end());

    if (m_UpdateManager == nullptr) RecreateUpdateManager();
    SyncSystems(systems, true);
    SyncProbeSets(probeSets, true, records);

    m_DataCache.MergePending();
    m_DataCache.UnloadSystemsNotIn(systems);
    m_DataCache.UnloadProbeSetsNotIn(probeSets);
    SyncWithCache(records);

    if (probes != nullptr)
    {
        if (m_ProbeOutputHolder != probes->GetInstanceID()) DetachProbeOutput();
        probes->SetRealtimeProbeData(&m_ProbeOutput);
        if (probes->GetRealtimeProbeData() == &m_ProbeOutput) m_ProbeOutputHolder = probes->GetInstanceID();
    }
    if (GetGISettings().m_EnableRealtimeLightmaps)
    {
        UpdateAllMaterials();
        m_EnvironmentHash = Hash128(~0ull, ~0ull);
    }
    PublishRealtimeLightmaps();
}

void GIKitRuntimeManager::PublishRealtimeLightmaps()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr) return;
    const GIKitSceneMapping& mapping = settings->GetSceneMapping();
    dynamic_array<LightmapSettings::RealtimeLightmapTextures> published(kMemTempAlloc);
    for (const GIKitSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        const bool mapped = atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size();
        const GIKitSystemInformation system = mapped ? mapping.m_Systems[size_t(atlas.firstSystemId)] : GIKitSystemInformation();
        const GIAtlasTextureRecord* record = nullptr;
        if (const GIDataRecord* loaded = m_LoadedSystems.Find(system.radiositySystemHash))
            if (m_Systems.count(loaded->identifier) != 0)
            {
                const auto found = m_AtlasTextures.find(atlas.atlasHash);
                if (found != m_AtlasTextures.end()) record = found->second;
            }
        bool exists[3];
        int32_t textures[3];
        for (int i = 0; i < 3; ++i)
            textures[i] = DeviceTextureOf(record != nullptr ? record->textures[i] : 0, exists[i]);
        if (!exists[0])
            WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                       Hash128ToHexString(system.inputSystemHash).c_str(),
                                       Hash128ToHexString(system.radiositySystemHash).c_str()));
        // Output 0 lights the renderers; the directionality texture and output 1 serve the
        // directional modes.
        LightmapSettings::RealtimeLightmapTextures triple;
        triple.lightmap = textures[0];
        triple.directionality = textures[2];
        triple.normal = textures[1];
        published.push_back(triple);
    }
    settings->SetDynamicLightmaps(published.data(), int(published.size()));
}

void GIKitRuntimeManager::ShutDownUpdateManager()
{
    if (m_UpdateManager == nullptr) return;
    m_UpdateManager->Flush();
    m_UpdateManager->StopWorker();
    m_UpdateManager->Release();
    m_UpdateManager = nullptr;
}

void GIKitRuntimeManager::RecreateUpdateManager()
{
    RemoveAllSystemsAndProbeSets(false);
    ShutDownUpdateManager();
    m_LightSet.ClearAndFree();
    m_EnvironmentHash = Hash128();

    m_WorkerThreadCount = ComputeGIWorkerThreadCount(m_ProcessorCount);
    HLRTThreadGroup* group = CreateHLRTThreadGroup(m_WorkerThreadCount);
    m_UpdateManager =
        group != nullptr ? CreateHLRTManager(MakeHLRTManagerProperties(&m_TextureAllocator, group), this) : nullptr;
    if (m_UpdateManager == nullptr)
    {
        if (group != nullptr) group->Release();
        ErrorString("Failed to create the GIKit update manager: realtime global illumination is off.");
        return;
    }
    PushWorkerProperties(true);

    dynamic_array<ProbeSetIndex> records(kMemTempAlloc);
    if (const LightProbes* probes = CurrentLightProbes())
        records.assign(probes->m_Data.m_ProbeSets.begin(), probes->m_Data.m_ProbeSets.end());
    SyncWithCache(records);
}

void GIKitRuntimeManager::ReleaseAtlasRecords()
{
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        // A record a system still writes into keeps its textures and its memory.
        if (!ReleaseAtlasRecord(*it->second))
        {
            ++it;
            continue;
        }
        DeleteObjectWithLabel(it->second, kMemGI);
        it = m_AtlasTextures.erase(it);
    }
}

void GIKitRuntimeManager::Reset()
{
    RemoveAllSystemsAndProbeSets(true);
    if (m_UpdateManager != nullptr) m_UpdateManager->Update();
    m_PendingAlbedoRequests.ClearAndFree();
    m_AlbedoUpdateList.ClearAndFree();
    ReleaseAtlasRecords();
    m_LightSet.ClearAndFree();
    m_EnvironmentHash = Hash128();
}

Hash128 GIKitRuntimeManager::FindDataHash(const Hash128& identifier) const
{
    const auto found = m_IdentifierToData.find(identifier);
    return found != m_IdentifierToData.end() ? found->second : Hash128();
}

const gikit::LightFalloffTable* GIKitRuntimeManager::GetLightFalloffTable()
{
    if (m_LightFalloffTable != nullptr) return m_LightFalloffTable;
    m_LightFalloffTable = gikit::New<gikit::LightFalloffTable>("LightFalloffTable");
    if (m_LightFalloffTable == nullptr) return nullptr;
    m_LightFalloffTable->m_Values[0] = m_LightFalloffTable->m_Values[1] = 0.0f;
    // The kit samples the table at fixed distances; the engine's attenuation is of the squared one.
    for (int i = 2; i <= 14; ++i)
    {
        const float t = gikit::LightFalloffTable::kSampleDistances[i];
        m_LightFalloffTable->m_Values[i] = ComputeLightAttenuation(t * t);
    }
    return m_LightFalloffTable;
}

void GIKitRuntimeManager::DetachProbeOutput()
{
    if (m_ProbeOutputHolder == 0) return;
    if (LightProbes* holder = dynamic_cast<LightProbes*>(FindInstanceIDInMap(m_ProbeOutputHolder)))
        if (holder->GetRealtimeProbeData() == &m_ProbeOutput) holder->SetRealtimeProbeData(nullptr);
    m_ProbeOutputHolder = 0;
}
