#include "Managed/SampleScripts/ServicesReporter.h"

#include <algorithm>
#include <string>

#include "Kits/Ads/BannerPackage.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/RewardedAdTimer.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
namespace
{
enum Stage : int32_t
{
    kWaitingForBanner,
    kWaitingForReward,
    kWaitingForSignIn,
    kReporting,
    kDone,
};

int64_t Currency()
{
    return Game::GameDataHub::get_Instance()->get_PlayerData()->GetCurrency();
}

bool BannerOnScreen()
{
    auto* provider = qorvax::DownCast<Game::BannerAdProvider>(Game::AdDisplayManager::get_Instance()->get_Provider());
    return provider != nullptr && provider->banner != 0 && ads::BannerPackage::Shared().IsOnScreen(provider->banner);
}

const std::vector<std::string>& PluginCalls()
{
    return nativeservices::NativeServices::Shared().Calls();
}

bool IndicatorShown()
{
    TovraEngine::GameObject* indicator = Game::PopupManager::get_Instance()->waitingIndicator;
    return TovraEngine::Object::op_Implicit(indicator) && indicator->get_activeSelf();
}
} // namespace

void ServicesReporter::Start()
{
    Game::DataTableRegistry::get_Instance()->LoadAll();
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    hub->LoadAll();
    startCurrency = Currency();
    ScriptPrint("ServicesReporter", "loaded currency %lld", static_cast<long long>(startCurrency));
    Game::GameServiceManager::get_Instance()->StartServices();
    Game::RewardedAdTimer::get_Instance()->Initialise();
    Game::AdDisplayManager* ads = Game::AdDisplayManager::get_Instance();
    ads->Initialize();
    ads->ShowBanner();
    stage = kWaitingForBanner;
}

void ServicesReporter::LogNewCalls()
{
    const std::vector<std::string>& calls = PluginCalls();
    for (; callsSeen < int32_t(calls.size()); ++callsSeen)
        ScriptPrint("ServicesReporter", "update %d: plug-in: %s", updates, calls[size_t(callsSeen)].c_str());
}

void ServicesReporter::Update()
{
    ++updates;
    switch (stage)
    {
    case kWaitingForBanner:
        if (!BannerOnScreen())
            return;
        ScriptPrint("ServicesReporter", "update %d: banner on screen", updates);
        ScriptPrint("ServicesReporter", "update %d: video started %s", updates,
                    Game::RewardedAdTimer::get_Instance()->ShowVideo() ? "True" : "False");
        stage = kWaitingForReward;
        return;
    case kWaitingForReward:
        if (Currency() == startCurrency)
            return;
        ScriptPrint("ServicesReporter", "update %d: currency now %lld", updates, static_cast<long long>(Currency()));
        stage = kWaitingForSignIn;
        return;
    case kWaitingForSignIn:
    {
        // Signed in once the platform asked for the leaderboard, and the start's requests done.
        const std::vector<std::string>& calls = PluginCalls();
        const bool signedIn = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("load leaderboard info ", 0) == 0;
        });
        if (!signedIn || Game::GameServiceManager::get_Instance()->get_QueueCount() != 0)
            return;
        callsSeen = int32_t(calls.size());
        Game::WaitingIndicator::Show();
        ScriptPrint("ServicesReporter", "update %d: signed in; reporting progress, indicator shown %s", updates,
                    IndicatorShown() ? "True" : "False");
        Game::GameServiceManager::get_Instance()->ReportProgress();
        LogNewCalls();
        stage = kReporting;
        return;
    }
    case kReporting:
        LogNewCalls();
        if (Game::GameServiceManager::get_Instance()->get_QueueCount() != 0 || IndicatorShown())
            return;
        ScriptPrint("ServicesReporter", "update %d: indicator hidden", updates);
        stage = kDone;
        return;
    default:
        return;
    }
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::ServicesReporter);
