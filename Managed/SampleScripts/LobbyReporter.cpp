#include "Managed/SampleScripts/LobbyReporter.h"

#include "Managed/Game/Screens/UIUnitLobby.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void LobbyReporter::Update()
{
    Game::UIUnitLobby* lobby = Game::UIUnitLobby::get_StoredInstance();
    if (!listening && !te::Object::op_Equality(lobby, nullptr) && !te::Object::op_Equality(lobby->dragInput, nullptr))
    {
        listening = true;
        lobby->dragInput->listeners->Add(Game::UIDragInput::DragHandler::Create(
            this, qorvax::ClassOf<LobbyReporter>()->GetMethod("OnDrag")));
    }
    if (granted || !Game::ProgressService::get_Loaded())
        return;
    granted = true;
    Game::PlayerData* player = Game::GameDataHub::get_Instance()->get_PlayerData();
    player->AddCurrency(currency);
    player->AddCounterB(secondCounter);
    Game::ProgressService* service = Game::ProgressService::get_Instance();
    service->StartCoroutine_Auto(service->SavePlayer());
    ScriptPrint("LobbyReporter", "currency %lld, second counter %lld", static_cast<long long>(player->GetCurrency()),
                static_cast<long long>(player->GetCounterB()));
}

void LobbyReporter::OnDrag(te::Vector3 delta)
{
    if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f)
        return;
    Game::UIUnitLobby* lobby = Game::UIUnitLobby::get_StoredInstance();
    if (te::Object::op_Equality(lobby, nullptr))
        return;
    ScriptPrint("LobbyReporter", "drag %.9g %.9g %.9g over %.9g, angle %.9g", double(delta.x), double(delta.y),
                double(delta.z), double(te::Time::get_deltaTime()), double(lobby->previewAngle));
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::LobbyReporter);
