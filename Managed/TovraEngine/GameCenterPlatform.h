#pragma once
// The managed side of Game Center as far as the native wrapper answers it: the plain records it
// passes, the record classes they become, the class-wide callbacks and caches, and the static
// methods the native side calls by name once an answer arrives. Requests store their callback
// here before they go to the native side.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/TovraEngine/Material.h"

namespace TovraEngine::SocialPlatforms
{
class SocialUserProfile : public qorvax::Object
{
public:
    qorvax::String* m_UserName;
    qorvax::String* m_ID;
    bool m_IsFriend;
    int32_t m_State;
    Texture* m_Image;

    QORVAX_CLASS(SocialUserProfile, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "UserProfile")
    {
        c.Field("m_UserName", &SocialUserProfile::m_UserName, qorvax::kFieldPrivate);
        c.Field("m_ID", &SocialUserProfile::m_ID, qorvax::kFieldPrivate);
        c.Field("m_IsFriend", &SocialUserProfile::m_IsFriend, qorvax::kFieldPrivate);
        c.Field("m_State", &SocialUserProfile::m_State, qorvax::kFieldPrivate);
        c.Field("m_Image", &SocialUserProfile::m_Image, qorvax::kFieldPrivate);
    }
};

class SocialLocalUser : public SocialUserProfile
{
public:
    qorvax::Array<SocialUserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    QORVAX_CLASS(SocialLocalUser, SocialUserProfile, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "LocalUser")
    {
        c.Field("m_Friends", &SocialLocalUser::m_Friends, qorvax::kFieldPrivate);
        c.Field("m_Authenticated", &SocialLocalUser::m_Authenticated, qorvax::kFieldPrivate);
        c.Field("m_Underage", &SocialLocalUser::m_Underage, qorvax::kFieldPrivate);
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

    QORVAX_CLASS(SocialAchievementDescription, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "AchievementDescription")
    {
        c.Field("m_Title", &SocialAchievementDescription::m_Title, qorvax::kFieldPrivate);
        c.Field("m_Image", &SocialAchievementDescription::m_Image, qorvax::kFieldPrivate);
        c.Field("m_AchievedDescription", &SocialAchievementDescription::m_AchievedDescription, qorvax::kFieldPrivate);
        c.Field("m_UnachievedDescription", &SocialAchievementDescription::m_UnachievedDescription,
                qorvax::kFieldPrivate);
        c.Field("m_Hidden", &SocialAchievementDescription::m_Hidden, qorvax::kFieldPrivate);
        c.Field("m_Points", &SocialAchievementDescription::m_Points, qorvax::kFieldPrivate);
        c.Field("m_Identifier", &SocialAchievementDescription::m_Identifier, qorvax::kFieldPrivate);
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

    QORVAX_CLASS(SocialAchievement, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl",
                 "Achievement")
    {
        c.Field("m_Completed", &SocialAchievement::m_Completed, qorvax::kFieldPrivate);
        c.Field("m_Hidden", &SocialAchievement::m_Hidden, qorvax::kFieldPrivate);
        c.Field("m_LastReportedDate", &SocialAchievement::m_LastReportedDate, qorvax::kFieldPrivate);
        c.Field("m_Identifier", &SocialAchievement::m_Identifier, qorvax::kFieldPrivate);
        c.Field("m_PercentCompleted", &SocialAchievement::m_PercentCompleted, qorvax::kFieldPrivate);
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

    QORVAX_CLASS(SocialScore, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.Impl", "Score")
    {
        c.Field("m_Date", &SocialScore::m_Date, qorvax::kFieldPrivate);
        c.Field("m_FormattedValue", &SocialScore::m_FormattedValue, qorvax::kFieldPrivate);
        c.Field("m_UserID", &SocialScore::m_UserID, qorvax::kFieldPrivate);
        c.Field("m_Rank", &SocialScore::m_Rank, qorvax::kFieldPrivate);
        c.Field("m_LeaderboardID", &SocialScore::m_LeaderboardID, qorvax::kFieldPrivate);
        c.Field("m_Value", &SocialScore::m_Value, qorvax::kFieldPrivate);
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

    QORVAX_STRUCT(GcUserProfileData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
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

    QORVAX_STRUCT(GcAchievementData, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter", "GcAchievementData")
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
#define TOVRA_GAME_CENTER_CALLBACK(Type, Name)                                                              \
    class Type : public qorvax::MulticastDelegate                                                          \
    {                                                                                                      \
        QORVAX_CLASS(Type, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter", \
                     Name)                                                                                 \
        {                                                                                                  \
        }                                                                                                  \
    };
TOVRA_GAME_CENTER_CALLBACK(GameCenterResultCallback, "ResultCallback")                 // a boolean
TOVRA_GAME_CENTER_CALLBACK(GameCenterDescriptionsCallback, "DescriptionsCallback")     // descriptions
TOVRA_GAME_CENTER_CALLBACK(GameCenterAchievementsCallback, "AchievementsCallback")     // achievements
TOVRA_GAME_CENTER_CALLBACK(GameCenterScoresCallback, "ScoresCallback")                 // scores
TOVRA_GAME_CENTER_CALLBACK(GameCenterUserProfilesCallback, "UserProfilesCallback")     // user profiles
#undef TOVRA_GAME_CENTER_CALLBACK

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

    void ctor() {}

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

    static bool Internal_Authenticated();
    static qorvax::String* Internal_UserName();
    static qorvax::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture* Internal_UserImage();

    QORVAX_CLASS(GameCenterPlatform, qorvax::Object, "TovraEngine.dll", "TovraEngine.SocialPlatforms.GameCenter",
                 "GameCenterPlatform")
    {
        c.StaticField("s_AuthenticateCallback", &GameCenterPlatform::s_AuthenticateCallback, qorvax::kFieldPrivate);
        c.StaticField("s_FriendsCallback", &GameCenterPlatform::s_FriendsCallback, qorvax::kFieldPrivate);
        c.StaticField("s_AchievementDescriptionLoaderCallback",
                      &GameCenterPlatform::s_AchievementDescriptionLoaderCallback, qorvax::kFieldPrivate);
        c.StaticField("s_AchievementLoaderCallback", &GameCenterPlatform::s_AchievementLoaderCallback,
                      qorvax::kFieldPrivate);
        c.StaticField("s_ProgressCallback", &GameCenterPlatform::s_ProgressCallback, qorvax::kFieldPrivate);
        c.StaticField("s_ScoreCallback", &GameCenterPlatform::s_ScoreCallback, qorvax::kFieldPrivate);
        c.StaticField("s_ScoreLoaderCallback", &GameCenterPlatform::s_ScoreLoaderCallback, qorvax::kFieldPrivate);
        c.StaticField("s_LeaderboardCallback", &GameCenterPlatform::s_LeaderboardCallback, qorvax::kFieldPrivate);
        c.StaticField("s_UsersCallback", &GameCenterPlatform::s_UsersCallback, qorvax::kFieldPrivate);
        c.StaticField("s_adCache", &GameCenterPlatform::s_AdCache, qorvax::kFieldPrivate);
        c.StaticField("s_friends", &GameCenterPlatform::s_FriendsCache, qorvax::kFieldPrivate);
        c.StaticField("s_users", &GameCenterPlatform::s_UsersCache, qorvax::kFieldPrivate);
        c.StaticField("s_ResetAchievements", &GameCenterPlatform::s_ResetAchievements, qorvax::kFieldPrivate);
        c.StaticField("m_LocalUser", &GameCenterPlatform::m_LocalUser, qorvax::kFieldPrivate);
        c.Constructor(&GameCenterPlatform::ctor);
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
        c.Method("TriggerAchievementDescriptionCallback", &GameCenterPlatform::TriggerAchievementDescriptionCallback);
        c.Method("AchievementCallbackWrapper", &GameCenterPlatform::AchievementCallbackWrapper);
        c.Method("ProgressCallbackWrapper", &GameCenterPlatform::ProgressCallbackWrapper);
        c.Method("ScoreCallbackWrapper", &GameCenterPlatform::ScoreCallbackWrapper);
        c.Method("TriggerResetAchievementCallback", &GameCenterPlatform::TriggerResetAchievementCallback);
        c.Method("ScoreLoaderCallbackWrapper", &GameCenterPlatform::ScoreLoaderCallbackWrapper);
        c.Method("LeaderboardCallbackWrapper", &GameCenterPlatform::LeaderboardCallbackWrapper);
        c.Method("Internal_Authenticated", &GameCenterPlatform::Internal_Authenticated);
        c.Method("Internal_UserName", &GameCenterPlatform::Internal_UserName);
        c.Method("Internal_UserID", &GameCenterPlatform::Internal_UserID);
        c.Method("Internal_Underage", &GameCenterPlatform::Internal_Underage);
        c.Method("Internal_UserImage", &GameCenterPlatform::Internal_UserImage);
    }
};

// Score conversion: the value is high x 2^32 + low, the low word taken as signed.
int64_t ScoreValue(int32_t valueLow, int32_t valueHigh);
} // namespace TovraEngine::SocialPlatforms::GameCenter
