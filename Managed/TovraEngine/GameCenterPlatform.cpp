#include "Managed/TovraEngine/GameCenterPlatform.h"

#include <string>

#include "Kits/Qorvax/Format.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::SocialPlatforms
{
const char* const kUninitializedName = "Uninitialized";
const char* const kNoIdentifier = "0";
const char* const kUnknownIdentifier = "unknown";
const char* const kInvalidIdentifier = "Invalid";

namespace
{
constexpr int32_t kDefaultImageSide = 32;

std::string Text(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string();
}

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

std::string DateText(const qorvax::DateTime& date)
{
    return qorvax::StringToUTF8(date.ToString());
}

const char* StateText(UserState state)
{
    switch (state)
    {
    case UserState::Online:
        return "Online";
    case UserState::OnlineAndAway:
        return "OnlineAndAway";
    case UserState::OnlineAndBusy:
        return "OnlineAndBusy";
    case UserState::Offline:
        return "Offline";
    case UserState::Playing:
        return "Playing";
    }
    return "Unknown";
}
} // namespace

void SocialUserProfile::ctor()
{
    ctor(qorvax::StringNew(kUninitializedName), qorvax::StringNew(kNoIdentifier), false, UserState::Offline,
         qorvax::New<Texture2D>(kDefaultImageSide, kDefaultImageSide, TextureFormat::ARGB32, false));
}

void SocialUserProfile::ctor(qorvax::String* name, qorvax::String* id, bool isFriend, UserState state,
                             Texture* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = static_cast<int32_t>(state);
    m_Image = image;
}

qorvax::String* SocialUserProfile::ToString()
{
    return qorvax::StringNew(Text(m_UserName) + " - " + Text(m_ID) + " - " + Flag(m_IsFriend) + " - " +
                             StateText(get_state()));
}

void SocialLocalUser::ctor()
{
    SocialUserProfile::ctor();
    m_Friends = qorvax::NewArray<SocialUserProfile*>(0);
    m_Authenticated = false;
    m_Underage = false;
}

void SocialAchievementDescription::ctor(qorvax::String* id, qorvax::String* title, Texture* image,
                                        qorvax::String* achievedDescription,
                                        qorvax::String* unachievedDescription, bool hidden, int32_t points)
{
    set_id(id);
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

qorvax::String* SocialAchievementDescription::ToString()
{
    return qorvax::StringNew(Text(m_Identifier) + " - " + Text(m_Title) + " - " +
                             Text(m_AchievedDescription) + " - " + Text(m_UnachievedDescription) + " - " +
                             std::to_string(m_Points) + " - " + Flag(m_Hidden));
}

void SocialAchievement::ctor()
{
    ctor(qorvax::StringNew(kUnknownIdentifier), 0.0, false, false, qorvax::DateTime{0});
}

void SocialAchievement::ctor(qorvax::String* id, double percentCompleted, bool completed, bool hidden,
                             qorvax::DateTime lastReportedDate)
{
    set_id(id);
    set_percentCompleted(percentCompleted);
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

qorvax::String* SocialAchievement::ToString()
{
    return qorvax::StringNew(Text(m_Identifier) + " - " + qorvax::FormatDouble(m_PercentCompleted) + " - " +
                             Flag(m_Completed) + " - " + Flag(m_Hidden) + " - " +
                             DateText(m_LastReportedDate));
}

void SocialScore::ctor(qorvax::String* leaderboardID, int64_t value)
{
    ctor(leaderboardID, value, qorvax::StringNew(kNoIdentifier), qorvax::DateTime::get_Now(),
         qorvax::StringNew(""), -1);
}

void SocialScore::ctor(qorvax::String* leaderboardID, int64_t value, qorvax::String* userID,
                       qorvax::DateTime date, qorvax::String* formattedValue, int32_t rank)
{
    set_leaderboardID(leaderboardID);
    set_value(value);
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

qorvax::String* SocialScore::ToString()
{
    return qorvax::StringNew("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) +
                             "' Category: '" + Text(m_LeaderboardID) + "' PlayerID: '" + Text(m_UserID) +
                             "' Date: '" + DateText(m_Date) + "'");
}

void SocialLeaderboard::ctor()
{
    set_id(qorvax::StringNew(kInvalidIdentifier));
    set_range(SocialRange{1, 10});
    set_userScope(UserScope::Global);
    set_timeScope(TimeScope::AllTime);
    m_Loading = false;
    m_LocalUserScore = qorvax::New<SocialScore>(qorvax::StringNew(kInvalidIdentifier), int64_t(0));
    m_MaxRange = 0;
    m_Scores = qorvax::NewArray<SocialScore*>(0);
    m_Title = qorvax::StringNew(kInvalidIdentifier);
    m_UserIDs = qorvax::NewArray<qorvax::String*>(0);
}

qorvax::String* SocialLeaderboard::ToString()
{
    const char* const userScope = get_userScope() == UserScope::FriendsOnly ? "FriendsOnly" : "Global";
    const char* const timeScope = get_timeScope() == TimeScope::Today  ? "Today"
                                  : get_timeScope() == TimeScope::Week ? "Week"
                                                                       : "AllTime";
    return qorvax::StringNew("ID: '" + Text(m_ID) + "' Title: '" + Text(m_Title) + "' Loading: '" +
                             Flag(m_Loading) + "' Range: [" + std::to_string(m_Range.from) + "," +
                             std::to_string(m_Range.count) + "] MaxRange: '" + std::to_string(m_MaxRange) +
                             "' Scores: '" + std::to_string(m_Scores != nullptr ? m_Scores->Length() : 0) +
                             "' UserScope: '" + userScope + "' TimeScope: '" + timeScope + "' UserFilter: '" +
                             std::to_string(m_UserIDs != nullptr ? m_UserIDs->Length() : 0) + "'");
}
} // namespace TovraEngine::SocialPlatforms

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
qorvax::List<GcLeaderboard*>* GameCenterPlatform::m_GcBoards;

namespace
{
void LogGameCenter(const char* message)
{
    Debug::Log(qorvax::StringNew(message));
}

// Invokes a callback with one argument; a callback not stored is skipped.
template <class Callback, class Argument> void Answer(Callback* callback, Argument argument)
{
    if (callback == nullptr) return;
    void* args[] = {[&]() -> void*
                    {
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

// What the class constructor makes, each part on its first use: an empty cache, the empty list of
// leaderboards. One cache at a time: loads on different handler threads each fill their own.
template <class T> qorvax::Array<T*>* Cache(qorvax::Array<T*>*& cache)
{
    if (cache == nullptr) cache = qorvax::NewArray<T*>(0);
    return cache;
}

qorvax::List<GcLeaderboard*>* Leaderboards()
{
    if (GameCenterPlatform::m_GcBoards == nullptr)
        GameCenterPlatform::m_GcBoards = qorvax::New<qorvax::List<GcLeaderboard*>>();
    return GameCenterPlatform::m_GcBoards;
}

template <class T> void ResizeCache(qorvax::Array<T*>*& cache, int32_t size)
{
    if (Cache(cache)->Length() != size) cache = qorvax::NewArray<T*>(size);
}

bool InCache(qorvax::Array<SocialUserProfile*>* cache, int32_t index)
{
    return cache != nullptr && index >= 0 && index < cache->Length();
}

void SetProfile(qorvax::Array<SocialUserProfile*>* cache, const GcUserProfileData& data, int32_t index)
{
    if (!InCache(cache, index))
    {
        LogGameCenter("Game Center: a user profile arrived for an index outside the user list.");
        return;
    }
    (*cache)[index] = qorvax::New<SocialUserProfile>(data.userName, data.userID, data.isFriend == 1,
                                                     UserState::Offline, data.image);
}

bool SignedIn()
{
    return GameCenterPlatform::m_LocalUser != nullptr && GameCenterPlatform::m_LocalUser->m_Authenticated;
}

template <class T> qorvax::Array<T*>* EmptyArray()
{
    return qorvax::NewArray<T*>(0);
}
} // namespace

// Managed arithmetic wraps: computed modulo 2^64, the largest values come back whole.
int64_t ScoreValue(int32_t valueLow, int32_t valueHigh)
{
    return int64_t((uint64_t(int64_t(valueHigh)) << 32) + uint64_t(int64_t(valueLow)));
}

SocialScore* ScoreFromData(const GcScoreData& data)
{
    return qorvax::New<SocialScore>(data.category, ScoreValue(data.valueLow, data.valueHigh), data.playerID,
                                    FromUnixSeconds(data.date), data.formattedValue, data.rank);
}

void GcLeaderboard::SetScores(qorvax::Array<GcScoreData>* scores)
{
    if (leaderboard == nullptr) return;
    const int32_t count = scores != nullptr ? scores->Length() : 0;
    auto* converted = qorvax::NewArray<SocialScore*>(count);
    for (int32_t i = 0; i < count; ++i)
        (*converted)[i] = ScoreFromData((*scores)[i]);
    leaderboard->SetScores(converted);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (leaderboard != nullptr) leaderboard->SetLocalUserScore(ScoreFromData(score));
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (leaderboard != nullptr) leaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(qorvax::String* title)
{
    if (leaderboard != nullptr) leaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(qorvax::String* category, int32_t from, int32_t count,
                                        int32_t userScope, int32_t timeScope)
{
    static qorvax::InternalCall<void(GcLeaderboard*, qorvax::String*, int32_t, int32_t, int32_t, int32_t)>
        s_Call("TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,"
               "System.Int32,"
               "System.Int32,System.Int32,System.Int32)");
    s_Call(this, category, from, count, userScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(qorvax::String* category, int32_t timeScope,
                                                 qorvax::Array<qorvax::String*>* userIDs)
{
    static qorvax::InternalCall<void(GcLeaderboard*, qorvax::String*, int32_t,
                                     qorvax::Array<qorvax::String*>*)>
        s_Call("TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers(System."
               "String,"
               "System.Int32,System.String[])");
    s_Call(this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    static qorvax::InternalCall<bool(GcLeaderboard*)> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()");
    return s_Call(this);
}

void GcLeaderboard::Dispose()
{
    static qorvax::InternalCall<void(GcLeaderboard*)> s_Call(
        "TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()");
    s_Call(this);
}

void GameCenterPlatform::Authenticate(SocialLocalUser*, GameCenterResultCallback* callback)
{
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(SocialLocalUser*, GameCenterResultCallback* callback)
{
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::LoadAchievementDescriptions(GameCenterDescriptionsCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, EmptyArray<SocialAchievementDescription>());
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(qorvax::String* id, double progress,
                                        GameCenterResultCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, false);
        return;
    }
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(GameCenterAchievementsCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, EmptyArray<SocialAchievement>());
        return;
    }
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, qorvax::String* board, GameCenterResultCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, false);
        return;
    }
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadScores(qorvax::String* category, GameCenterScoresCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, EmptyArray<SocialScore>());
        return;
    }
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

void GameCenterPlatform::LoadScores(qorvax::Object* board, GameCenterResultCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, false);
        return;
    }
    s_LeaderboardCallback = callback;
    qorvax::Class* leaderboardClass = qorvax::ClassOf<SocialLeaderboard>();
    if (board == nullptr ||
        (board->GetClass() != leaderboardClass && !board->GetClass()->IsSubclassOf(leaderboardClass)))
        qorvax::RaiseInvalidCast(board != nullptr ? board->GetClass() : qorvax::ClassOf<qorvax::Object>(),
                                 leaderboardClass);
    auto* leaderboard = static_cast<SocialLeaderboard*>(board);
    auto* loader = qorvax::New<GcLeaderboard>(leaderboard);
    Leaderboards()->Add(loader);
    qorvax::Array<qorvax::String*>* userIDs = leaderboard->GetUserFilter();
    if (userIDs == nullptr || userIDs->Length() == 0)
        loader->Internal_LoadScores(leaderboard->get_id(), leaderboard->get_range().from,
                                    leaderboard->get_range().count,
                                    static_cast<int32_t>(leaderboard->get_userScope()),
                                    static_cast<int32_t>(leaderboard->get_timeScope()));
    else
        loader->Internal_LoadScoresWithUsers(leaderboard->get_id(),
                                             static_cast<int32_t>(leaderboard->get_timeScope()), userIDs);
}

bool GameCenterPlatform::GetLoading(qorvax::Object* board)
{
    if (!SignedIn() || m_GcBoards == nullptr) return false;
    for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
    {
        GcLeaderboard* loader = m_GcBoards->get_Item(i);
        if (loader->ServesLeaderboard(static_cast<SocialLeaderboard*>(board))) return loader->Loading();
    }
    return false;
}

void GameCenterPlatform::LoadUsers(qorvax::Array<qorvax::String*>* userIDs,
                                   GameCenterUserProfilesCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Answer(callback, EmptyArray<SocialUserProfile>());
        return;
    }
    s_UsersCallback = callback;
    Internal_LoadUsers(userIDs);
}

void GameCenterPlatform::ResetAllAchievements(GameCenterResultCallback* callback)
{
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::ShowLeaderboardUI(qorvax::String* leaderboardID, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

SocialLocalUser* GameCenterPlatform::get_LocalPlayer()
{
    if (m_LocalUser == nullptr) m_LocalUser = qorvax::New<SocialLocalUser>();
    if (Internal_Authenticated() && Text(m_LocalUser->m_ID) == kNoIdentifier) PopulateLocalUser();
    return m_LocalUser;
}

SocialLeaderboard* GameCenterPlatform::NewLeaderboard()
{
    return qorvax::New<SocialLeaderboard>();
}

SocialAchievement* GameCenterPlatform::NewAchievement()
{
    return qorvax::New<SocialAchievement>();
}

bool GameCenterPlatform::CheckAuthenticated()
{
    if (SignedIn()) return true;
    LogGameCenter("Game Center: the local player is not signed in; authenticate first.");
    return false;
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
    if (m_LocalUser == nullptr) m_LocalUser = qorvax::New<SocialLocalUser>();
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

void GameCenterPlatform::SafeSetUserImage(qorvax::Array<SocialUserProfile*>* cache, Texture* texture,
                                          int32_t index)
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
    (*Cache(s_AdCache))[index] =
        qorvax::New<SocialAchievementDescription>( // outside the list: the index error
            data.identifier, data.title, data.image, data.achievedDescription, data.unachievedDescription,
            data.hidden != 0, data.points);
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
    if (m_LocalUser != nullptr) m_LocalUser->m_Friends = Cache(s_FriendsCache);
    Answer(s_FriendsCallback, result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    Answer(s_UsersCallback, Cache(s_UsersCache));
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    if (s_AchievementDescriptionLoaderCallback == nullptr) return;
    if (Cache(s_AdCache)->Length() == 0)
        LogGameCenter("Game Center: no achievement descriptions were returned.");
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
        (*achievements)[i] =
            qorvax::New<SocialAchievement>(data.identifier, data.percentCompleted, data.completed != 0,
                                           data.hidden != 0, FromUnixSeconds(data.lastReportedDate));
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
        (*scores)[i] = ScoreFromData((*result)[i]);
    Answer(s_ScoreLoaderCallback, scores);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    Answer(s_LeaderboardCallback, success);
}

#define TOVRA_GAME_CENTER_CALL(Name, Signature, Result, ...)                                                 \
    static qorvax::InternalCall<Result> s_Call(                                                              \
        "TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" Name Signature);                       \
    return s_Call(__VA_ARGS__)

void GameCenterPlatform::Internal_Authenticate()
{
    TOVRA_GAME_CENTER_CALL("Internal_Authenticate", "()", void());
}

bool GameCenterPlatform::Internal_Authenticated()
{
    TOVRA_GAME_CENTER_CALL("Internal_Authenticated", "()", bool());
}

qorvax::String* GameCenterPlatform::Internal_UserName()
{
    TOVRA_GAME_CENTER_CALL("Internal_UserName", "()", qorvax::String * ());
}

qorvax::String* GameCenterPlatform::Internal_UserID()
{
    TOVRA_GAME_CENTER_CALL("Internal_UserID", "()", qorvax::String * ());
}

bool GameCenterPlatform::Internal_Underage()
{
    TOVRA_GAME_CENTER_CALL("Internal_Underage", "()", bool());
}

Texture* GameCenterPlatform::Internal_UserImage()
{
    TOVRA_GAME_CENTER_CALL("Internal_UserImage", "()", Texture * ());
}

void GameCenterPlatform::Internal_LoadFriends()
{
    TOVRA_GAME_CENTER_CALL("Internal_LoadFriends", "()", void());
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    TOVRA_GAME_CENTER_CALL("Internal_LoadAchievementDescriptions", "()", void());
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    TOVRA_GAME_CENTER_CALL("Internal_LoadAchievements", "()", void());
}

void GameCenterPlatform::Internal_ReportProgress(qorvax::String* id, double progress)
{
    TOVRA_GAME_CENTER_CALL("Internal_ReportProgress", "(System.String,System.Double)",
                           void(qorvax::String*, double), id, progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, qorvax::String* category)
{
    TOVRA_GAME_CENTER_CALL("Internal_ReportScore", "(System.Int64,System.String)",
                           void(int64_t, qorvax::String*), score, category);
}

void GameCenterPlatform::Internal_LoadScores(qorvax::String* category)
{
    TOVRA_GAME_CENTER_CALL("Internal_LoadScores", "(System.String)", void(qorvax::String*), category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    TOVRA_GAME_CENTER_CALL("Internal_ShowAchievementsUI", "()", void());
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    TOVRA_GAME_CENTER_CALL("Internal_ShowLeaderboardUI", "()", void());
}

void GameCenterPlatform::Internal_LoadUsers(qorvax::Array<qorvax::String*>* userIDs)
{
    TOVRA_GAME_CENTER_CALL("Internal_LoadUsers", "(System.String[])", void(qorvax::Array<qorvax::String*>*),
                           userIDs);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    TOVRA_GAME_CENTER_CALL("Internal_ResetAllAchievements", "()", void());
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    TOVRA_GAME_CENTER_CALL("Internal_ShowDefaultAchievementBanner", "(System.Boolean)", void(bool), value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(qorvax::String* leaderboardID, int32_t timeScope)
{
    TOVRA_GAME_CENTER_CALL("Internal_ShowSpecificLeaderboardUI", "(System.String,System.Int32)",
                           void(qorvax::String*, int32_t), leaderboardID, timeScope);
}
#undef TOVRA_GAME_CENTER_CALL
} // namespace TovraEngine::SocialPlatforms::GameCenter

QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialUserProfile);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialLocalUser);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialAchievementDescription);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialAchievement);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialScore);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialRange);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::SocialLeaderboard);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GcUserProfileData);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GcAchievementData);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GcScoreData);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GcLeaderboard);
QORVAX_DESCRIBE_CLASS(TovraEngine::SocialPlatforms::GameCenter::GameCenterPlatform);
