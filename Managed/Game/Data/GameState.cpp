#include "Managed/Game/Data/GameState.h"

#include <cstdio>
#include <string>

#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Debug.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
// The scene flow the current scene registered; null (logged) when the scene has none.
SceneFlow* CurrentFlow(int32_t value)
{
    SceneFlow* flow = SceneFlow::get_StoredInstance();
    if (te::Object::op_Equality(flow, nullptr))
    {
        te::Debug::LogError(qorvax::StringNew("GameState: no scene flow in this scene for state " + std::to_string(value)));
        return nullptr;
    }
    return flow;
}
} // namespace

void GameState::ChangeState(int32_t value)
{
    state = value;
    switch (value)
    {
    case kMenu:
        if (SceneFlow* flow = CurrentFlow(value))
            flow->EnterMenu();
        break;
    case kLevel:
        LoadLevelScene();
        break;
    case kShop:
        if (SceneFlow* flow = CurrentFlow(value))
            flow->EnterLevelSelect();
        break;
    default:
        break;
    }
}

void GameState::LoadLevelScene()
{
    const int32_t level = GameDataHub::get_Instance()->get_LevelProgress()->get_SelectedLevel();
    GameFlow::get_Instance()->LoadLevelRecord(level);
    char name[32];
    std::snprintf(name, sizeof name, Literals::kSceneStagePattern, int(level));
    te::Application::LoadSceneByName(qorvax::StringNew(name));
}

void GameState::LevelResult() { GameFlow::get_Instance()->get_StateMachine()->ChangeState(kRunResultState); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameState);
