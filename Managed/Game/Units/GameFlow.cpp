#include "Managed/Game/Units/GameFlow.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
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
    if (TovraEngine::Object::op_Equality(area, nullptr) || levelRecord == nullptr)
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
