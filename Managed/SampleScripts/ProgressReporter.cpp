#include "Managed/SampleScripts/ProgressReporter.h"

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
    const int64_t currency = hub->get_PlayerData()->GetCurrency();
    ScriptPrint("ProgressReporter", "loaded currency %lld", static_cast<long long>(currency));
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
