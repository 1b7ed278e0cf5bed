#pragma once
#include <set>
#include <string>

#include "Runtime/Core/dynamic_array.h"

class LoadSceneOperation;
class Object;
class RuntimeScene;
class SceneRootList;

// Scene load modes handed to the load operation.
enum SceneLoadMode
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    // The start-up load of build index 0: single, without the unload of unused assets.
    kSceneLoadFirstScene = 2,
};

// The process's scenes: every scene record in creation order, the active scene, the scenes whose
// load is being integrated on the main thread and the game objects kept across single loads.
// Main thread only.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual RuntimeScene* GetSceneByHandle(int handle) const;
    // The source's roots move, in order, behind the destination's; then the source is unloaded.
    virtual bool MergeScenes(RuntimeScene* source, RuntimeScene* destination);

    // Makes the scene record (loading) and queues its load; for a single load an unload of unused
    // assets is queued behind it. The caller holds one reference to the operation. Null, with no
    // record made, when a file path would leave the data folder.
    LoadSceneOperation* LoadScene(const std::string& scenePath, const std::string& levelFilePath,
                                  const std::string& sharedAssetsPath, int buildIndex, int mode,
                                  bool mustCompleteNow, RuntimeScene** outScene = nullptr);
    // Loads and integrates before returning; the loaded scene, or null when the load failed.
    RuntimeScene* LoadSceneImmediately(const std::string& scenePath, const std::string& levelFilePath,
                                       const std::string& sharedAssetsPath, int buildIndex, int mode);

    RuntimeScene* CreateEmptyScene();
    void CreateAndActivateEmptyScene();
    bool SetActiveScene(RuntimeScene* scene);
    // The active scene; while none is, the scene on top of the integrating stack; else null.
    RuntimeScene* GetActiveScene() const;

    bool UnloadSceneContents(RuntimeScene* scene);
    bool UnloadScene(RuntimeScene* scene);
    // Frees the record; its roots must be gone already.
    bool RemoveScene(RuntimeScene* scene);
    void UnloadAllLoadedScenes();

    void PushIntegratingScene(RuntimeScene* scene);
    void PopIntegratingScene();
    RuntimeScene* GetIntegratingScene() const;

    bool DontDestroyOnLoad(Object* object);
    // The kept game objects and everything they reach through followed references.
    void CollectDontDestroyOnLoadObjects(std::set<int>& out);
    void ClearDontDestroyOnLoadObjects() { m_DontDestroyOnLoadObjects.clear_dealloc(); }
    const dynamic_array<int>& GetDontDestroyOnLoadObjects() const { return m_DontDestroyOnLoadObjects; }

    int GetSceneCount() const { return int(m_Scenes.size()); }
    RuntimeScene* GetSceneAt(int index) const { return m_Scenes[index]; }
    bool ContainsScene(const RuntimeScene* scene) const;
    // The scene whose root list this is, or null.
    RuntimeScene* FindSceneOfRootList(const SceneRootList* roots) const;

private:
    RuntimeScene* NewScene();
    void DeleteScene(RuntimeScene* scene);

    dynamic_array<RuntimeScene*> m_Scenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
    dynamic_array<int> m_DontDestroyOnLoadObjects;
};

// Exists from the start-up table's run to its clean-up.
RuntimeSceneManager& GetRuntimeSceneManager();
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
