#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/SharedString.h"
#include "Runtime/Core/dynamic_array.h"

class AssetBundle;

// Every loaded bundle by its name and every scene of every loaded scene bundle. Main thread only.
class AssetBundleManager
{
public:
    // Maps the bundle's name (when it has one) to it, replacing an earlier bundle of that name,
    // and adds its scenes; a scene already registered keeps its bundle.
    void Register(AssetBundle& bundle);
    // Removes the bundle's entries; a name or scene now held by another bundle stays.
    void Unregister(AssetBundle& bundle);
    AssetBundle* FindByName(const char* name) const;
    // The file that holds the scene, or empty when no loaded bundle can serve it.
    std::string ScenePathFor(const std::string& sceneName) const;
    // Replaces the instance IDs by everything they need through the bundles (the given one,
    // then the named dependencies), sorted scripts first and then in file order.
    void CollectPreloadObjects(AssetBundle* bundle, const std::vector<SharedString>& dependencies,
                               bool scriptsOnly, dynamic_array<int>& instanceIDs) const;

    size_t GetBundleCount() const { return m_BundlesByName.size(); }
    size_t GetSceneCount() const { return m_Scenes.size(); }

private:
    typedef std::vector<std::pair<SharedString, AssetBundle*>> BundleList;
    BundleList::iterator LowerBound(const char* name);
    BundleList::const_iterator LowerBound(const char* name) const;

    BundleList m_BundlesByName;
    std::map<std::string, AssetBundle*> m_Scenes;
};

AssetBundleManager& GetAssetBundleManager();
