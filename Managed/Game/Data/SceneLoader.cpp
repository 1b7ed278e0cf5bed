#include "Managed/Game/Data/SceneLoader.h"

#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/FollowerSpawnSettings.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/YieldInstructions.h"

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

void SceneLoader::SpawnFollower(int32_t kind) { StartCoroutine_Auto(qorvax::New<FollowerSpawnRoutine>(kind)); }

bool SceneLoadRoutine::MoveNext()
{
    if (state != 0)
        return false;
    state = 1;
    current = te::Application::LoadSceneAsyncByName(sceneName);
    // A scene outside the build gives no operation (the engine logged it): nothing to wait for.
    return current != nullptr;
}

bool FollowerSpawnRoutine::MoveNext()
{
    if (state == 0)
    {
        state = 1;
        current = qorvax::New<te::WaitForSeconds>(kDelay);
        return true;
    }
    if (state != 1)
        return false;
    state = 2;
    current = nullptr;
    PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
    if (te::Object::op_Equality(player, nullptr) || player->get_Mover() == nullptr)
        return false;
    const te::Vector3 at = player->GetLineEnd();
    NamedObjectSpawner::get_Instance()->Spawn(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f,
                                              qorvax::StringLiteral(Literals::kEffectRespawn), kEffectScale, kEffectMode);
    auto* settings = qorvax::New<FollowerSpawnSettings>();
    settings->dataId = kind;
    settings->size = kFollowerSize;
    settings->speed = player->get_Mover()->get_Motion()->get_EffectiveSpeed();
    const te::Quaternion facing = player->get_Mover()->GetRotation();
    Unit* follower = UnitSpawner::get_Instance()->SpawnFollower(settings, at.x, at.y, at.z, facing.x, facing.y,
                                                                 facing.z, facing.w);
    if (!te::Object::op_Equality(follower, nullptr))
        player->AddFollower(follower);
    return false;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SceneLoader);
QORVAX_DESCRIBE_CLASS(Game::SceneLoadRoutine);

QORVAX_DESCRIBE_CLASS(Game::FollowerSpawnRoutine);
