#include "Managed/Game/Units/GameFlowRunner.h"

#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnDirector.h"

namespace Game
{
namespace te = TovraEngine;

void GameFlowRunner::Start() { disabled = GameState::get_Instance()->get_State() != kGameState; }

void GameFlowRunner::Update()
{
    if (disabled || te::Object::op_Equality(SpawnDirector::get_StoredInstance(), nullptr) ||
        te::Object::op_Equality(PlayArea::get_StoredInstance(), nullptr) ||
        te::Object::op_Equality(UIGameHud::get_StoredInstance(), nullptr))
        return;
    GameFlow* flow = GameFlow::get_Instance();
    if (!initialised)
    {
        flow->Init();
        initialised = true;
    }
    flow->Tick();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameFlowRunner);
