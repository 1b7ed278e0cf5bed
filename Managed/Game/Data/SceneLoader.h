#pragma once
// The component that loads scenes asynchronously, on an object of its own that survives scene
// loads, made on first use. LoadScene and the six fixed loads (bound by name to the scenes'
// buttons) each start a routine that begins the single-mode load and waits for it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class SceneLoader : public TovraEngine::QorvaxBehaviour
{
public:
    static SceneLoader* get_Instance();

    void LoadScene(qorvax::String* sceneName);
    void LoadBootScene();
    void LoadLoadingScene();
    void LoadMainScene();
    void LoadLobbyScene();
    void LoadEntryScene();
    void LoadIntroScene();

    QORVAX_CLASS(SceneLoader, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SceneLoader")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Property("Instance", &SceneLoader::get_Instance);
        c.Method("LoadScene", &SceneLoader::LoadScene);
        c.Method("LoadBootScene", &SceneLoader::LoadBootScene);
        c.Method("LoadLoadingScene", &SceneLoader::LoadLoadingScene);
        c.Method("LoadMainScene", &SceneLoader::LoadMainScene);
        c.Method("LoadLobbyScene", &SceneLoader::LoadLobbyScene);
        c.Method("LoadEntryScene", &SceneLoader::LoadEntryScene);
        c.Method("LoadIntroScene", &SceneLoader::LoadIntroScene);
    }

private:
    void LoadFixed(int index);

    static inline SceneLoader* s_Instance = nullptr;
};

// One scene's load: the first step starts it and yields the operation; the routine ends when the
// engine resumes it after the load.
class SceneLoadRoutine : public qorvax::Iterator
{
public:
    qorvax::String* sceneName;

    void ctor(qorvax::String* name) { sceneName = name; }
    bool MoveNext() override;

    QORVAX_CLASS(SceneLoadRoutine, qorvax::Iterator, "Game.dll", "Game", "SceneLoadRoutine")
    {
        c.Field("sceneName", &SceneLoadRoutine::sceneName, qorvax::kFieldPrivate);
        c.Constructor(&SceneLoadRoutine::ctor);
        c.VirtualMethod("MoveNext", &SceneLoadRoutine::MoveNext);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SceneLoader);
QORVAX_DESCRIBED_IN_SOURCE(Game::SceneLoadRoutine);
