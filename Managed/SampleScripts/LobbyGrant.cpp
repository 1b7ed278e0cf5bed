#include "Managed/SampleScripts/LobbyGrant.h"

#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
void LobbyGrant::Update()
{
    if (granted || !Game::ProgressService::get_Loaded())
        return;
    granted = true;
    Game::PlayerData* player = Game::GameDataHub::get_Instance()->get_PlayerData();
    player->AddCurrency(currency);
    player->AddCounterB(secondCounter);
    Game::ProgressService* service = Game::ProgressService::get_Instance();
    service->StartCoroutine_Auto(service->SavePlayer());
    ScriptPrint("LobbyGrant", "currency %lld, second counter %lld", static_cast<long long>(player->GetCurrency()),
                static_cast<long long>(player->GetCounterB()));
}
} // namespace SampleScripts
