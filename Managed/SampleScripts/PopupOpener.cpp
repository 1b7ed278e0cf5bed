#include "Managed/SampleScripts/PopupOpener.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
namespace te = TovraEngine;

namespace
{
void Answered(const char* button, int32_t update)
{
    Game::SoundPlayer::get_Instance()->PlayClick();
    ScriptPrint("PopupOpener", "%s at update %d", button, update);
}
} // namespace

void PopupOpener::Start()
{
    // The buttons' labels are texts of the registry's text table.
    Game::DataTableRegistry::get_Instance()->LoadAll();
    qorvax::Class* self = qorvax::ClassOf<PopupOpener>();
    Game::UIPopup* popup = Game::PopupManager::ShowPopup(
        1, title, message, te::Events::NewEventCallback<>(this, self->GetMethod("Confirmed")),
        te::Events::NewEventCallback<>(this, self->GetMethod("Refused")));
    if (popup == nullptr)
        ScriptPrint("PopupOpener", "no popup");
    else
        ScriptPrint("PopupOpener", "opened");
}

void PopupOpener::Confirmed()
{
    Answered("confirmed", updates);
}

void PopupOpener::Refused()
{
    Answered("refused", updates);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::PopupOpener);
