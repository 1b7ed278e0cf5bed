#include "Kits/NativeServices/NativeServices.h"

#include <cstdio>

#include "Kits/GameKit/GKAchievement.h"
#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/GameKit/GKPlayer.h"
#include "Kits/UIKit/SystemLog.h"

namespace nativeservices
{
namespace
{
std::string Percent(double percent)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", percent);
    return text;
}
} // namespace

NativeServices& NativeServices::Shared()
{
    static NativeServices services;
    return services;
}

void NativeServices::Post(const char* method, const std::string& text)
{
    if (!m_Sink || m_Listener.empty())
    {
        uikit::NSLog("native services: %s has no listener", method);
        return;
    }
    m_Sink(m_Listener, method, text);
}

void NativeServices::Subscribe(const std::string& listenerObject)
{
    Record("subscribe " + listenerObject);
    m_Listener = listenerObject;
}

void NativeServices::RegisterAchievementId(const std::string& id)
{
    Record("register achievement " + id);
    m_AchievementIds.push_back(id);
}

void NativeServices::InitGameCenter()
{
    Record("init game center");
    std::shared_ptr<gamekit::GKLocalPlayer> player = gamekit::GKLocalPlayer::localPlayer();
    if (player == nullptr)
    {
        Post(kSignInFinished, "0");
        return;
    }
    // A signed-in player's achievements load at once, so the game knows which are unfinished.
    player->authenticateWithCompletionHandler([this](const gamekit::GKError* error) {
        Post(kSignInFinished, error == nullptr ? "1" : "0");
        if (error == nullptr) LoadAchievements();
    });
}

void NativeServices::ShowLeaderboard(const std::string& leaderboardId, int scope)
{
    Record("show leaderboard " + leaderboardId + " scope " + std::to_string(scope));
}

void NativeServices::ShowAchievements()
{
    Record("show achievements");
}

void NativeServices::ReportScore(const std::string& leaderboardId, int64_t value, int context)
{
    Record("report score " + std::to_string(value) + " to " + leaderboardId + " context " + std::to_string(context));
    gamekit::GKScoreRef score = gamekit::GKScore::alloc();
    if (score == nullptr)
    {
        Post(kScoreReported, "0");
        return;
    }
    score->initWithLeaderboardIdentifier(leaderboardId);
    score->value = value;
    score->reportScoreWithCompletionHandler(
        [this](const gamekit::GKError* error) { Post(kScoreReported, error == nullptr ? "1" : "0"); });
}

void NativeServices::SubmitAchievement(const std::string& id, float percent)
{
    Record("submit achievement " + id + " " + Percent(percent));
    gamekit::GKAchievement achievement(id);
    achievement.percentComplete = percent;
    achievement.reportAchievementWithCompletionHandler([this, id, percent](const gamekit::GKError* error) {
        std::string text = error == nullptr ? "1" : "0";
        text += '\t';
        text += Percent(percent);
        text += '\t';
        text += id;
        Post(kAchievementReported, text);
    });
}

void NativeServices::LoadAchievements()
{
    Record("load achievements");
    gamekit::GKAchievement::loadAchievementsWithCompletionHandler(
        [this](const std::vector<gamekit::GKAchievementRef>* achievements, const gamekit::GKError* error) {
            std::string text = error == nullptr ? "1" : "0";
            if (error == nullptr && achievements != nullptr)
                for (const gamekit::GKAchievementRef& achievement : *achievements)
                {
                    text += '\n';
                    text += Percent(achievement->percentComplete);
                    text += '\t';
                    text += achievement->identifier;
                }
            Post(kAchievementsLoaded, text);
        });
}

void NativeServices::LoadLeaderboardInfo(const std::string& leaderboardId)
{
    Record("load leaderboard info " + leaderboardId);
}

void NativeServices::ShowNativeAlert(const std::string& title, const std::string& message)
{
    Record("alert " + title + ": " + message);
}

void NativeServices::Reset()
{
    *this = NativeServices();
}
} // namespace nativeservices
