#pragma once
#include <map>
#include <string>

#include "Kits/GIKit/GeoTypes.h"
#include "Kits/GIKit/UpdateTypes.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GI/GIKit/GIDataCache.h"
#include "Runtime/GI/GIKit/SortedHashVector.h"
#include "Runtime/GI/GIKit/TovraGPUTexture.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class HLRTManager;
struct GIAtlasTextureRecord;
namespace gikit
{
class CpuSystem;
class CpuProbeSet;
class LightFalloffTable;
} // namespace gikit

// A realtime light as last sent to the GI kit: its hash (also its identifier in the kit), then the
// light's instance ID.
struct GILightRecord
{
    Hash128 hash;
    int32_t instanceID = 0;
};

// What comparing a loaded set with a requested set found: the hashes to add (ascending) and the
// loaded records to remove (ascending by data hash).
struct GIChangeList
{
    dynamic_array<Hash128> additions{kMemTempAlloc};
    dynamic_array<GIDataRecord> removals{kMemTempAlloc};
};

// Additions plus removals; 0 (and an empty list) when the two sets' contents are equal.
int DiffLoadedSet(SortedHashVector<GIDataRecord>& loaded, SortedHashVector<Hash128>& requested, GIChangeList& out);

// The GI folder of a scene at "folder/name.ext": "folder/GI/name" ("GI/name" without a folder).
std::string GetGISceneFolder(const std::string& scenePath);
// GI folders come from stored scene paths and must stay inside the data folder (or inside a
// mounted bundle's "archive:/" tree).
bool IsGISceneFolderAllowed(const std::string& folder);

// The engine's realtime global illumination: keeps the GI kit's update manager in step with the GI
// systems and probe sets of the loaded scenes (their mapping in the lightmap settings, their probe
// sets in the light probes), their precomputed data in the GI data cache, and the realtime
// light-probe output. One exists while the engine runs (GIModule.h). Main thread only; every
// removal of data the kit's workers may read is preceded by a flush.
class GIKitRuntimeManager final : public IGIKit
{
public:
    GIKitRuntimeManager();
    ~GIKitRuntimeManager();
    GIKitRuntimeManager(const GIKitRuntimeManager&) = delete;
    GIKitRuntimeManager& operator=(const GIKitRuntimeManager&) = delete;

    bool UpdateRendererEmission(BaseRenderer* renderer, const ColorRGBAf& colour) override;
    bool UpdateRendererMaterials(int32_t rendererInstanceID) override;
    void SceneLoaded(int sceneHandle) override;
    void LoadSceneData(const char* folder) override;
    void UpdateAllMaterials() override;

    // A new update manager (and thread group) for the processor count, holding what the cache
    // holds; the old one is shut down first, its data kept.
    void RecreateUpdateManager();
    // Every system and probe set removed with its data, the queues and atlas textures released.
    void Reset();
    // The kit's falloff table with the engine's light attenuation, made on first use.
    const gikit::LightFalloffTable* GetLightFalloffTable();
    // Hands the lightmap settings each atlas's output textures (the default texture for a missing one).
    void PublishRealtimeLightmaps();
    // A system's or probe set's data hash by its identifier; zero when unknown.
    Hash128 FindDataHash(const Hash128& identifier) const;

    // Systems and probe sets. The loads fetch what the cache lacks; true when all of it is there.
    bool LoadSystemData(const std::string& folder, SortedHashVector<Hash128>& requested);
    bool LoadProbeSetData(const std::string& folder, SortedHashVector<Hash128>& requested);
    // Adds and removes so that the update manager holds the requested set; with unload the removed
    // ones' data leaves the cache, one flush per removal.
    void SyncSystems(SortedHashVector<Hash128>& requested, bool unload);
    void SyncProbeSets(SortedHashVector<Hash128>& requested, bool unload, const dynamic_array<ProbeSetIndex>& records);
    // The update manager (made when missing) in step with what the cache holds.
    void SyncWithCache(const dynamic_array<ProbeSetIndex>& records);
    void RemoveAllSystemsAndProbeSets(bool unload);

    // The per-frame update of the player loop: realtime GI's changes go to the kit, one update is
    // asked for, and the output textures the kit rewrote are uploaded.
    void RunFrameUpdate();
    // Renders every pending system's albedo and emission (a system that cannot be rendered is
    // dropped) and empties the pending requests.
    void RenderPendingAlbedo();
    // Renders the system's albedo and emission into its buffers and queues them to be sent.
    bool RenderSystemAlbedo(const Hash128& systemIdentifier);
    // Sends the worker properties when they changed, or at once when forced.
    void PushWorkerProperties(bool force);
    // Publishes a system's albedo and emission buffers and sends them to the kit; false when its
    // data lacks them or the kit refused to publish one (logged; the other is sent all the same).
    bool IssueAlbedoUpdate(const Hash128& systemIdentifier);

    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    GIDataCache& GetDataCache() { return m_DataCache; }
    SortedHashVector<GIDataRecord>& GetLoadedSystems() { return m_LoadedSystems; }
    SortedHashVector<GIDataRecord>& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    const std::map<Hash128, gikit::CpuSystem*, GIHashOrder>& GetSystems() const { return m_Systems; }
    const std::map<Hash128, gikit::CpuProbeSet*, GIHashOrder>& GetProbeSets() const { return m_ProbeSets; }
    std::map<Hash128, GIAtlasTextureRecord*, GIHashOrder>& GetAtlasTextures() { return m_AtlasTextures; }
    SortedHashVector<Hash128>& GetPendingAlbedoRequests() { return m_PendingAlbedoRequests; }
    SortedHashVector<Hash128>& GetAlbedoUpdateList() { return m_AlbedoUpdateList; }
    SortedHashVector<GILightRecord>& GetLightSet() { return m_LightSet; }
    const dynamic_array<RealtimeProbeEntry>& GetProbeOutput() const { return m_ProbeOutput; }
    gikit::UpdateManagerWorkerProperties& GetWorkerProperties() { return m_WorkerProperties; }
    TovraGPUTextureAllocator& GetTextureAllocator() { return m_TextureAllocator; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    void SetEnvironmentHash(const Hash128& hash) { m_EnvironmentHash = hash; }
    const gikit::GeoGuid& GetEnvironmentIdentifier() const { return m_EnvironmentIdentifier; }
    int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    float* GetEnvironmentBuffer() const { return m_EnvironmentBuffer; }
    size_t GetEnvironmentBufferSize() const { return m_EnvironmentBufferSize; }
    int GetProcessorCount() const { return m_ProcessorCount; }

private:
    void ApplySystemChanges(const GIChangeList& changes);
    void ApplyProbeSetChanges(const GIChangeList& changes, const dynamic_array<ProbeSetIndex>& records);
    bool AddProbeSet(const Hash128& hash, GIProbeSetEntry& entry, const dynamic_array<ProbeSetIndex>& records);
    // Out of the kit, their data kept.
    void RemoveAllProbeSetsFromKit();
    void ShutDownUpdateManager();
    void ReleaseAtlasRecords();
    // The records no system writes into any more go with their textures, after a flush has let
    // the kit carry out every removal queued before.
    void ReleaseUnusedAtlasRecords();
    // The probe output leaves the light probes that were handed it.
    void DetachProbeOutput();

    SortedHashVector<Hash128> m_PendingAlbedoRequests;
    SortedHashVector<Hash128> m_AlbedoUpdateList;
    GIDataCache m_DataCache;
    int m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    gikit::UpdateManagerWorkerProperties m_WorkerProperties;
    bool m_ForceWorkerPropertiesPush = false;
    TovraGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128, GIHashOrder> m_IdentifierToData;
    std::map<Hash128, gikit::CpuSystem*, GIHashOrder> m_Systems;
    std::map<Hash128, GIAtlasTextureRecord*, GIHashOrder> m_AtlasTextures;
    SortedHashVector<GILightRecord> m_LightSet;
    std::map<Hash128, gikit::CpuProbeSet*, GIHashOrder> m_ProbeSets;
    dynamic_array<RealtimeProbeEntry> m_ProbeOutput{kMemGI};
    // The light probes the probe output was last handed to.
    int32_t m_ProbeOutputHolder = 0;
    SortedHashVector<GIDataRecord> m_LoadedSystems;
    SortedHashVector<GIDataRecord> m_LoadedProbeSets;
    Hash128 m_EnvironmentHash;
    int m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    size_t m_EnvironmentBufferSize = 0;
    gikit::GeoGuid m_EnvironmentIdentifier{0, 0, 8, 0};
    int m_ProcessorCount;
    gikit::LightFalloffTable* m_LightFalloffTable = nullptr;
};

// Conversions between the engine's and the kit's 128-bit identifiers (the same 16 bytes).
gikit::GeoGuid ToGeoGuid(const Hash128& hash);
Hash128 ToHash128(const gikit::GeoGuid& guid);
