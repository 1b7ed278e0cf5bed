#include "Managed/TovraEngine/SceneManagement.h"

namespace TovraEngine::SceneManagement
{
qorvax::String* Scene::get_name() const
{
    return GetNameInternal(m_Handle);
}

qorvax::String* Scene::GetNameInternal(int32_t sceneHandle)
{
    static qorvax::InternalCall<qorvax::String*(int32_t)> s_Call(
        "TovraEngine.SceneManagement.Scene::GetNameInternal(System.Int32)");
    return s_Call(sceneHandle);
}

bool Scene::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Scene>()) return false;
    return qorvax::UnboxValue<Scene>(other).m_Handle == m_Handle;
}

Scene SceneManager::GetActiveScene()
{
    Scene scene{};
    INTERNAL_CALL_GetActiveScene(&scene);
    return scene;
}

void SceneManager::INTERNAL_CALL_GetActiveScene(Scene* value)
{
    static qorvax::InternalCall<void(Scene*)> s_Call(
        "TovraEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(TovraEngine.SceneManagement.Scene&)");
    s_Call(value);
}

void SceneManager::LoadScene(qorvax::String* sceneName, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, true);
}

AsyncOperation* SceneManager::LoadSceneAsync(qorvax::String* sceneName, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, false);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(qorvax::String* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    static qorvax::InternalCall<AsyncOperation*(qorvax::String*, int32_t, bool, bool)> s_Call(
        "TovraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
        "System.Boolean,System.Boolean)");
    return s_Call(sceneName, sceneBuildIndex, isAdditive, mustCompleteNextFrame);
}
} // namespace TovraEngine::SceneManagement

QORVAX_DESCRIBE_CLASS(TovraEngine::SceneManagement::Scene);
QORVAX_DESCRIBE_CLASS(TovraEngine::SceneManagement::SceneManager);
