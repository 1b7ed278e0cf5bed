#include "Runtime/GameCenter/AchievementWrapper.h"

#include <atomic>
#include <map>
#include <vector>

#include "Kits/GameKit/GKAchievement.h"
#include "Kits/GameKit/GameCenterService.h"
#include "Kits/UIKit/SystemLog.h"
#include "Runtime/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/GameCenter/GameCenterDelivery.h"
#include "Runtime/GameCenter/GameCenterImages.h"
#include "Runtime/GameCenter/GameCenterRecords.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/GameCenterViews.h"
#include "Runtime/GameCenter/GameKitClasses.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
using AchievementCache = std::map<std::string, std::shared_ptr<gamekit::GKAchievement>>;

// Under the bridge's lock: absent until a load or a report needs it.
std::optional<AchievementCache> gCache;
std::atomic<bool> gShowsCompletionBanner{false};
CurrentGameCenterWrapper<AchievementWrapper> gCurrentAchievementWrapper;

AchievementCache CacheOf(const std::vector<gamekit::GKAchievementRef>& achievements)
{
    AchievementCache cache;
    for (const gamekit::GKAchievementRef& achievement : achievements)
        if (achievement != nullptr) cache[achievement->identifier] = achievement;
    return cache;
}

void ReportSingleAchievement(const std::shared_ptr<gamekit::GKAchievement>& achievement)
{
    achievement->reportAchievementWithCompletionHandler(
        [](const gamekit::GKError* error)
        { GameCenterQueueCallback("ProgressCallbackWrapper", error == nullptr ? 1 : 0); });
}

struct ImageCount
{
    int finished = 0;
    const int total;
    explicit ImageCount(int total_) : total(total_) {}
};
} // namespace

void AchievementWrapper::LoadAchievementDescriptions()
{
    if (GetGameKitClasses().achievementDescription == nullptr)
    {
        GameCenterInvokeStatic("ClearAchievementDescriptions", 0);
        GameCenterInvokeStatic("TriggerAchievementDescriptionCallback");
        return;
    }
    gamekit::GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [](const std::vector<gamekit::GKAchievementDescriptionRef>* descriptions,
           const gamekit::GKError* error)
        {
            if (error != nullptr || descriptions == nullptr)
            {
                uikit::NSLog("Failed to load achievement descriptions %s\n",
                             error != nullptr ? error->localizedDescription().c_str() : "");
                GameCenterQueueCallback("ClearAchievementDescriptions", 0);
                GameCenterQueueCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            const int count = int(descriptions->size());
            GameCenterAttachment attachment;
            if (!attachment.Holds())
            {
                GameCenterQueueCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            GameCenterInvokeStatic("ClearAchievementDescriptions", count);
            if (count == 0)
            {
                GameCenterQueueCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            const auto images = std::make_shared<ImageCount>(count);
            for (int i = 0; i < count; ++i)
            {
                const gamekit::GKAchievementDescriptionRef& description = (*descriptions)[size_t(i)];
                GcAchievementDescriptionData data{
                    ScriptingStringNew(description->identifier.c_str()),
                    ScriptingStringNew(description->title.c_str()),
                    nullptr,
                    ScriptingStringNew(description->achievedDescription.c_str()),
                    ScriptingStringNew(description->unachievedDescription.c_str()),
                    description->hidden ? 1 : 0,
                    description->maximumPoints};
                GameCenterInvokeStaticStruct("SetAchievementDescription", &data, i);
                // The image goes before it is counted, so the trigger follows every image call.
                description->loadImageWithCompletionHandler(
                    [i, images](std::shared_ptr<uikit::UIImage> image, const gamekit::GKError* failed)
                    {
                        if (failed == nullptr)
                        {
                            GameCenterAttachment imageAttachment;
                            if (imageAttachment.Holds())
                                GameCenterInvokeStatic("SetAchievementDescriptionImage",
                                                       TextureFromPlatformImage(image.get()), i);
                        }
                        bool last;
                        {
                            RecursiveMutexGuard guard(GetGameCenterState().lock);
                            last = ++images->finished == images->total;
                        }
                        if (last) GameCenterQueueCallback("TriggerAchievementDescriptionCallback");
                    });
            }
        });
}

void AchievementWrapper::LoadAchievements()
{
    if (GetGameKitClasses().achievement == nullptr)
    {
        GameCenterAttachment attachment;
        if (attachment.Holds())
            GameCenterInvokeStatic(
                "AchievementCallbackWrapper",
                ScriptingArrayNew(GetCoreScriptingClasses().gcAchievementData, sizeof(GcAchievementData), 0));
        return;
    }
    gamekit::GKAchievement::loadAchievementsWithCompletionHandler(
        [](const std::vector<gamekit::GKAchievementRef>* achievements, const gamekit::GKError* error)
        {
            std::vector<gamekit::GKAchievementRef> loaded;
            if (error != nullptr || achievements == nullptr)
                uikit::NSLog("Failed to load achievements %s\n",
                             error != nullptr ? error->localizedDescription().c_str() : "");
            else
            {
                loaded = *achievements;
                RecursiveMutexGuard guard(GetGameCenterState().lock);
                gCache = CacheOf(loaded);
            }
            GameCenterAttachment attachment;
            if (!attachment.Holds()) return;
            ScriptingArrayPtr array = ScriptingArrayNew(GetCoreScriptingClasses().gcAchievementData,
                                                        sizeof(GcAchievementData), loaded.size());
            for (size_t i = 0; i < loaded.size(); ++i)
            {
                const gamekit::GKAchievement& achievement = *loaded[i];
                uikit::NSLog("Nr %d: %s - %d - %s\n", int(i), achievement.identifier.c_str(),
                             achievement.completed() ? 1 : 0,
                             gamekit::DateDescription(achievement.lastReportedDate).c_str());
                auto* element = static_cast<GcAchievementData*>(
                    ScriptingArrayElementAddress(array, i, sizeof(GcAchievementData)));
                *element = {ScriptingStringNew(achievement.identifier.c_str()), achievement.percentComplete,
                            achievement.completed() ? 1 : 0, achievement.hidden ? 1 : 0,
                            RecordSeconds(achievement.lastReportedDate)};
            }
            GameCenterInvokeStatic("AchievementCallbackWrapper", array);
        });
}

void AchievementWrapper::ReportProgress(double progress, const std::string& identifier)
{
    if (GetGameKitClasses().achievement == nullptr)
    {
        GameCenterInvokeStatic("ProgressCallbackWrapper", 0);
        return;
    }
    if (HasCache())
    {
        ReportProgressWithCache(progress, identifier);
        return;
    }
    gamekit::GKAchievement::loadAchievementsWithCompletionHandler(
        [progress, identifier](const std::vector<gamekit::GKAchievementRef>* achievements,
                               const gamekit::GKError* error)
        {
            // Without the player's achievements nothing can be decided: the report fails.
            if (error != nullptr || achievements == nullptr)
            {
                GameCenterQueueCallback("ProgressCallbackWrapper", 0);
                return;
            }
            {
                RecursiveMutexGuard guard(GetGameCenterState().lock);
                if (!gCache) gCache = CacheOf(*achievements);
            }
            ReportProgressWithCache(progress, identifier);
        });
}

void AchievementWrapper::ReportProgressWithCache(double progress, const std::string& identifier)
{
    // Decided under the lock; what is reported is a copy, so neither the report nor the answer
    // runs with the lock held.
    std::shared_ptr<gamekit::GKAchievement> report;
    {
        RecursiveMutexGuard guard(GetGameCenterState().lock);
        if (!gCache) gCache.emplace();
        std::shared_ptr<gamekit::GKAchievement>& cached = (*gCache)[identifier];
        if (cached != nullptr && (cached->percentComplete >= 100 || !(progress > cached->percentComplete)))
            report = nullptr;
        else
        {
            if (cached == nullptr) cached = std::make_shared<gamekit::GKAchievement>(identifier);
            cached->showsCompletionBanner = gShowsCompletionBanner;
            cached->percentComplete = progress;
            report = std::make_shared<gamekit::GKAchievement>(*cached);
        }
    }
    if (report == nullptr)
    {
        GameCenterQueueCallback("ProgressCallbackWrapper", 0);
        return;
    }
    ReportSingleAchievement(report);
}

void AchievementWrapper::ResetAchievements()
{
    if (GetGameKitClasses().achievement == nullptr)
    {
        GameCenterInvokeStatic("TriggerResetAchievementCallback", 0);
        return;
    }
    gamekit::GKAchievement::resetAchievementsWithCompletionHandler(
        [](const gamekit::GKError* error)
        { GameCenterQueueCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void AchievementWrapper::SetShowsCompletionBanner(bool shows)
{
    gShowsCompletionBanner = shows;
}

bool AchievementWrapper::ShowsCompletionBanner()
{
    return gShowsCompletionBanner;
}

void AchievementWrapper::ShowAchievementsUI()
{
    gCurrentAchievementWrapper.GetOrCreate().showAchievementsUI();
}

AchievementWrapper* AchievementWrapper::Current()
{
    return gCurrentAchievementWrapper.Get();
}

std::optional<double> AchievementWrapper::CachedPercent(const std::string& identifier)
{
    RecursiveMutexGuard guard(GetGameCenterState().lock);
    if (!gCache) return std::nullopt;
    auto found = gCache->find(identifier);
    if (found == gCache->end() || found->second == nullptr) return std::nullopt;
    return found->second->percentComplete;
}

bool AchievementWrapper::HasCache()
{
    RecursiveMutexGuard guard(GetGameCenterState().lock);
    return gCache.has_value();
}

void AchievementWrapper::DropCache()
{
    RecursiveMutexGuard guard(GetGameCenterState().lock);
    gCache.reset();
}

void AchievementWrapper::showAchievementsUI()
{
    m_AchievementsView = PresentGameCenterView(this, gamekit::GKGameCenterViewControllerStateAchievements);
}

void AchievementWrapper::gameCenterViewControllerDidFinish(gamekit::GKGameCenterViewController* controller)
{
    gCurrentAchievementWrapper.Release();
    if (controller != nullptr) DismissGameCenterView(*controller);
}
