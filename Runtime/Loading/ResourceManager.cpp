#include "Runtime/Loading/ResourceManager.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sparsehash/dense_hash_set>
#include <utility>

#include "Runtime/Core/DenseHashMapAllocator.h"

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
// The class of an object whether or not it is loaded: the live object's, else the one its file
// records; -1 when neither knows it.
int ClassIDOfInstance(int instanceID)
{
    if (Object* object = FindInstanceIDInMap(instanceID)) return object->GetClassID();
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    return persistentManager != nullptr ? persistentManager->GetClassIDOfInstance(instanceID) : -1;
}

bool DependencyLess(const ResourceManager_Dependency& record, int instanceID)
{
    return record.m_Object.GetInstanceID() < instanceID;
}
} // namespace

void ResourceManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ResourceManager, GlobalGameManager, &ProduceHelper<ResourceManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortDependentAssets()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
                     { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    EngineString key(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return m_Container.equal_range(key);
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(int instanceID) const
{
    auto found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID, &DependencyLess);
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID) return nullptr;
    return &*found;
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    PreloadDependencies(instanceID, kPreloadScriptsOnly);
    PreloadDependencies(instanceID, kPreloadAll);
}

// A depth-first walk with an explicit stack, so long dependency chains cannot exhaust the thread's
// stack. Each listed object is entered once, so cycles end.
void ResourceManager::PreloadDependencies(int instanceID, PreloadMode mode)
{
    struct Frame
    {
        const ResourceManager_Dependency* record;
        size_t next;
    };
    std::set<int> visited;
    std::vector<Frame> stack;
    auto enter = [&](int id)
    {
        if (visited.count(id) != 0) return;
        const ResourceManager_Dependency* record = FindDependencies(id);
        if (record == nullptr) return;
        visited.insert(id);
        stack.push_back({record, 0});
    };

    enter(instanceID);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next == frame.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int dependency = frame.record->m_Dependencies[frame.next++].GetInstanceID();
        // Resolving loads the object; one that cannot be resolved is skipped.
        if (mode == kPreloadAll || ClassIDOfInstance(dependency) == kQorvaxScriptClassID)
            PPtrToObject(dependency);
        enter(dependency);
    }
}

namespace
{
// What one walk has listed: a bit per record of the sorted table, and a flat set for objects without
// a record. A node allocated per entry cost more than searching the list of a small table does.
class ListedInstanceIDs
{
public:
    explicit ListedInstanceIDs(const std::vector<ResourceManager_Dependency>& records)
        : m_First(records.data()), m_Bits((records.size() + 63) / 64, 0, kMemTempAlloc)
    {
    }
    // True when the ID was not listed yet; the record is the table's for that ID, if any.
    bool Insert(int instanceID, const ResourceManager_Dependency* record)
    {
        if (record != nullptr)
        {
            const size_t index = size_t(record - m_First);
            const uint64_t bit = uint64_t(1) << (index % 64);
            if (m_Bits[index / 64] & bit) return false;
            m_Bits[index / 64] |= bit;
            return true;
        }
        if (instanceID == kInstanceIDMapEmptyKey) return !std::exchange(m_EmptyKeyListed, true);
        if (!m_Others)
        {
            m_Others.emplace();
            m_Others->set_empty_key(kInstanceIDMapEmptyKey);
        }
        return m_Others->insert(instanceID).second;
    }

private:
    using Set = google::dense_hash_set<int, InstanceIDHash, std::equal_to<int>,
                                       DenseHashMapAllocator<int, kMemTempAlloc>>;
    const ResourceManager_Dependency* m_First;
    dynamic_array<uint64_t> m_Bits;
    std::optional<Set> m_Others;
    bool m_EmptyKeyListed = false;
};

// Pre-order depth-first with an explicit stack: a record's dependencies are pushed in reverse so
// they come off in record order, each subtree finished before its next sibling, as a recursive
// walk would list them.
template <class Insert>
void CollectDependenciesInto(const ResourceManager& manager, int instanceID, dynamic_array<int>& list, Insert&& insert)
{
    dynamic_array<int> pending(kMemTempAlloc);
    pending.reserve(64);
    pending.push_back(instanceID);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        const ResourceManager_Dependency* record = manager.FindDependencies(id);
        if (!insert(id, record)) continue;
        list.push_back(id);
        if (record != nullptr)
            for (auto dependency = record->m_Dependencies.rbegin();
                 dependency != record->m_Dependencies.rend(); ++dependency)
                pending.push_back(dependency->GetInstanceID());
    }
}
} // namespace

void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& list)
{
    ListedInstanceIDs listed(m_DependentAssets);
    for (int id : list)
        listed.Insert(id, FindDependencies(id));
    CollectDependenciesInto(*this, instanceID, list, [&listed](int id, const ResourceManager_Dependency* record) {
        return listed.Insert(id, record);
    });
}

void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& list,
                                          std::unordered_set<int>& listed)
{
    CollectDependenciesInto(*this, instanceID, list,
                            [&listed](int id, const ResourceManager_Dependency*) { return listed.insert(id).second; });
}

ResourceManager* GetResourceManager()
{
    return dynamic_cast<ResourceManager*>(GetGlobalManagerSlot(kResourceManager));
}
