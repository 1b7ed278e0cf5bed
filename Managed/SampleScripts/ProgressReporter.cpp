#include "Managed/SampleScripts/ProgressReporter.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/UIPopup.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void ProgressReporter::Start()
{
    // The grant's message is a text of the registry's text table.
    Game::DataTableRegistry::get_Instance()->LoadAll();
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    hub->LoadAll();
    Game::PlayerData* player = hub->get_PlayerData();
    const int64_t currency = player->GetCurrency();
    ScriptPrint("ProgressReporter", "loaded currency %lld", static_cast<long long>(currency));
    std::string owned;
    Game::CreatureSave* creatures = hub->get_DataF();
    for (int32_t i = 0; i < creatures->get_Count(); ++i)
        owned += (i == 0 ? "" : ", ") + std::to_string(creatures->get_OwnedIds()->get_Item(i));
    ScriptPrint("ProgressReporter",
                "loaded level %d, counterB %lld, counterE %lld, counterF %lld, tallies %d %d %d %d, owned (%s), selected %d",
                player->GetLevel(), static_cast<long long>(player->GetCounterB()),
                static_cast<long long>(player->GetCounterE()), static_cast<long long>(player->GetCounterF()),
                player->tally0, player->tally1, player->tally2, player->tally3, owned.c_str(),
                creatures->get_SelectedId());
    if (currency != 0)
        return;
    Game::ProgressService* service = Game::ProgressService::get_Instance();
    service->LoadAllOnce();
    service->StartCoroutine_Auto(service->GrantCurrency(grantKind, grantAmount));
    granted = true;
    ScriptPrint("ProgressReporter", "granted %d of kind %d", grantAmount, grantKind);
}

void ProgressReporter::Update()
{
    if (!granted || ++updates != 2)
        return;
    for (Game::UIPopup* popup : *te::Object::FindObjectsOfType<Game::UIPopup>())
    {
        qorvax::String* title = popup->titleText->get_text();
        qorvax::String* message = popup->messageText->get_text();
        ScriptPrint("ProgressReporter", "popup '%s': '%s'", title != nullptr ? title->ToUTF8().c_str() : "",
                    message != nullptr ? message->ToUTF8().c_str() : "");
    }
    ScriptPrint("ProgressReporter", "currency now %lld",
                static_cast<long long>(Game::GameDataHub::get_Instance()->get_PlayerData()->GetCurrency()));
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::ProgressReporter);
