#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/GameKit/GKError.h"
#include "Kits/GameKit/GameCenterService.h"
#include "Kits/UIKit/Views.h"

// Achievements the local player made progress on, and the descriptions of those the game
// defines. An achievement object is plain data: the caller serialises changes to one.
namespace gamekit
{
class GKAchievement;
using GKAchievementRef = std::shared_ptr<GKAchievement>;

class GKAchievement
{
public:
    // initWithIdentifier:
    explicit GKAchievement(std::string identifier_) : identifier(std::move(identifier_)) {}

    std::string identifier;
    double percentComplete = 0;
    bool showsCompletionBanner = false;
    bool hidden = false;
    double lastReportedDate = 0; // seconds since 1970
    bool completed() const { return percentComplete >= 100; }

    // The service takes the report when the game defines the achievement and the percentage lies
    // in 0..100; it keeps the highest percentage reported.
    void reportAchievementWithCompletionHandler(std::function<void(const GKError* error)> handler);

    static void loadAchievementsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievementRef>* achievements, const GKError* error)> handler);
    // Forgets the local player's progress on every achievement.
    static void resetAchievementsWithCompletionHandler(std::function<void(const GKError* error)> handler);
};

class GKAchievementDescription;
using GKAchievementDescriptionRef = std::shared_ptr<GKAchievementDescription>;

class GKAchievementDescription
{
public:
    GKAchievementDescription(std::weak_ptr<GameCenterService> service, const AchievementRecord& record);

    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;

    // Its image; an error when it has none or it is not an image.
    void loadImageWithCompletionHandler(
        std::function<void(std::shared_ptr<uikit::UIImage> image, const GKError* error)> handler);

    static void loadAchievementDescriptionsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievementDescriptionRef>* descriptions,
                           const GKError* error)>
            handler);

private:
    std::weak_ptr<GameCenterService> m_Service;
    std::vector<uint8_t> m_Image;
};
} // namespace gamekit
