#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Kits/GameKit/GKViewControllers.h"

// The achievements' side of the bridge: descriptions with their images, the player's
// achievements and the cache of them that refuses reports which would not raise one, resets, the
// completion banner setting and the achievements screen.
class AchievementWrapper : public gamekit::GKGameCenterControllerDelegate
{
public:
    static void LoadAchievementDescriptions();
    static void LoadAchievements();
    static void ReportProgress(double progress, const std::string& identifier);
    static void ReportProgressWithCache(double progress, const std::string& identifier);
    static void ResetAchievements();
    static void SetShowsCompletionBanner(bool shows);
    static bool ShowsCompletionBanner();
    // Makes a wrapper current when none is, then shows its screen.
    static void ShowAchievementsUI();
    static AchievementWrapper* Current();

    // The cache's percentage for the identifier; none while it has no cache or no such entry.
    static std::optional<double> CachedPercent(const std::string& identifier);
    static bool HasCache();
    // Forgets the cache (tests).
    static void DropCache();

    void showAchievementsUI();
    void gameCenterViewControllerDidFinish(gamekit::GKGameCenterViewController* controller) override;
    gamekit::GKGameCenterViewController* achievementsView() const { return m_AchievementsView.get(); }

private:
    std::unique_ptr<gamekit::GKGameCenterViewController> m_AchievementsView;
};
