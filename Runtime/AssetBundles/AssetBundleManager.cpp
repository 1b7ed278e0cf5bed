#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/ArchiveMountNames.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{
std::unique_ptr<AssetBundleManager> gAssetBundleManager;

std::string BundleScenePath(const std::string& sceneName)
{
    return GetAssetBundleManager().ScenePathFor(sceneName);
}

void CollectBundlePreloadObjects(const std::vector<std::string>& bundleNames, dynamic_array<int>& preload)
{
    std::vector<SharedString> dependencies;
    dependencies.reserve(bundleNames.size());
    for (const std::string& name : bundleNames)
        dependencies.emplace_back(name.c_str());
    GetAssetBundleManager().CollectPreloadObjects(nullptr, dependencies, false, preload);
}

// Scene loading sits below the bundles and reaches them through its slots.
void CreateAssetBundleManager(void*)
{
    if (gAssetBundleManager != nullptr) return;
    gAssetBundleManager = std::make_unique<AssetBundleManager>();
    SceneLoadServices& scenes = GetSceneLoadServices();
    scenes.bundleScenePath = &BundleScenePath;
    scenes.collectBundlePreloadObjects = &CollectBundlePreloadObjects;
}

void DestroyAssetBundleManager(void*)
{
    SceneLoadServices& scenes = GetSceneLoadServices();
    if (scenes.bundleScenePath == &BundleScenePath) scenes.bundleScenePath = nullptr;
    if (scenes.collectBundlePreloadObjects == &CollectBundlePreloadObjects) scenes.collectBundlePreloadObjects = nullptr;
    gAssetBundleManager.reset();
}

InitCleanupRegistrar gAssetBundleManagerRegistrar(CreateAssetBundleManager, DestroyAssetBundleManager, 1);

struct PreloadRecord
{
    int instanceID;
    int fileIndex;
    SInt64 localIdentifier;
    int group;
};
} // namespace

AssetBundleManager& GetAssetBundleManager()
{
    CreateAssetBundleManager(nullptr);
    return *gAssetBundleManager;
}

AssetBundleManager::BundleList::iterator AssetBundleManager::LowerBound(const char* name)
{
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const BundleList::value_type& entry, const char* key)
                            { return std::strcmp(entry.first.c_str(), key) < 0; });
}

AssetBundleManager::BundleList::const_iterator AssetBundleManager::LowerBound(const char* name) const
{
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const BundleList::value_type& entry, const char* key)
                            { return std::strcmp(entry.first.c_str(), key) < 0; });
}

void AssetBundleManager::Register(AssetBundle& bundle)
{
    if (!bundle.m_AssetBundleName.empty())
    {
        BundleList::iterator at = LowerBound(bundle.m_AssetBundleName.c_str());
        if (at != m_BundlesByName.end() && at->first == bundle.m_AssetBundleName)
            at->second = &bundle;
        else
            m_BundlesByName.insert(at, std::make_pair(bundle.m_AssetBundleName, &bundle));
    }
    std::vector<std::string> scenes;
    bundle.ListSceneNames(scenes);
    for (const std::string& scene : scenes)
    {
        if (!m_Scenes.emplace(scene, &bundle).second)
            WarningString(
                FormatString("Level '%s' is already registered with another AssetBundle", scene.c_str()));
    }
}

void AssetBundleManager::Unregister(AssetBundle& bundle)
{
    if (!bundle.m_AssetBundleName.empty())
    {
        // Only this bundle's own entry goes: an older bundle that is unloaded after a newer one
        // of the same name took the name over must not take the newer one's registration along.
        BundleList::iterator at = LowerBound(bundle.m_AssetBundleName.c_str());
        if (at != m_BundlesByName.end() && at->first == bundle.m_AssetBundleName && at->second == &bundle)
            m_BundlesByName.erase(at);
    }
    std::vector<std::string> scenes;
    bundle.ListSceneNames(scenes);
    for (const std::string& scene : scenes)
    {
        std::map<std::string, AssetBundle*>::iterator found = m_Scenes.find(scene);
        if (found != m_Scenes.end() && found->second == &bundle) m_Scenes.erase(found);
    }
}

AssetBundle* AssetBundleManager::FindByName(const char* name) const
{
    BundleList::const_iterator at = LowerBound(name);
    if (at != m_BundlesByName.end() && std::strcmp(at->first.c_str(), name) == 0) return at->second;
    return nullptr;
}

std::string AssetBundleManager::ScenePathFor(const std::string& sceneName) const
{
    std::map<std::string, AssetBundle*>::const_iterator found = m_Scenes.find(sceneName);
    if (found == m_Scenes.end()) return std::string();
    const ArchiveStorageReader* archive = found->second->GetArchive();
    if (archive == nullptr || !archive->IsDirectoryComplete() || archive->GetNodes().empty())
        return std::string();
    return JoinPath(ArchiveMountPath(*archive), "BuildPlayer-" + sceneName);
}

void AssetBundleManager::CollectPreloadObjects(AssetBundle* bundle,
                                               const std::vector<SharedString>& dependencies,
                                               bool scriptsOnly, dynamic_array<int>& instanceIDs) const
{
    if (instanceIDs.empty()) return;

    dynamic_array<int> members(kMemTempAlloc);
    if (dependencies.empty())
    {
        members = instanceIDs;
    }
    else
    {
        std::unordered_set<int> visited;
        // Explicit work list instead of recursion: dependency chains come from outside data.
        struct Pending
        {
            dynamic_array<int> ids = dynamic_array<int>(kMemTempAlloc);
            AssetBundle* bundle;
            const std::vector<SharedString>* dependencies;
        };
        std::vector<Pending> stack;
        stack.push_back(Pending{instanceIDs, bundle, &dependencies});
        while (!stack.empty())
        {
            Pending current = std::move(stack.back());
            stack.pop_back();
            for (int instanceID : current.ids)
            {
                if (instanceID == 0 || instanceID == -1) continue;
                if (!visited.insert(instanceID).second) continue;
                members.push_back(instanceID);
                if (FindInstanceIDInMap(instanceID) != nullptr) continue;
                dynamic_array<int> needed(kMemTempAlloc);
                AssetBundle* holder = nullptr;
                if (current.bundle != nullptr && current.bundle->AppendPreloadEntries(instanceID, needed))
                {
                    holder = current.bundle;
                }
                else
                {
                    for (const SharedString& name : *current.dependencies)
                    {
                        AssetBundle* candidate = FindByName(name.c_str());
                        if (candidate != nullptr && candidate->AppendPreloadEntries(instanceID, needed))
                        {
                            holder = candidate;
                            break;
                        }
                    }
                }
                if (holder != nullptr && !needed.empty())
                    stack.push_back(Pending{needed, holder, &holder->m_Dependencies});
            }
        }
    }

    PersistentManager* manager = GetPersistentManagerPtr();
    std::vector<PreloadRecord> records;
    records.reserve(members.size());
    for (int instanceID : members)
    {
        SerializedObjectIdentifier location(0, 0);
        int classID = 0;
        if (manager != nullptr)
        {
            if (!manager->GetFileLocation(instanceID, location)) location = SerializedObjectIdentifier(0, 0);
            classID = manager->GetClassIDOfInstance(instanceID);
        }
        const bool isScript = classID == kQorvaxScriptClassID;
        if (scriptsOnly && !isScript) continue;
        records.push_back(
            {instanceID, location.serializedFileIndex, location.localIdentifierInFile, isScript ? -1 : 0});
    }
    std::sort(records.begin(), records.end(),
              [](const PreloadRecord& a, const PreloadRecord& b)
              {
                  if (a.group != b.group) return a.group < b.group;
                  if (a.fileIndex != b.fileIndex) return a.fileIndex < b.fileIndex;
                  return a.localIdentifier < b.localIdentifier;
              });
    instanceIDs.clear();
    for (const PreloadRecord& record : records)
        instanceIDs.push_back(record.instanceID);
}
