#pragma once
// The managed side of Game Center: the social records scripts see (profiles, the local user,
// achievements and their descriptions, scores, leaderboards), the plain records the native side
// passes, and GameCenterPlatform with its requests, class-wide callbacks and caches, and the
// static methods the native side calls by name once an answer arrives. Requests store their
// callback here before they go to the native side; those that need a signed-in player answer at
// once without one.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Texture.h"

namespace TovraEngine::SocialPlatforms
{
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
QORVAX_ENUM(UserState, "TovraEngine.dll", "TovraEngine.SocialPlatforms", "UserState")
{
    c.Value("Online", UserState::Online);
    c.Value("OnlineAndAway", UserState::OnlineAndAway);
    c.Value("OnlineAndBusy", UserState::OnlineAndBusy);
    c.Value("Offline", UserState::Offline);
    c.Value("Playing", UserState::Playing);
}

enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
QORVAX_ENUM(UserScope, "TovraEngine.dll", "TovraEngine.SocialPlatforms", "UserScope")
{
    c.Value("Global", UserScope::Global);
    c.Value("FriendsOnly", UserScope::FriendsOnly);
}

enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
QORVAX_ENUM(TimeScope, "TovraEngine.dll", "TovraEngine.SocialPlatforms", "TimeScope")
{
    c.Value("Today", TimeScope::Today);
    c.Value("Week", TimeScope::Week);
    c.Value("AllTime", TimeScope::AllTime);
}

// The texts records start with before an answer names them.
extern const char* const kUninitializedName; // "Uninitialized"
extern const char* const kNoIdentifier;      // "0"
extern const char* const kUnknownIdentifier; // "unknown"
extern const char* const kInvalidIdentifier; // "Invalid"

class SocialUserProfile : public qorvax::Object
{
public:
    qorvax::String* m_UserName;
    qorvax::String* m_ID;
    bool m_IsFriend;
    int32_t m_State;
    Texture* m_Image;

    // The placeholder name, no identifier, no friend, offline, a new 32 x 32 texture.
    void ctor();
    void ctor(qorvax::String* name, qorvax::String* id, bool isFriend, UserState state, Texture* image);
    qorvax::String* get_userName() { return m_UserName; }
    void SetUserName(qorvax::String* name) { m_UserName = name; }
    qorvax::String* get_id() { return m_ID; }
    void SetUserID(qorvax::String* id) { m_ID = id; }
    bool get_isFriend() { return m_IsFriend; }
    void SetIsFriend(bool isFriend) { m_IsFriend = isFriend; }
    UserState get_state() { return static_cast<UserState>(m_State); }
    void SetState(UserState state) { m_State = static_cast<int32_t>(state); }
    Texture* get_image() { return m_Image; }
    void SetImage(Texture* image) { m_Image = image; }
    // "name - id - isFriend - state"
    qorvax::String* ToString();

    QORVAX_CLASS(SocialUserProfile, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "UserProfile")
    {
        c.Field("m_UserName", &SocialUserProfile::m_UserName, qorvax::kFieldPrivate);
        c.Field("m_ID", &SocialUserProfile::m_ID, qorvax::kFieldPrivate);
        c.Field("m_IsFriend", &SocialUserProfile::m_IsFriend, qorvax::kFieldPrivate);
        c.Field("m_State", &SocialUserProfile::m_State, qorvax::kFieldPrivate);
        c.Field("m_Image", &SocialUserProfile::m_Image, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (SocialUserProfile::*)()>(&SocialUserProfile::ctor));
        c.Constructor(
            static_cast<void (SocialUserProfile::*)(qorvax::String*, qorvax::String*, bool, UserState,
                                                    Texture*)>(&SocialUserProfile::ctor));
        c.Property("userName", &SocialUserProfile::get_userName);
        c.Property("id", &SocialUserProfile::get_id);
        c.Property("isFriend", &SocialUserProfile::get_isFriend);
        c.Property("state", &SocialUserProfile::get_state);
        c.Property("image", &SocialUserProfile::get_image);
        c.Method("SetUserName", &SocialUserProfile::SetUserName);
        c.Method("SetUserID", &SocialUserProfile::SetUserID);
        c.Method("SetIsFriend", &SocialUserProfile::SetIsFriend);
        c.Method("SetState", &SocialUserProfile::SetState);
        c.Method("SetImage", &SocialUserProfile::SetImage);
        c.VirtualMethod("ToString", &SocialUserProfile::ToString);
    }
};

class SocialLocalUser : public SocialUserProfile
{
public:
    qorvax::Array<SocialUserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    // The profile's defaults, no friends, neither signed in nor underage.
    void ctor();
    qorvax::Array<SocialUserProfile*>* get_friends() { return m_Friends; }
    void SetFriends(qorvax::Array<SocialUserProfile*>* friends) { m_Friends = friends; }
    bool get_authenticated() { return m_Authenticated; }
    void SetAuthenticated(bool authenticated) { m_Authenticated = authenticated; }
    bool get_underage() { return m_Underage; }
    void SetUnderage(bool underage) { m_Underage = underage; }

    QORVAX_CLASS(SocialLocalUser, SocialUserProfile, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "LocalUser")
    {
        c.Field("m_Friends", &SocialLocalUser::m_Friends, qorvax::kFieldPrivate);
        c.Field("m_Authenticated", &SocialLocalUser::m_Authenticated, qorvax::kFieldPrivate);
        c.Field("m_Underage", &SocialLocalUser::m_Underage, qorvax::kFieldPrivate);
        c.Constructor(&SocialLocalUser::ctor);
        c.Property("friends", &SocialLocalUser::get_friends);
        c.Property("authenticated", &SocialLocalUser::get_authenticated);
        c.Property("underage", &SocialLocalUser::get_underage);
        c.Method("SetFriends", &SocialLocalUser::SetFriends);
        c.Method("SetAuthenticated", &SocialLocalUser::SetAuthenticated);
        c.Method("SetUnderage", &SocialLocalUser::SetUnderage);
    }
};

class SocialAchievementDescription : public qorvax::Object
{
public:
    qorvax::String* m_Title;
    Texture* m_Image;
    qorvax::String* m_AchievedDescription;
    qorvax::String* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    qorvax::String* m_Identifier;

    void ctor(qorvax::String* id, qorvax::String* title, Texture* image, qorvax::String* achievedDescription,
              qorvax::String* unachievedDescription, bool hidden, int32_t points);
    qorvax::String* get_id() { return m_Identifier; }
    void set_id(qorvax::String* id) { m_Identifier = id; }
    qorvax::String* get_title() { return m_Title; }
    void SetTitle(qorvax::String* title) { m_Title = title; }
    Texture* get_image() { return m_Image; }
    void SetImage(Texture* image) { m_Image = image; }
    qorvax::String* get_achievedDescription() { return m_AchievedDescription; }
    void SetAchievedDescription(qorvax::String* text) { m_AchievedDescription = text; }
    qorvax::String* get_unachievedDescription() { return m_UnachievedDescription; }
    void SetUnachievedDescription(qorvax::String* text) { m_UnachievedDescription = text; }
    bool get_hidden() { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    int32_t get_points() { return m_Points; }
    void SetPoints(int32_t points) { m_Points = points; }
    // "id - title - achieved - unachieved - points - hidden"
    qorvax::String* ToString();

    QORVAX_CLASS(SocialAchievementDescription, qorvax::Object, "TovraEngine.dll",
                 "TovraEngine.SocialPlatforms.Impl", "AchievementDescription")
    {
        c.Field("m_Title", &SocialAchievementDescription::m_Title, qorvax::kFieldPrivate);
        c.Field("m_Image", &SocialAchievementDescription::m_Image, qorvax::kFieldPrivate);
        c.Field("m_AchievedDescription", &SocialAchievementDescription::m_AchievedDescription,
                qorvax::kFieldPrivate);
        c.Field("m_UnachievedDescription", &SocialAchievementDescription::m_UnachievedDescription,
                qorvax::kFieldPrivate);
        c.Field("m_Hidden", &SocialAchievementDescription::m_Hidden, qorvax::kFieldPrivate);
        c.Field("m_Points", &SocialAchievementDescription::m_Points, qorvax::kFieldPrivate);
        c.Field("m_Identifier", &SocialAchievementDescription::m_Identifier, qorvax::kFieldPrivate);
        c.Constructor(&SocialAchievementDescription::ctor);
        c.Property("id", &SocialAchievementDescription::get_id, &SocialAchievementDescription::set_id);
        c.Property("title", &SocialAchievementDescription::get_title);
        c.Property("image", &SocialAchievementDescription::get_image);
        c.Property("achievedDescription", &SocialAchievementDescription::get_achievedDescription);
        c.Property("unachievedDescription", &SocialAchievementDescription::get_unachievedDescription);
        c.Property("hidden", &SocialAchievementDescription::get_hidden);
        c.Property("points", &SocialAchievementDescription::get_points);
        c.Method("SetTitle", &SocialAchievementDescription::SetTitle);
        c.Method("SetImage", &SocialAchievementDescription::SetImage);
        c.Method("SetAchievedDescription", &SocialAchievementDescription::SetAchievedDescription);
        c.Method("SetUnachievedDescription", &SocialAchievementDescription::SetUnachievedDescription);
        c.Method("SetHidden", &SocialAchievementDescription::SetHidden);
        c.Method("SetPoints", &SocialAchievementDescription::SetPoints);
        c.VirtualMethod("ToString", &SocialAchievementDescription::ToString);
    }
};

class SocialAchievement : public qorvax::Object
{
public:
    bool m_Completed;
    bool m_Hidden;
    qorvax::DateTime m_LastReportedDate;
    qorvax::String* m_Identifier;
    double m_PercentCompleted;

    // The unknown identifier, 0 percent, neither completed nor hidden, the smallest date.
    void ctor();
    void ctor(qorvax::String* id, double percentCompleted, bool completed, bool hidden,
              qorvax::DateTime lastReportedDate);
    qorvax::String* get_id() { return m_Identifier; }
    void set_id(qorvax::String* id) { m_Identifier = id; }
    double get_percentCompleted() { return m_PercentCompleted; }
    void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
    bool get_completed() { return m_Completed; }
    void SetCompleted(bool completed) { m_Completed = completed; }
    bool get_hidden() { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    qorvax::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    void SetLastReportedDate(qorvax::DateTime date) { m_LastReportedDate = date; }
    // "id - percent - completed - hidden - date"
    qorvax::String* ToString();

    QORVAX_CLASS(SocialAchievement, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "Achievement")
    {
        c.Field("m_Completed", &SocialAchievement::m_Completed, qorvax::kFieldPrivate);
        c.Field("m_Hidden", &SocialAchievement::m_Hidden, qorvax::kFieldPrivate);
        c.Field("m_LastReportedDate", &SocialAchievement::m_LastReportedDate, qorvax::kFieldPrivate);
        c.Field("m_Identifier", &SocialAchievement::m_Identifier, qorvax::kFieldPrivate);
        c.Field("m_PercentCompleted", &SocialAchievement::m_PercentCompleted, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (SocialAchievement::*)()>(&SocialAchievement::ctor));
        c.Constructor(
            static_cast<void (SocialAchievement::*)(qorvax::String*, double, bool, bool, qorvax::DateTime)>(
                &SocialAchievement::ctor));
        c.Property("id", &SocialAchievement::get_id, &SocialAchievement::set_id);
        c.Property("percentCompleted", &SocialAchievement::get_percentCompleted,
                   &SocialAchievement::set_percentCompleted);
        c.Property("completed", &SocialAchievement::get_completed);
        c.Property("hidden", &SocialAchievement::get_hidden);
        c.Property("lastReportedDate", &SocialAchievement::get_lastReportedDate);
        c.Method("SetCompleted", &SocialAchievement::SetCompleted);
        c.Method("SetHidden", &SocialAchievement::SetHidden);
        c.Method("SetLastReportedDate", &SocialAchievement::SetLastReportedDate);
        c.VirtualMethod("ToString", &SocialAchievement::ToString);
    }
};

class SocialScore : public qorvax::Object
{
public:
    qorvax::DateTime m_Date;
    qorvax::String* m_FormattedValue;
    qorvax::String* m_UserID;
    int32_t m_Rank;
    qorvax::String* m_LeaderboardID;
    int64_t m_Value;

    // No player, now, no formatted value, rank -1.
    void ctor(qorvax::String* leaderboardID, int64_t value);
    void ctor(qorvax::String* leaderboardID, int64_t value, qorvax::String* userID, qorvax::DateTime date,
              qorvax::String* formattedValue, int32_t rank);
    qorvax::String* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(qorvax::String* id) { m_LeaderboardID = id; }
    int64_t get_value() { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    qorvax::DateTime get_date() { return m_Date; }
    void SetDate(qorvax::DateTime date) { m_Date = date; }
    qorvax::String* get_formattedValue() { return m_FormattedValue; }
    void SetFormattedValue(qorvax::String* text) { m_FormattedValue = text; }
    qorvax::String* get_userID() { return m_UserID; }
    void SetUserID(qorvax::String* id) { m_UserID = id; }
    int32_t get_rank() { return m_Rank; }
    void SetRank(int32_t rank) { m_Rank = rank; }
    // "Rank: 'r' Value: 'v' Category: 'c' PlayerID: 'p' Date: 'd'"
    qorvax::String* ToString();

    QORVAX_CLASS(SocialScore, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl", "Score")
    {
        c.Field("m_Date", &SocialScore::m_Date, qorvax::kFieldPrivate);
        c.Field("m_FormattedValue", &SocialScore::m_FormattedValue, qorvax::kFieldPrivate);
        c.Field("m_UserID", &SocialScore::m_UserID, qorvax::kFieldPrivate);
        c.Field("m_Rank", &SocialScore::m_Rank, qorvax::kFieldPrivate);
        c.Field("m_LeaderboardID", &SocialScore::m_LeaderboardID, qorvax::kFieldPrivate);
        c.Field("m_Value", &SocialScore::m_Value, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (SocialScore::*)(qorvax::String*, int64_t)>(&SocialScore::ctor));
        c.Constructor(
            static_cast<void (SocialScore::*)(qorvax::String*, int64_t, qorvax::String*, qorvax::DateTime,
                                              qorvax::String*, int32_t)>(&SocialScore::ctor));
        c.Property("leaderboardID", &SocialScore::get_leaderboardID, &SocialScore::set_leaderboardID);
        c.Property("value", &SocialScore::get_value, &SocialScore::set_value);
        c.Property("date", &SocialScore::get_date);
        c.Property("formattedValue", &SocialScore::get_formattedValue);
        c.Property("userID", &SocialScore::get_userID);
        c.Property("rank", &SocialScore::get_rank);
        c.Method("SetDate", &SocialScore::SetDate);
        c.Method("SetFormattedValue", &SocialScore::SetFormattedValue);
        c.Method("SetUserID", &SocialScore::SetUserID);
        c.Method("SetRank", &SocialScore::SetRank);
        c.VirtualMethod("ToString", &SocialScore::ToString);
    }
};

struct SocialRange
{
    int32_t from;
    int32_t count;

    QORVAX_STRUCT(SocialRange, "TovraEngine.dll", "TovraEngine.SocialPlatforms", "Range")
    {
        c.Field("from", &SocialRange::from);
        c.Field("count", &SocialRange::count);
    }
};

class SocialLeaderboard : public qorvax::Object
{
public:
    bool m_Loading;
    SocialScore* m_LocalUserScore;
    uint32_t m_MaxRange;
    qorvax::Array<SocialScore*>* m_Scores;
    qorvax::String* m_Title;
    qorvax::Array<qorvax::String*>* m_UserIDs;
    qorvax::String* m_ID;
    int32_t m_UserScope;
    SocialRange m_Range;
    int32_t m_TimeScope;

    // The invalid identifier and title, ranks 1 to 10 of everyone of all time, not loading, a
    // placeholder local score of 0, no maximum range, no scores, no player filter.
    void ctor();
    qorvax::String* get_id() { return m_ID; }
    void set_id(qorvax::String* id) { m_ID = id; }
    UserScope get_userScope() { return static_cast<UserScope>(m_UserScope); }
    void set_userScope(UserScope scope) { m_UserScope = static_cast<int32_t>(scope); }
    SocialRange get_range() { return m_Range; }
    void set_range(SocialRange range) { m_Range = range; }
    TimeScope get_timeScope() { return static_cast<TimeScope>(m_TimeScope); }
    void set_timeScope(TimeScope scope) { m_TimeScope = static_cast<int32_t>(scope); }
    bool get_loading() { return m_Loading; }
    void SetLoading(bool loading) { m_Loading = loading; }
    SocialScore* get_localUserScore() { return m_LocalUserScore; }
    void SetLocalUserScore(SocialScore* score) { m_LocalUserScore = score; }
    uint32_t get_maxRange() { return m_MaxRange; }
    void SetMaxRange(uint32_t range) { m_MaxRange = range; }
    qorvax::Array<SocialScore*>* get_scores() { return m_Scores; }
    void SetScores(qorvax::Array<SocialScore*>* scores) { m_Scores = scores; }
    qorvax::String* get_title() { return m_Title; }
    void SetTitle(qorvax::String* title) { m_Title = title; }
    qorvax::Array<qorvax::String*>* GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(qorvax::Array<qorvax::String*>* userIDs) { m_UserIDs = userIDs; }
    // "ID: 'id' Title: 't' Loading: 'l' Range: [from,count] MaxRange: 'm' Scores: 'n' UserScope: 's'
    // TimeScope: 't' UserFilter: 'n'"
    qorvax::String* ToString();

    QORVAX_CLASS(SocialLeaderboard, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "Leaderboard")
    {
        c.Field("m_Loading", &SocialLeaderboard::m_Loading, qorvax::kFieldPrivate);
        c.Field("m_LocalUserScore", &SocialLeaderboard::m_LocalUserScore, qorvax::kFieldPrivate);
        c.Field("m_MaxRange", &SocialLeaderboard::m_MaxRange, qorvax::kFieldPrivate);
        c.Field("m_Scores", &SocialLeaderboard::m_Scores, qorvax::kFieldPrivate);
        c.Field("m_Title", &SocialLeaderboard::m_Title, qorvax::kFieldPrivate);
        c.Field("m_UserIDs", &SocialLeaderboard::m_UserIDs, qorvax::kFieldPrivate);
        c.Field("m_ID", &SocialLeaderboard::m_ID, qorvax::kFieldPrivate);
        c.Field("m_UserScope", &SocialLeaderboard::m_UserScope, qorvax::kFieldPrivate);
        c.Field("m_Range", &SocialLeaderboard::m_Range, qorvax::kFieldPrivate);
        c.Field("m_TimeScope", &SocialLeaderboard::m_TimeScope, qorvax::kFieldPrivate);
        c.Constructor(&SocialLeaderboard::ctor);
        c.Property("id", &SocialLeaderboard::get_id, &SocialLeaderboard::set_id);
        c.Property("userScope", &SocialLeaderboard::get_userScope, &SocialLeaderboard::set_userScope);
        c.Property("range", &SocialLeaderboard::get_range, &SocialLeaderboard::set_range);
        c.Property("timeScope", &SocialLeaderboard::get_timeScope, &SocialLeaderboard::set_timeScope);
        c.Property("loading", &SocialLeaderboard::get_loading);
        c.Property("localUserScore", &SocialLeaderboard::get_localUserScore);
        c.Property("maxRange", &SocialLeaderboard::get_maxRange);
        c.Property("scores", &SocialLeaderboard::get_scores);
        c.Property("title", &SocialLeaderboard::get_title);
        c.Method("SetLoading", &SocialLeaderboard::SetLoading);
        c.Method("SetLocalUserScore", &SocialLeaderboard::SetLocalUserScore);
        c.Method("SetMaxRange", &SocialLeaderboard::SetMaxRange);
        c.Method("SetScores", &SocialLeaderboard::SetScores);
        c.Method("SetTitle", &SocialLeaderboard::SetTitle);
        c.Method("GetUserFilter", &SocialLeaderboard::GetUserFilter);
        c.Method("SetUserFilter", &SocialLeaderboard::SetUserFilter);
        c.VirtualMethod("ToString", &SocialLeaderboard::ToString);
    }
};
} // namespace TovraEngine::SocialPlatforms

namespace TovraEngine::SocialPlatforms::GameCenter
{
// The plain records the native side passes, fields in its order.
struct GcUserProfileData
{
    qorvax::String* userName;
    qorvax::String* userID;
    int32_t isFriend; // 1 for a friend
    Texture* image;

    QORVAX_STRUCT(GcUserProfileData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter",
                  "GcUserProfileData")
    {
        c.Field("userName", &GcUserProfileData::userName);
        c.Field("userID", &GcUserProfileData::userID);
        c.Field("isFriend", &GcUserProfileData::isFriend);
        c.Field("image", &GcUserProfileData::image);
    }
};

struct GcAchievementDescriptionData
{
    qorvax::String* identifier;
    qorvax::String* title;
    Texture* image;
    qorvax::String* achievedDescription;
    qorvax::String* unachievedDescription;
    int32_t hidden;
    int32_t points;

    QORVAX_STRUCT(GcAchievementDescriptionData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter",
                  "GcAchievementDescriptionData")
    {
        c.Field("identifier", &GcAchievementDescriptionData::identifier);
        c.Field("title", &GcAchievementDescriptionData::title);
        c.Field("image", &GcAchievementDescriptionData::image);
        c.Field("achievedDescription", &GcAchievementDescriptionData::achievedDescription);
        c.Field("unachievedDescription", &GcAchievementDescriptionData::unachievedDescription);
        c.Field("hidden", &GcAchievementDescriptionData::hidden);
        c.Field("points", &GcAchievementDescriptionData::points);
    }
};

struct GcAchievementData
{
    qorvax::String* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate; // seconds since 1970-01-01 00:00:00

    QORVAX_STRUCT(GcAchievementData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter",
                  "GcAchievementData")
    {
        c.Field("identifier", &GcAchievementData::identifier);
        c.Field("percentCompleted", &GcAchievementData::percentCompleted);
        c.Field("completed", &GcAchievementData::completed);
        c.Field("hidden", &GcAchievementData::hidden);
        c.Field("lastReportedDate", &GcAchievementData::lastReportedDate);
    }
};

struct GcScoreData
{
    qorvax::String* category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date; // seconds since 1970-01-01 00:00:00
    qorvax::String* formattedValue;
    qorvax::String* playerID;
    int32_t rank;

    QORVAX_STRUCT(GcScoreData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter", "GcScoreData")
    {
        c.Field("category", &GcScoreData::category);
        c.Field("valueLow", &GcScoreData::valueLow);
        c.Field("valueHigh", &GcScoreData::valueHigh);
        c.Field("date", &GcScoreData::date);
        c.Field("formattedValue", &GcScoreData::formattedValue);
        c.Field("playerID", &GcScoreData::playerID);
        c.Field("rank", &GcScoreData::rank);
    }
};

// The callables a request leaves for its answer.
#define TOVRA_GAME_CENTER_CALLBACK(Type, Name)                                                               \
    class Type : public qorvax::MulticastDelegate                                                            \
    {                                                                                                        \
        QORVAX_CLASS(Type, qorvax::MulticastDelegate, "TovraEngine.dll",                                     \
                     "TovraEngine.SocialPlatforms.GameCenter", Name)                                         \
        {                                                                                                    \
        }                                                                                                    \
    };
TOVRA_GAME_CENTER_CALLBACK(GameCenterResultCallback, "ResultCallback")             // a boolean
TOVRA_GAME_CENTER_CALLBACK(GameCenterDescriptionsCallback, "DescriptionsCallback") // descriptions
TOVRA_GAME_CENTER_CALLBACK(GameCenterAchievementsCallback, "AchievementsCallback") // achievements
TOVRA_GAME_CENTER_CALLBACK(GameCenterScoresCallback, "ScoresCallback")             // scores
TOVRA_GAME_CENTER_CALLBACK(GameCenterUserProfilesCallback, "UserProfilesCallback") // user profiles
#undef TOVRA_GAME_CENTER_CALLBACK

// The platform's side of one SocialLeaderboard's loads: the native record's address (written by
// the native side) and the leaderboard it serves, which the native side's answers fill.
class GcLeaderboard : public qorvax::Object
{
public:
    qorvax::IntPtr nativeHandle;
    SocialLeaderboard* leaderboard;

    void ctor(SocialLeaderboard* board) { leaderboard = board; }
    bool ServesLeaderboard(SocialLeaderboard* board) { return leaderboard == board; }
    void SetScores(qorvax::Array<GcScoreData>* scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(qorvax::String* title);
    void Finalize() { Dispose(); }

    void Internal_LoadScores(qorvax::String* category, int32_t from, int32_t count, int32_t userScope,
                             int32_t timeScope);
    void Internal_LoadScoresWithUsers(qorvax::String* category, int32_t timeScope,
                                      qorvax::Array<qorvax::String*>* userIDs);
    bool Loading();
    void Dispose();

    QORVAX_CLASS(GcLeaderboard, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter",
                 "GcLeaderboard")
    {
        c.Field("nativeHandle", &GcLeaderboard::nativeHandle, qorvax::kFieldPrivate);
        c.Field("leaderboard", &GcLeaderboard::leaderboard, qorvax::kFieldPrivate);
        c.Constructor(&GcLeaderboard::ctor);
        c.Method("ServesLeaderboard", &GcLeaderboard::ServesLeaderboard);
        c.Method("SetScores", &GcLeaderboard::SetScores);
        c.Method("SetLocalScore", &GcLeaderboard::SetLocalScore);
        c.Method("SetMaxRange", &GcLeaderboard::SetMaxRange);
        c.Method("SetTitle", &GcLeaderboard::SetTitle);
        c.Method("Internal_LoadScores", &GcLeaderboard::Internal_LoadScores);
        c.Method("Internal_LoadScoresWithUsers", &GcLeaderboard::Internal_LoadScoresWithUsers);
        c.Method("Loading", &GcLeaderboard::Loading);
        c.Method("Dispose", &GcLeaderboard::Dispose);
        c.Finalizer(&GcLeaderboard::Finalize);
    }
};

class GameCenterPlatform : public qorvax::Object
{
public:
    static GameCenterResultCallback* s_AuthenticateCallback;
    static GameCenterResultCallback* s_FriendsCallback;
    static GameCenterDescriptionsCallback* s_AchievementDescriptionLoaderCallback;
    static GameCenterAchievementsCallback* s_AchievementLoaderCallback;
    static GameCenterResultCallback* s_ProgressCallback;
    static GameCenterResultCallback* s_ScoreCallback;
    static GameCenterScoresCallback* s_ScoreLoaderCallback;
    static GameCenterResultCallback* s_LeaderboardCallback;
    static GameCenterUserProfilesCallback* s_UsersCallback;
    static qorvax::Array<SocialAchievementDescription*>* s_AdCache;
    static qorvax::Array<SocialUserProfile*>* s_FriendsCache;
    static qorvax::Array<SocialUserProfile*>* s_UsersCache;
    static GameCenterResultCallback* s_ResetAchievements;
    static SocialLocalUser* m_LocalUser;
    static qorvax::List<GcLeaderboard*>* m_GcBoards;

    void ctor() {}

    // Requests; those that need a signed-in player check it first (CheckAuthenticated).
    void Authenticate(SocialLocalUser* user, GameCenterResultCallback* callback);
    void LoadFriends(SocialLocalUser* user, GameCenterResultCallback* callback);
    void LoadAchievementDescriptions(GameCenterDescriptionsCallback* callback);
    void ReportProgress(qorvax::String* id, double progress, GameCenterResultCallback* callback);
    void LoadAchievements(GameCenterAchievementsCallback* callback);
    void ReportScore(int64_t score, qorvax::String* board, GameCenterResultCallback* callback);
    void LoadScores(qorvax::String* category, GameCenterScoresCallback* callback);
    // The leaderboard must be a SocialLeaderboard (else the invalid-cast error).
    void LoadScores(qorvax::Object* board, GameCenterResultCallback* callback);
    bool GetLoading(qorvax::Object* board);
    void LoadUsers(qorvax::Array<qorvax::String*>* userIDs, GameCenterUserProfilesCallback* callback);
    void ResetAllAchievements(GameCenterResultCallback* callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ShowLeaderboardUI(qorvax::String* leaderboardID, TimeScope timeScope);
    static void ShowDefaultAchievementBanner(bool value);
    // The local user, made on first use and filled once the player is signed in.
    SocialLocalUser* get_LocalPlayer();
    SocialLeaderboard* NewLeaderboard();
    SocialAchievement* NewAchievement();
    static bool CheckAuthenticated();

    static void AuthenticateCallbackWrapper(int32_t result);
    static void FriendsCallbackWrapper(int32_t result);
    static void PopulateLocalUser();
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetUser(GcUserProfileData data, int32_t index);
    static void SetFriendImage(Texture* texture, int32_t index);
    static void SetUserImage(Texture* texture, int32_t index);
    static void SafeSetUserImage(qorvax::Array<SocialUserProfile*>* cache, Texture* texture, int32_t index);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(Texture* texture, int32_t index);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void TriggerUsersCallbackWrapper();
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(qorvax::Array<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);
    static void ScoreLoaderCallbackWrapper(qorvax::Array<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);

    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static qorvax::String* Internal_UserName();
    static qorvax::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(qorvax::String* id, double progress);
    static void Internal_ReportScore(int64_t score, qorvax::String* category);
    static void Internal_LoadScores(qorvax::String* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(qorvax::Array<qorvax::String*>* userIDs);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(qorvax::String* leaderboardID, int32_t timeScope);

    QORVAX_CLASS(GameCenterPlatform, qorvax::Object, "TovraEngine.dll",
                 "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
    {
        c.StaticField("s_AuthenticateCallback", &GameCenterPlatform::s_AuthenticateCallback,
                      qorvax::kFieldPrivate);
        c.StaticField("s_FriendsCallback", &GameCenterPlatform::s_FriendsCallback, qorvax::kFieldPrivate);
        c.StaticField("s_AchievementDescriptionLoaderCallback",
                      &GameCenterPlatform::s_AchievementDescriptionLoaderCallback, qorvax::kFieldPrivate);
        c.StaticField("s_AchievementLoaderCallback", &GameCenterPlatform::s_AchievementLoaderCallback,
                      qorvax::kFieldPrivate);
        c.StaticField("s_ProgressCallback", &GameCenterPlatform::s_ProgressCallback, qorvax::kFieldPrivate);
        c.StaticField("s_ScoreCallback", &GameCenterPlatform::s_ScoreCallback, qorvax::kFieldPrivate);
        c.StaticField("s_ScoreLoaderCallback", &GameCenterPlatform::s_ScoreLoaderCallback,
                      qorvax::kFieldPrivate);
        c.StaticField("s_LeaderboardCallback", &GameCenterPlatform::s_LeaderboardCallback,
                      qorvax::kFieldPrivate);
        c.StaticField("s_UsersCallback", &GameCenterPlatform::s_UsersCallback, qorvax::kFieldPrivate);
        c.StaticField("s_adCache", &GameCenterPlatform::s_AdCache, qorvax::kFieldPrivate);
        c.StaticField("s_friends", &GameCenterPlatform::s_FriendsCache, qorvax::kFieldPrivate);
        c.StaticField("s_users", &GameCenterPlatform::s_UsersCache, qorvax::kFieldPrivate);
        c.StaticField("s_ResetAchievements", &GameCenterPlatform::s_ResetAchievements, qorvax::kFieldPrivate);
        c.StaticField("m_LocalUser", &GameCenterPlatform::m_LocalUser, qorvax::kFieldPrivate);
        c.StaticField("m_GcBoards", &GameCenterPlatform::m_GcBoards, qorvax::kFieldPrivate);
        c.Constructor(&GameCenterPlatform::ctor);
        c.Method("Authenticate", &GameCenterPlatform::Authenticate);
        c.Method("LoadFriends", &GameCenterPlatform::LoadFriends);
        c.Method("LoadAchievementDescriptions", &GameCenterPlatform::LoadAchievementDescriptions);
        c.Method("ReportProgress", &GameCenterPlatform::ReportProgress);
        c.Method("LoadAchievements", &GameCenterPlatform::LoadAchievements);
        c.Method("ReportScore", &GameCenterPlatform::ReportScore);
        c.Method("LoadScores",
                 static_cast<void (GameCenterPlatform::*)(qorvax::String*, GameCenterScoresCallback*)>(
                     &GameCenterPlatform::LoadScores));
        c.Method("LoadScores",
                 static_cast<void (GameCenterPlatform::*)(qorvax::Object*, GameCenterResultCallback*)>(
                     &GameCenterPlatform::LoadScores));
        c.Method("GetLoading", &GameCenterPlatform::GetLoading);
        c.Method("LoadUsers", &GameCenterPlatform::LoadUsers);
        c.Method("ResetAllAchievements", &GameCenterPlatform::ResetAllAchievements);
        c.Method("ShowAchievementsUI", &GameCenterPlatform::ShowAchievementsUI);
        c.Method("ShowLeaderboardUI",
                 static_cast<void (GameCenterPlatform::*)()>(&GameCenterPlatform::ShowLeaderboardUI));
        c.Method("ShowLeaderboardUI", static_cast<void (GameCenterPlatform::*)(qorvax::String*, TimeScope)>(
                                          &GameCenterPlatform::ShowLeaderboardUI));
        c.Method("ShowDefaultAchievementBanner", &GameCenterPlatform::ShowDefaultAchievementBanner);
        c.Property("localUser", &GameCenterPlatform::get_LocalPlayer);
        c.Method("NewLeaderboard", &GameCenterPlatform::NewLeaderboard);
        c.Method("NewAchievement", &GameCenterPlatform::NewAchievement);
        c.Method("CheckAuthenticated", &GameCenterPlatform::CheckAuthenticated);
        c.Method("AuthenticateCallbackWrapper", &GameCenterPlatform::AuthenticateCallbackWrapper);
        c.Method("FriendsCallbackWrapper", &GameCenterPlatform::FriendsCallbackWrapper);
        c.Method("PopulateLocalUser", &GameCenterPlatform::PopulateLocalUser);
        c.Method("ClearFriends", &GameCenterPlatform::ClearFriends);
        c.Method("ClearUsers", &GameCenterPlatform::ClearUsers);
        c.Method("ClearAchievementDescriptions", &GameCenterPlatform::ClearAchievementDescriptions);
        c.Method("SetFriends", &GameCenterPlatform::SetFriends);
        c.Method("SetUser", &GameCenterPlatform::SetUser);
        c.Method("SetFriendImage", &GameCenterPlatform::SetFriendImage);
        c.Method("SetUserImage", &GameCenterPlatform::SetUserImage);
        c.Method("SafeSetUserImage", &GameCenterPlatform::SafeSetUserImage);
        c.Method("SetAchievementDescription", &GameCenterPlatform::SetAchievementDescription);
        c.Method("SetAchievementDescriptionImage", &GameCenterPlatform::SetAchievementDescriptionImage);
        c.Method("TriggerFriendsCallbackWrapper", &GameCenterPlatform::TriggerFriendsCallbackWrapper);
        c.Method("TriggerUsersCallbackWrapper", &GameCenterPlatform::TriggerUsersCallbackWrapper);
        c.Method("TriggerAchievementDescriptionCallback",
                 &GameCenterPlatform::TriggerAchievementDescriptionCallback);
        c.Method("AchievementCallbackWrapper", &GameCenterPlatform::AchievementCallbackWrapper);
        c.Method("ProgressCallbackWrapper", &GameCenterPlatform::ProgressCallbackWrapper);
        c.Method("ScoreCallbackWrapper", &GameCenterPlatform::ScoreCallbackWrapper);
        c.Method("TriggerResetAchievementCallback", &GameCenterPlatform::TriggerResetAchievementCallback);
        c.Method("ScoreLoaderCallbackWrapper", &GameCenterPlatform::ScoreLoaderCallbackWrapper);
        c.Method("LeaderboardCallbackWrapper", &GameCenterPlatform::LeaderboardCallbackWrapper);
        c.Method("Internal_Authenticate", &GameCenterPlatform::Internal_Authenticate);
        c.Method("Internal_Authenticated", &GameCenterPlatform::Internal_Authenticated);
        c.Method("Internal_UserName", &GameCenterPlatform::Internal_UserName);
        c.Method("Internal_UserID", &GameCenterPlatform::Internal_UserID);
        c.Method("Internal_Underage", &GameCenterPlatform::Internal_Underage);
        c.Method("Internal_UserImage", &GameCenterPlatform::Internal_UserImage);
        c.Method("Internal_LoadFriends", &GameCenterPlatform::Internal_LoadFriends);
        c.Method("Internal_LoadAchievementDescriptions",
                 &GameCenterPlatform::Internal_LoadAchievementDescriptions);
        c.Method("Internal_LoadAchievements", &GameCenterPlatform::Internal_LoadAchievements);
        c.Method("Internal_ReportProgress", &GameCenterPlatform::Internal_ReportProgress);
        c.Method("Internal_ReportScore", &GameCenterPlatform::Internal_ReportScore);
        c.Method("Internal_LoadScores", &GameCenterPlatform::Internal_LoadScores);
        c.Method("Internal_ShowAchievementsUI", &GameCenterPlatform::Internal_ShowAchievementsUI);
        c.Method("Internal_ShowLeaderboardUI", &GameCenterPlatform::Internal_ShowLeaderboardUI);
        c.Method("Internal_LoadUsers", &GameCenterPlatform::Internal_LoadUsers);
        c.Method("Internal_ResetAllAchievements", &GameCenterPlatform::Internal_ResetAllAchievements);
        c.Method("Internal_ShowDefaultAchievementBanner",
                 &GameCenterPlatform::Internal_ShowDefaultAchievementBanner);
        c.Method("Internal_ShowSpecificLeaderboardUI",
                 &GameCenterPlatform::Internal_ShowSpecificLeaderboardUI);
    }
};

// Score conversion: the value is high x 2^32 + low, the low word taken as signed.
int64_t ScoreValue(int32_t valueLow, int32_t valueHigh);
SocialScore* ScoreFromData(const GcScoreData& data);
} // namespace TovraEngine::SocialPlatforms::GameCenter

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialUserProfile);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialLocalUser);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialAchievementDescription);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialAchievement);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialScore);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialRange);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::SocialLeaderboard);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GcUserProfileData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GcAchievementData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GcScoreData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GcLeaderboard);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SocialPlatforms::GameCenter::GameCenterPlatform);
