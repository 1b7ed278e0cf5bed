#pragma once
#include <map>
#include <string>

#include "Runtime/GI/GIKit/RadiosityData.h"
#include "Runtime/GI/GIKit/SortedHashVector.h"

struct ProbeSetPositions;
namespace gikit
{
struct ProbeSetCore;
}

// A probe set's precomputed data: its core and its probes.
struct GIProbeSetEntry
{
    GIProbeSetEntry() = default;
    GIProbeSetEntry(const GIProbeSetEntry&) = delete;
    GIProbeSetEntry& operator=(const GIProbeSetEntry&) = delete;
    ~GIProbeSetEntry() { Release(); }
    void Release();

    gikit::ProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
};

// The GI data loaded from the scenes' GI folders, by hash: one entry per system (radiosity-system
// hash) and per probe set (probe-set hash). A system's or probe set's data becomes part of the
// loaded sets at the next MergePending. Main thread only; data the kit's workers may still read is
// taken out only after the caller flushed them.
class GIDataCache
{
public:
    GIDataCache() = default;
    GIDataCache(const GIDataCache&) = delete;
    GIDataCache& operator=(const GIDataCache&) = delete;

    // Each reads one file into the hash's system entry, made when absent; false (nothing stored or
    // made) when the read failed. What an entry already holds is kept.
    bool LoadInputWorkspace(const std::string& folder, const Hash128& hash);
    bool LoadVisibilityData(const std::string& folder, const Hash128& hash);
    bool LoadClusterAlbedoData(const std::string& folder, const Hash128& hash);
    // The radiosity core, then the directionality image and the ecm image, as one unit: a failed
    // image drops the whole system entry.
    bool LoadRadiosityCoreGroup(const std::string& folder, const Hash128& hash);
    // The probe-set core, then its positions; failed positions drop the entry.
    bool LoadProbeSet(const std::string& folder, const Hash128& hash);

    // The hashes loaded since the last merge join the loaded sets.
    void MergePending();
    // Drops every loaded system (probe set) the requested set lacks.
    void UnloadSystemsNotIn(SortedHashVector<Hash128>& requested);
    void UnloadProbeSetsNotIn(SortedHashVector<Hash128>& requested);
    void DropSystem(const Hash128& hash);
    void DropProbeSet(const Hash128& hash);
    // Everything, as the manager's end.
    void Clear();

    RadiosityData* GetSystemEntry(const Hash128& hash);
    GIProbeSetEntry* GetProbeSetEntry(const Hash128& hash);

    SortedHashVector<Hash128>& GetLoadedSystems() { return m_LoadedSystems; }
    SortedHashVector<Hash128>& GetPendingSystems() { return m_PendingSystems; }
    SortedHashVector<Hash128>& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    SortedHashVector<Hash128>& GetPendingProbeSets() { return m_PendingProbeSets; }
    size_t GetSystemEntryCount() const { return m_Systems.size(); }
    size_t GetProbeSetEntryCount() const { return m_ProbeSets.size(); }

private:
    template <class T, class Reader> bool LoadIntoSystem(T* RadiosityData::*field, Reader read,
                                                          const std::string& folder, const Hash128& hash);

    SortedHashVector<Hash128> m_LoadedSystems;
    SortedHashVector<Hash128> m_PendingSystems;
    std::map<Hash128, RadiosityData, GIHashOrder> m_Systems;
    SortedHashVector<Hash128> m_LoadedProbeSets;
    SortedHashVector<Hash128> m_PendingProbeSets;
    std::map<Hash128, GIProbeSetEntry, GIHashOrder> m_ProbeSets;
};
