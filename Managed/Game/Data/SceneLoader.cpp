#include "Managed/Game/Data/SceneLoader.h"

#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Application.h"

namespace te = TovraEngine;

namespace Game
{
SceneLoader* SceneLoader::get_Instance() { return PersistentInstance(s_Instance, Literals::kObjectSceneLoader); }

void SceneLoader::LoadScene(qorvax::String* sceneName) { StartCoroutine_Auto(qorvax::New<SceneLoadRoutine>(sceneName)); }

void SceneLoader::LoadFixed(int index) { LoadScene(qorvax::StringLiteral(Literals::kSceneLoaderScenes[index])); }
void SceneLoader::LoadBootScene() { LoadFixed(0); }
void SceneLoader::LoadLoadingScene() { LoadFixed(1); }
void SceneLoader::LoadMainScene() { LoadFixed(2); }
void SceneLoader::LoadLobbyScene() { LoadFixed(3); }
void SceneLoader::LoadEntryScene() { LoadFixed(4); }
void SceneLoader::LoadIntroScene() { LoadFixed(5); }

bool SceneLoadRoutine::MoveNext()
{
    if (state != 0)
        return false;
    state = 1;
    current = te::Application::LoadSceneAsyncByName(sceneName);
    // A scene outside the build gives no operation (the engine logged it): nothing to wait for.
    return current != nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SceneLoader);
QORVAX_DESCRIBE_CLASS(Game::SceneLoadRoutine);
