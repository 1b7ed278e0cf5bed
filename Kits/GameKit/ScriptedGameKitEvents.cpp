#include "Kits/GameKit/ScriptedGameKitEvents.h"

#include <sstream>

#include "Kits/GameKit/GameCenterService.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace gamekit
{
bool SendScriptedGameKitEvent(const std::string& arguments)
{
    std::istringstream in(arguments);
    std::string kind, outcome, extra;
    in >> kind >> outcome;
    const bool wellFormed =
        kind == "sign-in" && !(in >> extra) && (outcome == "ok" || outcome == "fail" || outcome == "cancel");
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (!wellFormed || service == nullptr)
    {
        uikit::NSLog("bad scripted game service event: gamekit %s%s", arguments.c_str(),
                     wellFormed ? " (no game service)" : "");
        return false;
    }
    service->SetNextSignIn(outcome == "ok"     ? SignIn::kSheetSignsIn
                           : outcome == "fail" ? SignIn::kFails
                                               : SignIn::kSheetCancelled);
    return true;
}

void InstallScriptedGameKitEvents()
{
    uikit::UIApplication::sharedApplication().RegisterScriptedEventKind("gamekit", &SendScriptedGameKitEvent);
}

void UninstallScriptedGameKitEvents()
{
    uikit::UIApplication::sharedApplication().RegisterScriptedEventKind("gamekit", nullptr);
}
} // namespace gamekit
