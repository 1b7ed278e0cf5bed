#include "Runtime/Loading/SceneScriptCalls.h"

#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/ScenePaths.h"

int GetActiveSceneHandle()
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = manager != nullptr ? manager->GetActiveScene() : nullptr;
    return scene != nullptr ? scene->GetHandle() : 0;
}

bool GetSceneNameByHandle(int handle, std::string& name)
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = manager != nullptr ? manager->GetSceneByHandle(handle) : nullptr;
    if (scene == nullptr) return false;
    name = scene->GetName();
    return true;
}

LoadSceneOperation* LoadSceneAsyncNameIndex(const std::string& name, int buildIndex, bool additive,
                                            bool mustCompleteNextFrame)
{
    ScenePaths paths;
    if (!ResolveScenePaths(name, buildIndex, paths)) return nullptr;
    RuntimeScene* scene = nullptr;
    LoadSceneOperation* operation = GetRuntimeSceneManager().LoadScene(
        paths.scenePath, paths.levelFilePath, paths.sharedAssetsPath, paths.buildIndex,
        additive ? kSceneLoadAdditive : kSceneLoadSingle, mustCompleteNextFrame, &scene);
    if (operation != nullptr && buildIndex == -1) scene->SetName(name);
    return operation;
}

void DontDestroyOnLoadFromScript(Object* object)
{
    if (object != nullptr) GetRuntimeSceneManager().DontDestroyOnLoad(object);
}
