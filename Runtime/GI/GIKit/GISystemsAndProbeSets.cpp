// The GI systems and probe sets of the runtime manager: their data loaded into the cache, the
// update manager's adds and removes worked out by comparing sorted sets, and the data of what was
// removed unloaded once the kit's workers are done with it.
#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/PrecomputedData.h"
#include "Kits/GIKit/Systems.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"

namespace
{
std::string Hex(const Hash128& hash)
{
    return Hash128ToHexString(hash);
}

const ProbeSetIndex* FindProbeSetRecord(const dynamic_array<ProbeSetIndex>& records, const Hash128& hash)
{
    for (const ProbeSetIndex& record : records)
        if (record.m_Hash == hash) return &record;
    return nullptr;
}
} // namespace

int DiffLoadedSet(SortedHashVector<GIDataRecord>& loaded, SortedHashVector<Hash128>& requested, GIChangeList& out)
{
    out.additions.clear();
    out.removals.clear();
    // The loaded set's hash covers the data hashes alone, so equal contents compare equal.
    if (loaded.GetHash() == requested.GetHash()) return 0;
    WalkSortedHashVectors(
        loaded, requested, [&](const GIDataRecord& record) { out.removals.push_back(record); },
        [&](const Hash128& hash) { out.additions.push_back(hash); });
    return int(out.additions.size() + out.removals.size());
}

bool GIKitRuntimeManager::LoadSystemData(const std::string& folder, SortedHashVector<Hash128>& requested)
{
    bool all = true;
    for (const Hash128& hash : requested.Sorted())
    {
        if (m_DataCache.GetSystemEntry(hash) != nullptr) continue;
        // Every kind is tried, so that one message names everything missing.
        bool loaded = m_DataCache.LoadInputWorkspace(folder, hash);
        loaded &= m_DataCache.LoadVisibilityData(folder, hash);
        loaded &= m_DataCache.LoadRadiosityCoreGroup(folder, hash);
        loaded &= m_DataCache.LoadClusterAlbedoData(folder, hash);
        if (!loaded)
        {
            ErrorString(FormatString("Failed loading GIKit system data for hash: 0x%s", Hex(hash).c_str()));
            // What did load cannot make a system; dropped, it is tried again on the next load
            // rather than held unused.
            m_DataCache.DropSystem(hash);
        }
        all &= loaded;
    }
    return all;
}

bool GIKitRuntimeManager::LoadProbeSetData(const std::string& folder, SortedHashVector<Hash128>& requested)
{
    bool all = true;
    for (const Hash128& hash : requested.Sorted())
        if (m_DataCache.GetProbeSetEntry(hash) == nullptr) all &= m_DataCache.LoadProbeSet(folder, hash);
    return all;
}

void GIKitRuntimeManager::SyncSystems(SortedHashVector<Hash128>& requested, bool unload)
{
    GIChangeList changes;
    if (DiffLoadedSet(m_LoadedSystems, requested, changes) == 0 || m_UpdateManager == nullptr) return;
    ApplySystemChanges(changes);
    if (!unload) return;
    for (const GIDataRecord& removed : changes.removals)
    {
        m_UpdateManager->Flush();
        m_DataCache.DropSystem(removed.dataHash);
    }
}

void GIKitRuntimeManager::SyncProbeSets(SortedHashVector<Hash128>& requested, bool unload,
                                        const dynamic_array<ProbeSetIndex>& records)
{
    GIChangeList changes;
    if (DiffLoadedSet(m_LoadedProbeSets, requested, changes) == 0 || m_UpdateManager == nullptr) return;
    ApplyProbeSetChanges(changes, records);
    if (!unload) return;
    for (const GIDataRecord& removed : changes.removals)
    {
        m_UpdateManager->Flush();
        m_DataCache.DropProbeSet(removed.dataHash);
    }
}

void GIKitRuntimeManager::SyncWithCache(const dynamic_array<ProbeSetIndex>& records)
{
    if (m_UpdateManager == nullptr) RecreateUpdateManager();
    SyncSystems(m_DataCache.GetLoadedSystems(), true);
    SyncProbeSets(m_DataCache.GetLoadedProbeSets(), true, records);
}

void GIKitRuntimeManager::RemoveAllSystemsAndProbeSets(bool unload)
{
    SortedHashVector<Hash128> none(kMemTempAlloc);
    SyncSystems(none, unload);
    SyncProbeSets(none, unload, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
}

void GIKitRuntimeManager::RemoveAllProbeSetsFromKit()
{
    SortedHashVector<Hash128> none(kMemTempAlloc);
    SyncProbeSets(none, false, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
}

void GIKitRuntimeManager::ApplySystemChanges(const GIChangeList& changes)
{
    int changed = 0;
    for (const GIDataRecord& removed : changes.removals)
    {
        m_UpdateManager->RemoveSystem(ToGeoGuid(removed.identifier), false);
        m_IdentifierToData.erase(removed.identifier);
        m_Systems.erase(removed.identifier);
        m_LoadedSystems.Erase(removed.dataHash);
        ++changed;
    }
    for (const Hash128& hash : changes.additions)
    {
        RadiosityData* entry = m_DataCache.GetSystemEntry(hash);
        if (entry == nullptr || entry->radiosityCore == nullptr)
        {
            WarningString(FormatString("Error adding GIKit system data: %s. RadiosityData is missing.", Hex(hash).c_str()));
            continue;
        }
        const gikit::GeoGuid guid = entry->radiosityCore->id;
        const Hash128 identifier = ToHash128(guid);
        // The kit refuses a second system of one identifier, and removing the refused one would take
        // the first out of the kit as well.
        if (m_Systems.count(identifier) != 0)
        {
            ErrorString(FormatString("Error adding GIKit system %s: Failed to add system to manager.", Hex(hash).c_str()));
            continue;
        }
        gikit::CpuSystem* system =
            m_UpdateManager->AllocateSystem(entry->radiosityCore, entry->inputWorkspace, entry->visibilityData, true);
        if (system == nullptr)
        {
            ErrorString(FormatString("Error adding GIKit system %s: Failed to allocate system.", Hex(hash).c_str()));
            continue;
        }
        if (!m_UpdateManager->AddSystem(system))
        {
            m_UpdateManager->RemoveSystem(guid, false);
            ErrorString(FormatString("Error adding GIKit system %s: Failed to add system to manager.", Hex(hash).c_str()));
            continue;
        }
        m_UpdateManager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
            guid, m_EnvironmentIdentifier, &gikit::BaseSystem::SetSystemEnvironmentId);
        m_LoadedSystems.Insert({hash, identifier});
        m_Systems.emplace(identifier, system);
        m_IdentifierToData[identifier] = hash;
        m_PendingAlbedoRequests.Insert(identifier);
        ++changed;
    }
    if (changed != 0) m_UpdateManager->SetUpdateCounter(-1);
}

void GIKitRuntimeManager::ApplyProbeSetChanges(const GIChangeList& changes, const dynamic_array<ProbeSetIndex>& records)
{
    int changed = 0;
    for (const GIDataRecord& removed : changes.removals)
    {
        m_UpdateManager->RemoveProbeSet(ToGeoGuid(removed.identifier), false);
        m_IdentifierToData.erase(removed.identifier);
        m_ProbeSets.erase(removed.identifier);
        m_LoadedProbeSets.Erase(removed.dataHash);
        ++changed;
    }
    for (const Hash128& hash : changes.additions)
    {
        GIProbeSetEntry* entry = m_DataCache.GetProbeSetEntry(hash);
        if (entry == nullptr || entry->core == nullptr)
        {
            WarningString(FormatString("Error adding GIKit probeset %s: Data not available.", Hex(hash).c_str()));
            continue;
        }
        if (!AddProbeSet(hash, *entry, records)) continue;
        m_LoadedProbeSets.Insert({hash, ToHash128(entry->core->id)});
        ++changed;
    }
    if (changed != 0) m_UpdateManager->SetUpdateCounter(-1);
}

bool GIKitRuntimeManager::AddProbeSet(const Hash128& hash, GIProbeSetEntry& entry,
                                      const dynamic_array<ProbeSetIndex>& records)
{
    // A probe set the light probes do not list is asked for again on the next synchronisation.
    const ProbeSetIndex* record = FindProbeSetRecord(records, hash);
    if (record == nullptr) return false;
    const int first = record->m_Offset;
    const int count = entry.positions != nullptr ? entry.positions->GetProbeCount() : 0;
    // The kit writes 12 floats for each of the probes from the first on: they must lie in the output.
    if (first < 0 || int64_t(first) + count > int64_t(m_ProbeOutput.size()))
    {
        ErrorString(FormatString("Error adding GIKit probe set: Failed to allocate probe set %s.", Hex(hash).c_str()));
        return false;
    }
    float* output = m_ProbeOutput.data() != nullptr ? m_ProbeOutput.data()[first].values : nullptr;
    gikit::CpuProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(entry.core, 0, count, gikit::kProbeOutputSH4, output);
    if (probeSet == nullptr)
    {
        ErrorString(FormatString("Error adding GIKit probe set: Failed to allocate probe set %s.", Hex(hash).c_str()));
        return false;
    }
    if (!m_UpdateManager->AddProbeSet(probeSet))
    {
        probeSet->Release();
        ErrorString(FormatString("Error adding GIKit probe set: Failed to add probe set %s to update manager.",
                                 Hex(hash).c_str()));
        return false;
    }
    const gikit::GeoGuid guid = entry.core->id;
    m_UpdateManager->IssueCommand<gikit::SetParameterCommand<gikit::BaseProbeSet, gikit::GeoGuid>>(
        guid, m_EnvironmentIdentifier, &gikit::BaseProbeSet::SetProbeSetEnvironmentId);
    m_ProbeSets[ToHash128(guid)] = probeSet;
    m_IdentifierToData[ToHash128(guid)] = hash;
    return true;
}
