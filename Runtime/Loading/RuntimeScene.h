#pragma once
#include <string>

#include "Runtime/Transform/SceneRootList.h"

class AwakeFromLoadQueue;
class Object;
class Transform;

// One loaded (or loading) scene: where it came from, its per-scene settings managers and the root
// transforms of its game objects. Records are made and freed by the RuntimeSceneManager only.
class RuntimeScene
{
public:
    enum LoadingState
    {
        kUnloaded = 0,
        kLoading = 1,
        kLoaded = 2,
    };
    // The per-scene managers live in global manager slots 23 to 26.
    enum
    {
        kLevelManagerCount = 4,
        kFirstLevelManagerSlot = 23
    };

    explicit RuntimeScene(int handle);
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    int GetHandle() const { return m_Handle; }
    const std::string& GetPath() const { return m_Path; }
    // Also derives the name: the path's last component without its extension.
    void SetPath(const std::string& path);
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    void SetSharedAssetsPath(const std::string& path) { m_SharedAssetsPath = path; }
    int GetBuildIndex() const { return m_BuildIndex; }
    void SetBuildIndex(int index) { m_BuildIndex = index; }
    int GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(int state) { m_LoadingState = state; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    // Root transforms.
    SceneRootList& GetRootList() { return m_Roots; }
    const SceneRootList& GetRootList() const { return m_Roots; }
    int GetRootCount() const { return m_Roots.size(); }
    // A transform already in some scene's list stays where it is.
    void AddRootTransform(Transform& transform);
    void DetachAllRoots();
    void DestroyRoots();

    // Level managers.
    int GetLevelManagerInstanceID(int slot) const { return m_LevelManagers[slot]; }
    Object* GetLevelManager(int slot) const;
    void SetupLevelManagers(const AwakeFromLoadQueue& loaded);
    void CreateDefaultLevelManagers();
    void MakeLevelManagersCurrent() const;
    void DestroyLevelManagers();

private:
    int m_Handle;
    std::string m_Path;
    std::string m_Name;
    std::string m_SharedAssetsPath;
    int m_BuildIndex;
    int m_LoadingState;
    int m_LevelManagers[kLevelManagerCount];
    SceneRootList m_Roots;
};
