#pragma once
// The component that loads scenes asynchronously, on an object of its own that survives scene
// loads, made on first use. LoadScene and the six fixed loads (bound by name to the scenes'
// buttons) each start a routine that begins the single-mode load and waits for it. SpawnFollower
// brings a follower carried over from the last scene back behind the player's creature.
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
    // Half a second later, a follower of that record at the end of the player's line.
    void SpawnFollower(int32_t kind);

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
        c.Method("SpawnFollower", &SceneLoader::SpawnFollower);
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
// A follower's respawn: waits, then (with a player's creature still there) shows the respawn effect
// at the end of the creature's line and spawns the follower there, facing as the creature does, into
// its line.
class FollowerSpawnRoutine : public qorvax::Iterator
{
public:
    static constexpr float kDelay = 0.5f;
    static constexpr float kEffectScale = 0.7f;
    static constexpr int32_t kEffectMode = 1;
    static constexpr float kFollowerSize = 0.75f;

    int32_t kind;

    void ctor(int32_t followerKind) { kind = followerKind; }
    bool MoveNext() override;

    QORVAX_CLASS(FollowerSpawnRoutine, qorvax::Iterator, "Game.dll", "Game", "FollowerSpawnRoutine")
    {
        c.Field("kind", &FollowerSpawnRoutine::kind, qorvax::kFieldPrivate);
        c.Constructor(&FollowerSpawnRoutine::ctor);
        c.VirtualMethod("MoveNext", &FollowerSpawnRoutine::MoveNext);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SceneLoader);
QORVAX_DESCRIBED_IN_SOURCE(Game::SceneLoadRoutine);

QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerSpawnRoutine);
