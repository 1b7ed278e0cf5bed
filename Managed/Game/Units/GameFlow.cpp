#include "Managed/Game/Units/GameFlow.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/SceneLoader.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UIJoystick.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/FlowStates.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/SavedCostume.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

void GameFlow::ctor()
{
    stateMachine = qorvax::New<StateMachine<int32_t>>();
    pendingIds = qorvax::New<IdList>();
    Singleton::ctor();
    stateMachine->AddState(kStartState, qorvax::New<FlowStartState>());
    stateMachine->AddState(kPlayState, qorvax::New<FlowPlayState>());
    stateMachine->AddState(kLevelUpState, qorvax::New<FlowLevelUpState>());
    stateMachine->AddState(kGameOverState, qorvax::New<FlowGameOverState>());
}

void GameFlow::Init()
{
    hasTarget = false;
    runAmountA = 0;
    runAmountB = 0;
    elapsed = 0.0f;
    effectFlag = false;
    SetLevelIndex(0);
    CreatureProfile* profile = playerProfile != nullptr ? playerProfile : qorvax::New<CreatureProfile>();
    profile->creatureId = GameDataHub::get_Instance()->get_DataF()->get_SelectedId();
    const te::Vector3 start =
        levelRecord != nullptr ? PlayArea::GetRecordPosition(levelRecord->get_SpawnPointId()) : te::Vector3{};
    Unit* spawned = UnitSpawner::get_Instance()->SpawnPlayer(profile, start.x, start.y, start.z, 0.0f, 0.0f, 0.0f, 1.0f);
    PlayerUnit = te::Object::op_Equality(spawned, nullptr) ? nullptr : behaviour::As<PlayerCreature>(spawned);
    if (PlayerUnit == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("GameFlow: the player's creature " + std::to_string(profile->creatureId) +
                                              " could not be spawned"));
        return;
    }
    if (profile->levelState->get_Level() > 1)
        PlayerUnit->RefillStarvation();
    // The followers the last scene's creature had come back behind the new one.
    for (int32_t id : *pendingIds)
        SceneLoader::get_Instance()->SpawnFollower(id);
    WearSavedCostume(PlayerUnit);
    if (CameraFollowZoom* camera = CameraFollowZoom::get_StoredInstance(); !te::Object::op_Equality(camera, nullptr))
    {
        if (LevelRecord* level = profile->levelState->GetCurrentRecord())
            camera->SetSizeNow(level->get_CameraValue());
        camera->SetAimOffset(start);
    }
    stateMachine->ChangeState(kStartState);
    BindStick();
}

void GameFlow::BindStick()
{
    UIGameHud* hud = UIGameHud::get_StoredInstance();
    if (te::Object::op_Equality(hud, nullptr) || te::Object::op_Equality(hud->tapScreen, nullptr))
        return;
    qorvax::Class* self = qorvax::ClassOf<GameFlow>();
    hud->tapScreen->set_DirectionCallback(UIJoystick::DirectionCallback::Create(this, self->GetMethod("OnStickDirection")));
    hud->tapScreen->set_ReleaseCallback(UIJoystick::ReleaseCallback::Create(this, self->GetMethod("SendInputReleased")));
}

void GameFlow::Tick()
{
    if (te::Object::op_Equality(SpawnDirector::get_StoredInstance(), nullptr) ||
        te::Object::op_Equality(PlayArea::get_StoredInstance(), nullptr))
        return;
    stateMachine->Update();
}

void GameFlow::SetPaused(bool value)
{
    paused = value;
    UnitSpawner::get_Instance()->SetPaused(value);
    NamedObjectSpawner::get_Instance()->SetPaused(value);
}

void GameFlow::StartRun()
{
    pendingIds->Clear();
    playerProfile = nullptr;
    GameDataHub* hub = GameDataHub::get_Instance();
    hub->ClearLoaded();
    hub->set_Continue(false);
    hub->get_PlayerData()->SetCounterE(0);
    runCount0 = 0;
    runCount1 = 0;
    runCount2 = 0;
    runCount3 = 0;
}

void GameFlow::SetLevelIndex(int32_t index)
{
    levelIndex = index;
    PlayArea* area = PlayArea::get_StoredInstance();
    if (te::Object::op_Equality(area, nullptr) || levelRecord == nullptr)
        return;
    area->SetMarker(levelRecord->GetFirstListText(index));
}

void GameFlow::LoadLevelRecord(int32_t id)
{
    CompositeRecordTable* table = DataTableRegistry::get_Instance()->get_CompositeRecordTable();
    levelRecord = table == nullptr ? nullptr : table->Get(id);
    if (levelRecord == nullptr)
        TovraEngine::Debug::LogError(
            qorvax::StringNew("GameFlow: no stage record " + std::to_string(id) + "; the run has no time limit"));
}

float GameFlow::get_RemainingTime()
{
    return levelRecord == nullptr ? kRemainingTimeWithoutRecord : levelRecord->get_TimeLimit() - elapsed;
}

int32_t GameFlow::PlayerLevel()
{
    if (TovraEngine::Object::op_Equality(PlayerUnit, nullptr) || PlayerUnit->get_Profile() == nullptr)
        return 0;
    return PlayerUnit->get_Profile()->levelState->get_Level();
}

bool GameFlow::IsLevelGoalReached() { return levelRecord != nullptr && PlayerLevel() >= levelRecord->get_LevelGoal(); }

bool GameFlow::IsLevelGoalNearlyReached()
{
    return levelRecord != nullptr && PlayerLevel() + 1 >= levelRecord->get_LevelGoal();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameFlow);
