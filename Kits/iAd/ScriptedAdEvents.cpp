#include "Kits/iAd/ScriptedAdEvents.h"

#include <sstream>

#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace iad
{
namespace
{
// The outcomes both kinds share; "unloaded" is the interstitial's alone.
template <class Ad> bool SendAdOutcome(Ad& ad, const std::string& outcome, const std::string& text)
{
    if (outcome == "loaded" && text.empty())
    {
        ad.ReceiveAd();
        return true;
    }
    if (outcome == "failed" && !text.empty())
    {
        ad.FailToReceiveAd(text);
        return true;
    }
    if (outcome == "action-begins" && text.empty()) return ad.BeginAction();
    if (outcome == "action-finishes" && text.empty()) return ad.FinishAction();
    return false;
}
} // namespace

bool SendScriptedAdEvent(const std::string& arguments, const ScriptedAdTargets& targets)
{
    std::istringstream in(arguments);
    std::string kind, outcome, text;
    in >> kind >> outcome;
    std::getline(in >> std::ws, text);
    text.erase(text.find_last_not_of(" \t\r") + 1);
    bool sent = false;
    if (kind == "banner")
    {
        ADBannerView* banner = targets.banner ? targets.banner() : nullptr;
        sent = banner != nullptr && SendAdOutcome(*banner, outcome, text);
    }
    else if (kind == "interstitial")
    {
        ADInterstitialAd* interstitial = targets.interstitial ? targets.interstitial() : nullptr;
        if (interstitial != nullptr && outcome == "unloaded")
            sent = text.empty() && interstitial->Unload();
        else
            sent = interstitial != nullptr && SendAdOutcome(*interstitial, outcome, text);
    }
    if (!sent) uikit::NSLog("bad scripted ad event: ad %s", arguments.c_str());
    return sent;
}

void InstallScriptedAdEvents(ScriptedAdTargets targets)
{
    uikit::UIApplication::sharedApplication().RegisterScriptedEventKind("ad", [targets = std::move(targets)](const std::string& arguments) {
        return SendScriptedAdEvent(arguments, targets);
    });
}

void UninstallScriptedAdEvents()
{
    uikit::UIApplication::sharedApplication().RegisterScriptedEventKind("ad", nullptr);
}
} // namespace iad
