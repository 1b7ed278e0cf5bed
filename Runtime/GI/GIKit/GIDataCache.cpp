#include "Runtime/GI/GIKit/GIDataCache.h"

#include "Kits/GIKit/PrecomputedData.h"
#include "Runtime/GI/GIKit/GIDataFiles.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"

namespace
{
void UnloadNotIn(SortedHashVector<Hash128>& loaded, SortedHashVector<Hash128>& requested,
                 void (GIDataCache::*drop)(const Hash128&), GIDataCache& cache)
{
    if (loaded.GetHash() == requested.GetHash()) return;
    dynamic_array<Hash128> dropped(kMemTempAlloc);
    WalkSortedHashVectors(
        loaded, requested, [&](const Hash128& hash) { dropped.push_back(hash); }, [](const Hash128&) {});
    for (const Hash128& hash : dropped)
        (cache.*drop)(hash);
}

void MergeInto(SortedHashVector<Hash128>& loaded, SortedHashVector<Hash128>& pending)
{
    loaded.Append(pending.Sorted());
    pending.ClearAndFree();
}
} // namespace

void GIProbeSetEntry::Release()
{
    gikit::Release(core);
    core = nullptr;
    ReleaseProbeSetPositions(positions);
    positions = nullptr;
}

template <class T, class Reader>
bool GIDataCache::LoadIntoSystem(T* RadiosityData::*field, Reader read, const std::string& folder,
                                 const Hash128& hash)
{
    T* object = nullptr;
    if (!read(object, folder, hash)) return false;
    RadiosityData& entry = m_Systems[hash];
    // The kit's workers may be reading what is there: a second read of a kind is let go instead.
    if (entry.*field != nullptr)
    {
        RadiosityData unused;
        unused.*field = object;
        return true;
    }
    entry.*field = object;
    return true;
}

bool GIDataCache::LoadInputWorkspace(const std::string& folder, const Hash128& hash)
{
    return LoadIntoSystem(&RadiosityData::inputWorkspace, &ReadGIInputWorkspace, folder, hash);
}

bool GIDataCache::LoadVisibilityData(const std::string& folder, const Hash128& hash)
{
    return LoadIntoSystem(&RadiosityData::visibilityData, &ReadGIVisibilityData, folder, hash);
}

bool GIDataCache::LoadClusterAlbedoData(const std::string& folder, const Hash128& hash)
{
    return LoadIntoSystem(&RadiosityData::clusterAlbedoData, &ReadGIClusterAlbedoData, folder, hash);
}

bool GIDataCache::LoadRadiosityCoreGroup(const std::string& folder, const Hash128& hash)
{
    if (!LoadIntoSystem(&RadiosityData::radiosityCore, &ReadGIRadiosityCore, folder, hash)) return false;
    const bool images = LoadIntoSystem(&RadiosityData::directionalityImage, &ReadGIDirectionalityImage, folder, hash) &&
                        LoadIntoSystem(&RadiosityData::ecmImage, &ReadGIEcmImage, folder, hash);
    if (!images)
    {
        DropSystem(hash);
        return false;
    }
    m_PendingSystems.Insert(hash);
    return true;
}

bool GIDataCache::LoadProbeSet(const std::string& folder, const Hash128& hash)
{
    // The kit's workers may be using a probe set already held.
    if (GetProbeSetEntry(hash) != nullptr) return true;
    gikit::ProbeSetCore* core = nullptr;
    if (!ReadGIProbeSetCore(core, folder, hash)) return false;
    GIProbeSetEntry& entry = m_ProbeSets[hash];
    entry.core = core;
    if (!ReadGIProbePositions(entry.positions, folder, hash))
    {
        DropProbeSet(hash);
        return false;
    }
    m_PendingProbeSets.Insert(hash);
    return true;
}

void GIDataCache::MergePending()
{
    MergeInto(m_LoadedSystems, m_PendingSystems);
    MergeInto(m_LoadedProbeSets, m_PendingProbeSets);
}

void GIDataCache::UnloadSystemsNotIn(SortedHashVector<Hash128>& requested)
{
    UnloadNotIn(m_LoadedSystems, requested, &GIDataCache::DropSystem, *this);
}

void GIDataCache::UnloadProbeSetsNotIn(SortedHashVector<Hash128>& requested)
{
    UnloadNotIn(m_LoadedProbeSets, requested, &GIDataCache::DropProbeSet, *this);
}

void GIDataCache::DropSystem(const Hash128& hash)
{
    m_Systems.erase(hash);
    m_LoadedSystems.Erase(hash);
    m_PendingSystems.Erase(hash);
}

void GIDataCache::DropProbeSet(const Hash128& hash)
{
    m_ProbeSets.erase(hash);
    m_LoadedProbeSets.Erase(hash);
    m_PendingProbeSets.Erase(hash);
}

void GIDataCache::Clear()
{
    m_Systems.clear();
    m_ProbeSets.clear();
    m_LoadedSystems.ClearAndFree();
    m_PendingSystems.ClearAndFree();
    m_LoadedProbeSets.ClearAndFree();
    m_PendingProbeSets.ClearAndFree();
}

RadiosityData* GIDataCache::GetSystemEntry(const Hash128& hash)
{
    auto found = m_Systems.find(hash);
    return found != m_Systems.end() ? &found->second : nullptr;
}

GIProbeSetEntry* GIDataCache::GetProbeSetEntry(const Hash128& hash)
{
    auto found = m_ProbeSets.find(hash);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}
