#include "Kits/GameKit/GKFramework.h"

#include <cstring>
#include <mutex>

#include "Kits/GameKit/GameCenterService.h"

namespace gamekit
{
const char* const kFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

namespace
{
const GKClass kClasses[] = {
    GKClass("GKLeaderboardViewController"),
    GKClass("GKScore"),
    GKClass("GKAchievement"),
    GKClass("GKAchievementDescription"),
    GKClass("GKLeaderboard"),
    GKClass("GKPlayer"),
    GKClass("GKAchievementViewController"),
    GKClass("GKGameCenterViewController"),
    GKClass("GKLocalPlayer"),
};

std::mutex gLoadMutex;
// The shape of the service the bundle was loaded from.
bool gLoaded = false;
std::set<std::string> gMissing;
} // namespace

bool GKClass::respondsToSelector(const std::string& selector) const
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return false;
    const FrameworkShape& shape = service->options().framework;
    if (std::strcmp(m_Name, "GKScore") == 0)
        return selector == "reportScores:withCompletionHandler:" && shape.leaderboardIdentifiers;
    if (std::strcmp(m_Name, "GKPlayer") == 0)
        return selector == "loadPlayersForIdentifiers:withCompletionHandler:" && shape.playerObjects;
    return false;
}

bool LoadFrameworkBundle(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gLoaded) return true;
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr || !service->options().framework.installed || path != kFrameworkPath) return false;
    gLoaded = true;
    gMissing = service->options().framework.missingClasses;
    return true;
}

const GKClass* NSClassFromString(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (!gLoaded || gMissing.count(name) != 0) return nullptr;
    for (const GKClass& klass : kClasses)
        if (name == klass.name()) return &klass;
    return nullptr;
}

void UnloadFrameworkBundle()
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    gLoaded = false;
    gMissing.clear();
}
} // namespace gamekit
