#include "Kits/Ads/ScriptedAdsEvents.h"

#include <sstream>

#include "Kits/Ads/BannerPackage.h"
#include "Kits/Ads/VideoPackage.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace ads
{
namespace
{
// The line's one word; empty when it has none or more than one.
std::string OnlyWord(const std::string& arguments)
{
    std::istringstream in(arguments);
    std::string word, extra;
    if (!(in >> word) || (in >> extra)) return {};
    return word;
}
} // namespace

bool SendScriptedAdLoad(const std::string& arguments)
{
    const std::string kind = OnlyWord(arguments);
    if (kind == "banner") return BannerPackage::Shared().CompleteBannerLoad();
    if (kind == "interstitial") return BannerPackage::Shared().CompleteInterstitialLoad();
    uikit::NSLog("bad scripted ad event: ad-load %s", arguments.c_str());
    return false;
}

bool SendScriptedAdVideo(const std::string& arguments)
{
    const std::string outcome = OnlyWord(arguments);
    if (outcome == "finished") return VideoPackage::Shared().Finish(ShowResult::Finished);
    if (outcome == "skipped") return VideoPackage::Shared().Finish(ShowResult::Skipped);
    if (outcome == "failed") return VideoPackage::Shared().Finish(ShowResult::Failed);
    uikit::NSLog("bad scripted ad event: ad-video %s", arguments.c_str());
    return false;
}

void InstallScriptedAdsEvents()
{
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    application.RegisterScriptedEventKind("ad-load", SendScriptedAdLoad);
    application.RegisterScriptedEventKind("ad-video", SendScriptedAdVideo);
}

void UninstallScriptedAdsEvents()
{
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    application.RegisterScriptedEventKind("ad-load", nullptr);
    application.RegisterScriptedEventKind("ad-video", nullptr);
}
} // namespace ads
