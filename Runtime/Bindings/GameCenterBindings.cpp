// Internal calls of TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard:
// each converts its arguments (UTF-8 strings, string arrays in order, 64-bit scores, doubles) and
// forwards to the Game Center bridge. A GcLeaderboard keeps its native record's address in its first
// field; a load gives it a new record, Dispose frees it once.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
// A null array holds no identifiers; a null element is an empty one.
std::vector<std::string> Identifiers(ScriptingArrayPtr array)
{
    std::vector<std::string> identifiers;
    const size_t count = ScriptingArrayLength(array);
    for (size_t i = 0; i < count; ++i)
        identifiers.push_back(ScriptingStringToUTF8(ScriptingArrayGetRef(array, i)));
    return identifiers;
}
} // namespace

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate
void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    PlayerWrapper::Authenticate();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated
bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return PlayerWrapper::IsAuthenticated();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName
ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName()
{
    return ScriptingStringNew(PlayerWrapper::UserName().c_str());
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID
ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return ScriptingStringNew(PlayerWrapper::UserID().c_str());
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage
bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return PlayerWrapper::IsUnderage();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage
ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    return PlayerWrapper::UserImage();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends
void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    PlayerWrapper::LoadFriends();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions
void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    AchievementWrapper::LoadAchievementDescriptions();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements
void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    AchievementWrapper::LoadAchievements();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress
void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr identifier, double progress)
{
    AchievementWrapper::ReportProgress(progress, ScriptingStringToUTF8(identifier));
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore
void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr category)
{
    LeaderboardWrapper::ReportScore(score, ScriptingStringToUTF8(category));
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores
void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr category)
{
    LeaderboardWrapper::LoadScores(ScriptingStringToUTF8(category));
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI
void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    AchievementWrapper::ShowAchievementsUI();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    LeaderboardWrapper::ShowLeaderboardUI();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI
void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID,
                                                                  int timeScope)
{
    LeaderboardWrapper::ShowSpecificLeaderboardUI(ScriptingStringToUTF8(leaderboardID), timeScope);
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers
void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr userIDs)
{
    PlayerWrapper::LoadUsers(Identifiers(userIDs));
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements
void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    AchievementWrapper::ResetAchievements();
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner
void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool value)
{
    AchievementWrapper::SetShowsCompletionBanner(value);
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores
void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int from,
                                              int count, int userScope, int timeScope)
{
    LeaderboardWrapper::LoadScoresForObject(self, ScriptingStringToUTF8(category), from, count, userScope,
                                            timeScope);
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                       int timeScope, ScriptingArrayPtr userIDs)
{
    LeaderboardWrapper::LoadScoresWithUsers(self, ScriptingStringToUTF8(category), timeScope,
                                            Identifiers(userIDs));
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading
bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    return LeaderboardWrapper::Loading(self);
}

// internal call: TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose
void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    LeaderboardWrapper::Dispose(self);
}
