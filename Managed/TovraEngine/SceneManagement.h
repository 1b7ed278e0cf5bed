#pragma once
// The active scene, scene names and loading scenes by name.
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
namespace SceneManagement
{
// Every value but Additive loads in single mode.
enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};
QORVAX_ENUM(LoadSceneMode, "TovraEngine.dll", "TovraEngine.SceneManagement", "LoadSceneMode")
{
    c.Value("Single", LoadSceneMode::Single);
    c.Value("Additive", LoadSceneMode::Additive);
}

struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    // Null when no scene has the handle.
    qorvax::String* get_name() const;
    static qorvax::String* GetNameInternal(int32_t sceneHandle);
    // Only a boxed Scene with the same handle is equal.
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const { return m_Handle; }

    QORVAX_STRUCT(Scene, "TovraEngine.dll", "TovraEngine.SceneManagement", "Scene")
    {
        c.Field("m_Handle", &Scene::m_Handle, qorvax::kFieldPrivate);
        c.Property("handle", &Scene::get_handle);
        c.Property("name", &Scene::get_name);
        c.Method("GetNameInternal", &Scene::GetNameInternal, 0);
        c.Method("Equals", &Scene::Equals);
        c.Method("GetHashCode", &Scene::GetHashCode);
    }
};

class SceneManager : public qorvax::Object
{
public:
    static Scene GetActiveScene();
    static void INTERNAL_CALL_GetActiveScene(Scene* value);
    static void LoadScene(qorvax::String* sceneName) { LoadScene(sceneName, LoadSceneMode::Single); }
    static void LoadScene(qorvax::String* sceneName, LoadSceneMode mode);
    // Null, after the engine's message, for a scene in neither the build nor a loaded bundle.
    static AsyncOperation* LoadSceneAsync(qorvax::String* sceneName, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsync(qorvax::String* sceneName)
    {
        return LoadSceneAsync(sceneName, LoadSceneMode::Single);
    }
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(qorvax::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);

    QORVAX_CLASS(SceneManager, qorvax::Object, "TovraEngine.dll", "TovraEngine.SceneManagement", "SceneManager")
    {
        c.Sealed();
        c.Method("GetActiveScene", &SceneManager::GetActiveScene);
        c.Method("INTERNAL_CALL_GetActiveScene", &SceneManager::INTERNAL_CALL_GetActiveScene, 0);
        c.Method("LoadScene", static_cast<void (*)(qorvax::String*)>(&SceneManager::LoadScene));
        c.Method("LoadScene", static_cast<void (*)(qorvax::String*, LoadSceneMode)>(&SceneManager::LoadScene));
        c.Method("LoadSceneAsync",
                 static_cast<AsyncOperation* (*)(qorvax::String*, LoadSceneMode)>(&SceneManager::LoadSceneAsync));
        c.Method("LoadSceneAsync", static_cast<AsyncOperation* (*)(qorvax::String*)>(&SceneManager::LoadSceneAsync));
        c.Method("LoadSceneAsyncNameIndexInternal", &SceneManager::LoadSceneAsyncNameIndexInternal, 0);
    }
};
} // namespace SceneManagement
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SceneManagement::Scene);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SceneManagement::SceneManager);
