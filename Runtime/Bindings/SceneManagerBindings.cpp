// Internal calls of TovraEngine.SceneManagement: the active scene, scene names and loads by name.
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/SceneScriptCalls.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// With no scene loaded the handle is 0, whose name reads null.
// internal call: TovraEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene
void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(int* sceneHandle)
{
    *sceneHandle = GetActiveSceneHandle();
}

// internal call: TovraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal
ScriptingObjectPtr SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingStringArg sceneName, int sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation =
        LoadSceneAsyncNameIndex(sceneName.ToUTF8(), sceneBuildIndex, isAdditive, mustCompleteNextFrame);
    if (operation == nullptr) return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation);
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // The managed operation takes over the creation reference; its finaliser releases it.
    ScriptingObjectSetNativeRecord(managed, static_cast<AsyncOperation*>(operation));
    return managed;
}

// internal call: TovraEngine.SceneManagement.Scene::GetNameInternal
ScriptingStringPtr Scene_CUSTOM_GetNameInternal(int sceneHandle)
{
    std::string name;
    if (!GetSceneNameByHandle(sceneHandle, name)) return nullptr;
    return ScriptingStringNewLength(name.data(), name.size());
}
