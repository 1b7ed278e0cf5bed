#include "Runtime/Loading/ResourceManager.h"

#include <algorithm>
#include <set>

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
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

void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& list)
{
    std::unordered_set<int> listed(list.begin(), list.end());
    CollectDependencies(instanceID, list, listed);
}

// Pre-order depth-first with an explicit stack: a record's dependencies are pushed in reverse so
// they come off in record order, each subtree finished before its next sibling, as a recursive
// walk would list them.
void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& list,
                                          std::unordered_set<int>& listed)
{
    dynamic_array<int> pending(kMemTempAlloc);
    pending.push_back(instanceID);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        if (!listed.insert(id).second) continue;
        list.push_back(id);
        if (const ResourceManager_Dependency* record = FindDependencies(id))
            for (auto dependency = record->m_Dependencies.rbegin();
                 dependency != record->m_Dependencies.rend(); ++dependency)
                pending.push_back(dependency->GetInstanceID());
    }
}

ResourceManager* GetResourceManager()
{
    return dynamic_cast<ResourceManager*>(GetGlobalManagerSlot(kResourceManager));
}
