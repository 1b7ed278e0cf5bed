#include "Kits/GameKit/GKAchievement.h"

#include <cstdio>

namespace gamekit
{
namespace
{
std::string Percent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

void GKAchievement::reportAchievementWithCompletionHandler(std::function<void(const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    service->Record("reportAchievement " + identifier + " " + Percent(percentComplete) + " banner " +
                    (showsCompletionBanner ? "1" : "0"));
    GKErrorRef error = service->TakeFailure("reportAchievement");
    if (error == nullptr)
        error = service->ReportAchievement(identifier, percentComplete, showsCompletionBanner);
    service->Complete(
        [handler = std::move(handler), error]
        {
            if (handler) handler(error.get());
        });
}

void GKAchievement::loadAchievementsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievementRef>*, const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    service->Record("loadAchievements");
    GKErrorRef error = service->TakeFailure("loadAchievements");
    if (error == nullptr && !service->IsAuthenticated()) error = service->NotAuthenticatedError();
    auto achievements = std::make_shared<std::vector<GKAchievementRef>>();
    if (error == nullptr)
        for (const AchievementRecord& record : service->Achievements())
        {
            if (record.lastReportedDate == 0) continue;
            auto achievement = std::make_shared<GKAchievement>(record.identifier);
            achievement->percentComplete = record.percentComplete;
            achievement->hidden = record.hidden;
            achievement->lastReportedDate = record.lastReportedDate;
            achievements->push_back(std::move(achievement));
        }
    service->Complete([handler = std::move(handler), achievements, error]
                      { handler(error == nullptr ? achievements.get() : nullptr, error.get()); });
}

void GKAchievement::resetAchievementsWithCompletionHandler(std::function<void(const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    service->Record("resetAchievements");
    GKErrorRef error = service->TakeFailure("resetAchievements");
    if (error == nullptr) error = service->ResetAchievements();
    service->Complete(
        [handler = std::move(handler), error]
        {
            if (handler) handler(error.get());
        });
}

GKAchievementDescription::GKAchievementDescription(std::weak_ptr<GameCenterService> service,
                                                   const AchievementRecord& record)
    : identifier(record.identifier), title(record.title), achievedDescription(record.achievedDescription),
      unachievedDescription(record.unachievedDescription), hidden(record.hidden),
      maximumPoints(record.maximumPoints), m_Service(std::move(service)), m_Image(record.image)
{
}

void GKAchievementDescription::loadImageWithCompletionHandler(
    std::function<void(std::shared_ptr<uikit::UIImage>, const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    service->Record("loadImage " + identifier);
    GKErrorRef error = service->TakeFailure("loadImage");
    std::shared_ptr<uikit::UIImage> image;
    if (error == nullptr)
    {
        image = uikit::UIImage::imageWithData(m_Image);
        if (image == nullptr)
            error = MakeError(GKErrorInvalidParameter,
                              m_Image.empty()
                                  ? "The achievement " + identifier + " has no image."
                                  : "The image of the achievement " + identifier + " is not an image.");
    }
    service->Complete([handler = std::move(handler), image, error] { handler(image, error.get()); });
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievementDescriptionRef>*, const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    service->Record("loadAchievementDescriptions");
    GKErrorRef error = service->TakeFailure("loadAchievementDescriptions");
    auto descriptions = std::make_shared<std::vector<GKAchievementDescriptionRef>>();
    if (error == nullptr)
        for (const AchievementRecord& record : service->Achievements())
            descriptions->push_back(std::make_shared<GKAchievementDescription>(service, record));
    service->Complete([handler = std::move(handler), descriptions, error]
                      { handler(error == nullptr ? descriptions.get() : nullptr, error.get()); });
}
} // namespace gamekit
