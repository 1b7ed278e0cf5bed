#include "Managed/TovraEngine/GameCenterPlatform.h"

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::SocialPlatforms::GameCenter
{
GameCenterResultCallback* GameCenterPlatform::s_AuthenticateCallback;
GameCenterResultCallback* GameCenterPlatform::s_FriendsCallback;
GameCenterDescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionLoaderCallback;
GameCenterAchievementsCallback* GameCenterPlatform::s_AchievementLoaderCallback;
GameCenterResultCallback* GameCenterPlatform::s_ProgressCallback;
GameCenterResultCallback* GameCenterPlatform::s_ScoreCallback;
GameCenterScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback;
GameCenterResultCallback* GameCenterPlatform::s_LeaderboardCallback;
GameCenterUserProfilesCallback* GameCenterPlatform::s_UsersCallback;
qorvax::Array<SocialAchievementDescription*>* GameCenterPlatform::s_AdCache;
qorvax::Array<SocialUserProfile*>* GameCenterPlatform::s_FriendsCache;
qorvax::Array<SocialUserProfile*>* GameCenterPlatform::s_UsersCache;
GameCenterResultCallback* GameCenterPlatform::s_ResetAchievements;
SocialLocalUser* GameCenterPlatform::m_LocalUser;

namespace
{
// User profiles' state once their data arrived.
constexpr int32_t kUserStateOffline = 3;

void LogGameCenter(const char* message)
{
    Debug::Log(qorvax::StringNew(message));
}

// Invokes a stored callback with one argument; a callback not stored is skipped.
template <class Callback, class Argument> void Answer(Callback* callback, Argument argument)
{
    if (callback == nullptr) return;
    void* args[] = {[&]() -> void* {
        if constexpr (std::is_pointer_v<Argument>)
            return argument;
        else
            return &argument;
    }()};
    qorvax::DelegateInvoke(callback, args);
}

qorvax::DateTime FromUnixSeconds(int32_t seconds)
{
    return qorvax::DateTime::Create(1970, 1, 1).AddSeconds(double(seconds));
}

template <class T> void ResizeCache(qorvax::Array<T*>*& cache, int32_t size)
{
    if (cache == nullptr || cache->Length() != size) cache = qorvax::NewArray<T*>(size);
}

bool InCache(qorvax::Array<SocialUserProfile*>* cache, int32_t index)
{
    return cache != nullptr && index >= 0 && index < cache->Length();
}

SocialUserProfile* NewProfile(const GcUserProfileData& data)
{
    auto* profile = qorvax::New<SocialUserProfile>();
    profile->m_UserName = data.userName;
    profile->m_ID = data.userID;
    profile->m_IsFriend = data.isFriend == 1;
    profile->m_State = kUserStateOffline;
    profile->m_Image = data.image;
    return profile;
}

void SetProfile(qorvax::Array<SocialUserProfile*>* cache, const GcUserProfileData& data, int32_t index)
{
    if (!InCache(cache, index))
    {
        LogGameCenter("Game Center: a user profile arrived for an index outside the user list.");
        return;
    }
    (*cache)[index] = NewProfile(data);
}

SocialScore* NewScore(const GcScoreData& data)
{
    auto* score = qorvax::New<SocialScore>();
    score->m_LeaderboardID = data.category;
    score->m_Value = ScoreValue(data.valueLow, data.valueHigh);
    score->m_Date = FromUnixSeconds(data.date);
    score->m_FormattedValue = data.formattedValue;
    score->m_UserID = data.playerID;
    score->m_Rank = data.rank;
    return score;
}
} // namespace

// Managed arithmetic wraps: computed modulo 2^64, the largest values come back whole.
int64_t ScoreValue(int32_t valueLow, int32_t valueHigh)
{
    return int64_t((uint64_t(int64_t(valueHigh)) << 32) + uint64_t(int64_t(valueLow)));
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    PopulateLocalUser();
    if (s_AuthenticateCallback == nullptr) return;
    GameCenterResultCallback* callback = s_AuthenticateCallback;
    s_AuthenticateCallback = nullptr;
    Answer(callback, result == 1);
}

// The native side's answer to friends asked for while not signed in.
void GameCenterPlatform::FriendsCallbackWrapper(int32_t result)
{
    Answer(s_FriendsCallback, result == 1);
}

// Made here when a script has not asked for the local player yet.
void GameCenterPlatform::PopulateLocalUser()
{
    if (m_LocalUser == nullptr)
    {
        m_LocalUser = qorvax::New<SocialLocalUser>();
        m_LocalUser->m_Friends = qorvax::NewArray<SocialUserProfile*>(0);
    }
    m_LocalUser->m_Authenticated = Internal_Authenticated();
    m_LocalUser->m_UserName = Internal_UserName();
    m_LocalUser->m_ID = Internal_UserID();
    m_LocalUser->m_Underage = Internal_Underage();
    m_LocalUser->m_Image = Internal_UserImage();
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    ResizeCache(s_FriendsCache, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    ResizeCache(s_UsersCache, size);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    ResizeCache(s_AdCache, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    SetProfile(s_FriendsCache, data, index);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    SetProfile(s_UsersCache, data, index);
}

void GameCenterPlatform::SetFriendImage(Texture* texture, int32_t index)
{
    SafeSetUserImage(s_FriendsCache, texture, index);
}

void GameCenterPlatform::SetUserImage(Texture* texture, int32_t index)
{
    SafeSetUserImage(s_UsersCache, texture, index);
}

void GameCenterPlatform::SafeSetUserImage(qorvax::Array<SocialUserProfile*>* cache, Texture* texture, int32_t index)
{
    if (!InCache(cache, index) || (*cache)[index] == nullptr)
    {
        LogGameCenter("Game Center: a user image arrived for an index outside the user list.");
        LogGameCenter("Game Center: the user image was not stored.");
        return;
    }
    (*cache)[index]->m_Image = texture;
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    auto* description = qorvax::New<SocialAchievementDescription>();
    description->m_Identifier = data.identifier;
    description->m_Title = data.title;
    description->m_Image = data.image;
    description->m_AchievedDescription = data.achievedDescription;
    description->m_UnachievedDescription = data.unachievedDescription;
    description->m_Hidden = data.hidden != 0;
    description->m_Points = data.points;
    if (s_AdCache == nullptr) qorvax::RaiseNullReference("the achievement description list was never sized");
    (*s_AdCache)[index] = description; // outside the list: the index error
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture* texture, int32_t index)
{
    if (s_AdCache == nullptr || index < 0 || index >= s_AdCache->Length() || (*s_AdCache)[index] == nullptr)
    {
        LogGameCenter("Game Center: an achievement image arrived for an index outside the description list.");
        return;
    }
    (*s_AdCache)[index]->m_Image = texture;
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    if (s_FriendsCache != nullptr && m_LocalUser != nullptr) m_LocalUser->m_Friends = s_FriendsCache;
    Answer(s_FriendsCallback, result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    Answer(s_UsersCallback, s_UsersCache);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_AdCache == nullptr) return;
    if (s_AdCache->Length() == 0) LogGameCenter("Game Center: no achievement descriptions were returned.");
    Answer(s_AchievementDescriptionLoaderCallback, s_AdCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(qorvax::Array<GcAchievementData>* result)
{
    if (s_AchievementLoaderCallback == nullptr) return;
    const int32_t count = result != nullptr ? result->Length() : 0;
    if (count == 0) LogGameCenter("Game Center: no achievements were returned.");
    auto* achievements = qorvax::NewArray<SocialAchievement*>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const GcAchievementData& data = (*result)[i];
        auto* achievement = qorvax::New<SocialAchievement>();
        achievement->m_Identifier = data.identifier;
        achievement->m_PercentCompleted = data.percentCompleted;
        achievement->m_Completed = data.completed != 0;
        achievement->m_Hidden = data.hidden != 0;
        achievement->m_LastReportedDate = FromUnixSeconds(data.lastReportedDate);
        (*achievements)[i] = achievement;
    }
    Answer(s_AchievementLoaderCallback, achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    Answer(s_ProgressCallback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    Answer(s_ScoreCallback, success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    Answer(s_ResetAchievements, result);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(qorvax::Array<GcScoreData>* result)
{
    if (s_ScoreLoaderCallback == nullptr) return;
    const int32_t count = result != nullptr ? result->Length() : 0;
    auto* scores = qorvax::NewArray<SocialScore*>(count);
    for (int32_t i = 0; i < count; ++i)
        (*scores)[i] = NewScore((*result)[i]);
    Answer(s_ScoreLoaderCallback, scores);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    Answer(s_LeaderboardCallback, success);
}

bool GameCenterPlatform::Internal_Authenticated()
{
    static qorvax::InternalCall<bool()> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()");
    return s_Call();
}

qorvax::String* GameCenterPlatform::Internal_UserName()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()");
    return s_Call();
}

qorvax::String* GameCenterPlatform::Internal_UserID()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()");
    return s_Call();
}

bool GameCenterPlatform::Internal_Underage()
{
    static qorvax::InternalCall<bool()> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()");
    return s_Call();
}

Texture* GameCenterPlatform::Internal_UserImage()
{
    static qorvax::InternalCall<Texture*()> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()");
    return s_Call();
}
} // namespace TovraEngine::SocialPlatforms::GameCenter
