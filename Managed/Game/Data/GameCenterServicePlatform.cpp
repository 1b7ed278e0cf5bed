#include "Managed/Game/Data/GameCenterServicePlatform.h"

#include <string>

#include "Kits/NativeServices/CompletionText.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace
{
std::string LeaderboardId()
{
    return qorvax::StringToUTF8(GameConst::LeaderboardId());
}

void LogDamaged(const char* completion, const char* what)
{
    TovraEngine::Debug::LogError(
        qorvax::StringNew(std::string("GameCenterServicePlatform: a damaged ") + what + " in the " + completion + " completion"));
}

// The completion's flag; a damaged one is logged and read as a failure.
bool Succeeded(qorvax::String* text, const char* completion)
{
    bool succeeded = false;
    if (!nativeservices::ReadFlag(qorvax::StringToUTF8(text), succeeded))
        LogDamaged(completion, "flag");
    return succeeded;
}
} // namespace

void GameCenterServicePlatform::Start()
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    for (int32_t i = 0; i < GameServiceManager::kAchievementCount; ++i)
        NativePlugin().RegisterAchievementId(qorvax::StringToUTF8(manager->AchievementId(i)));
    NativePlugin().Subscribe(qorvax::StringToUTF8(get_gameObject()->get_name()));
    NativePlugin().InitGameCenter();
}

void GameCenterServicePlatform::ShowLeaderboard()
{
    NativePlugin().ShowLeaderboard(LeaderboardId(), kLeaderboardScope);
}

void GameCenterServicePlatform::ShowAchievements()
{
    NativePlugin().ShowAchievements();
}

void GameCenterServicePlatform::ReportScore(int64_t score)
{
    NativePlugin().ReportScore(LeaderboardId(), score, kScoreContext);
}

void GameCenterServicePlatform::ReportAchievementProgress(qorvax::String* id, float percent)
{
    NativePlugin().SubmitAchievement(qorvax::StringToUTF8(id), percent);
}

void GameCenterServicePlatform::OnAchievementsLoaded(qorvax::String* text)
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    nativeservices::LoadedAchievements loaded;
    if (!nativeservices::ReadAchievementsLoaded(qorvax::StringToUTF8(text), loaded))
        LogDamaged(nativeservices::kAchievementsLoaded, "flag");
    else if (loaded.succeeded)
    {
        if (loaded.damagedLines > 0)
            LogDamaged(nativeservices::kAchievementsLoaded, "achievement");
        for (const nativeservices::AchievementProgress& achievement : loaded.achievements)
            manager->AddLoadedAchievement(qorvax::StringNew(achievement.id), achievement.percent < 100.0f);
    }
    manager->ProcessNext();
}

void GameCenterServicePlatform::OnAchievementReported(qorvax::String* text)
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    bool succeeded = false;
    nativeservices::AchievementProgress achievement;
    if (!nativeservices::ReadAchievementReported(qorvax::StringToUTF8(text), succeeded, achievement))
        LogDamaged(nativeservices::kAchievementReported, "achievement");
    else if (succeeded)
        manager->MarkReported(qorvax::StringNew(achievement.id), achievement.percent);
    manager->ProcessNext();
}

void GameCenterServicePlatform::OnScoreReported(qorvax::String* text)
{
    Succeeded(text, nativeservices::kScoreReported);
    GameServiceManager::get_Instance()->ProcessNext();
}

void GameCenterServicePlatform::OnSignInFinished(qorvax::String* text)
{
    const bool signedIn = Succeeded(text, nativeservices::kSignInFinished);
    GameServiceManager::get_Instance()->ProcessNext();
    if (signedIn)
        NativePlugin().LoadLeaderboardInfo(LeaderboardId());
    else
        NativePlugin().ShowNativeAlert(Literals::kSignInFailedTitle, Literals::kSignInFailedMessage);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameCenterServicePlatform);
