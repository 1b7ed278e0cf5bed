#include "Managed/Game/Data/GameCenterServicePlatform.h"

#include <charconv>
#include <sstream>
#include <string>

#include "Classes/Tovra/NativeToScriptMessages.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace
{
nativeservices::NativeServices& Plugin()
{
    return nativeservices::NativeServices::Shared();
}

std::string LeaderboardId()
{
    return qorvax::StringToUTF8(GameConst::LeaderboardId());
}

bool ParsePercent(const std::string& text, float& percent)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "1" or "0"; anything else is logged and read as a failure.
bool Succeeded(const std::string& flag, const char* completion)
{
    if (flag == "1") return true;
    if (flag != "0") TovraEngine::Debug::LogError(qorvax::StringNew(std::string("GameCenterServicePlatform: a damaged ") + completion + " completion"));
    return false;
}

// "PERCENT TAB ID"; false (logged) when damaged.
bool ParseAchievement(const std::string& line, float& percent, std::string& id, const char* completion)
{
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && ParsePercent(line.substr(0, tab), percent))
    {
        id = line.substr(tab + 1);
        if (!id.empty()) return true;
    }
    TovraEngine::Debug::LogError(qorvax::StringNew(std::string("GameCenterServicePlatform: a damaged achievement in the ") + completion + " completion"));
    return false;
}
} // namespace

void GameCenterServicePlatform::Start()
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    for (int32_t i = 0; i < GameServiceManager::kAchievementCount; ++i)
        Plugin().RegisterAchievementId(qorvax::StringToUTF8(manager->AchievementId(i)));
    // Completions reach this object's components through the native-to-script queue, a frame on.
    Plugin().SetMessageSink([](const std::string& object, const std::string& method, const std::string& text) {
        SendMessageToScripts(object.c_str(), method.c_str(), text.c_str());
    });
    Plugin().Subscribe(qorvax::StringToUTF8(get_gameObject()->get_name()));
    Plugin().InitGameCenter();
}

void GameCenterServicePlatform::ShowLeaderboard()
{
    Plugin().ShowLeaderboard(LeaderboardId(), kLeaderboardScope);
}

void GameCenterServicePlatform::ShowAchievements()
{
    Plugin().ShowAchievements();
}

void GameCenterServicePlatform::ReportScore(int64_t score)
{
    Plugin().ReportScore(LeaderboardId(), score, kScoreContext);
}

void GameCenterServicePlatform::ReportAchievementProgress(qorvax::String* id, float percent)
{
    Plugin().SubmitAchievement(qorvax::StringToUTF8(id), percent);
}

void GameCenterServicePlatform::OnAchievementsLoaded(qorvax::String* text)
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    std::istringstream lines(qorvax::StringToUTF8(text));
    std::string line;
    std::getline(lines, line);
    if (Succeeded(line, nativeservices::kAchievementsLoaded))
        while (std::getline(lines, line))
        {
            float percent = 0.0f;
            std::string id;
            if (ParseAchievement(line, percent, id, nativeservices::kAchievementsLoaded))
                manager->AddLoadedAchievement(qorvax::StringNew(id), percent < 100.0f);
        }
    manager->ProcessNext();
}

void GameCenterServicePlatform::OnAchievementReported(qorvax::String* text)
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    const std::string message = qorvax::StringToUTF8(text);
    const size_t tab = message.find('\t');
    float percent = 0.0f;
    std::string id;
    if (Succeeded(message.substr(0, tab), nativeservices::kAchievementReported) && tab != std::string::npos &&
        ParseAchievement(message.substr(tab + 1), percent, id, nativeservices::kAchievementReported))
        manager->MarkReported(qorvax::StringNew(id), percent);
    manager->ProcessNext();
}

void GameCenterServicePlatform::OnScoreReported(qorvax::String* text)
{
    Succeeded(qorvax::StringToUTF8(text), nativeservices::kScoreReported);
    GameServiceManager::get_Instance()->ProcessNext();
}

void GameCenterServicePlatform::OnSignInFinished(qorvax::String* text)
{
    const bool signedIn = Succeeded(qorvax::StringToUTF8(text), nativeservices::kSignInFinished);
    GameServiceManager::get_Instance()->ProcessNext();
    if (signedIn)
        Plugin().LoadLeaderboardInfo(LeaderboardId());
    else
        Plugin().ShowNativeAlert(Literals::kSignInFailedTitle, Literals::kSignInFailedMessage);
}
} // namespace Game
