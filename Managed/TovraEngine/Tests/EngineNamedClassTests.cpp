// The managed classes the engine resolves by name at start-up, and what their engine-called
// members do: the log callbacks, the audio, camera, culling-group, ad and layout notifications, the
// Game Center answers, the mouse-hit records and the networking values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/InternalCalls.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/AudioSettings.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/CullingGroup.h"
#include "Managed/TovraEngine/GameCenterPlatform.h"
#include "Managed/TovraEngine/Networking.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/SendMouseEvents.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/iOSAdsAndNotifications.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"

namespace
{
namespace te = TovraEngine;
namespace gc = TovraEngine::SocialPlatforms::GameCenter;

struct EngineNamedClasses : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

// What the listeners below were handed, in order.
std::vector<std::string>& NamedClassCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class NamedClassListener : public qorvax::Object
{
public:
    static void MainThreadLog(qorvax::String* message, qorvax::String* trace, te::LogType kind)
    {
        NamedClassCalls().push_back("main " + LogText(message, trace, kind));
    }
    static void AnyThreadLog(qorvax::String* message, qorvax::String* trace, te::LogType kind)
    {
        NamedClassCalls().push_back("any " + LogText(message, trace, kind));
    }
    static void OnConfiguration(bool deviceChanged) { NamedClassCalls().push_back(deviceChanged ? "device" : "same"); }
    static void FirstCamera(te::Camera* camera) { NamedClassCalls().push_back("first " + Id(camera)); }
    static void SecondCamera(te::Camera* camera) { NamedClassCalls().push_back("second " + Id(camera)); }
    static void OnState(te::CullingStateRecord record)
    {
        NamedClassCalls().push_back(std::to_string(record.index) + ":" + std::to_string(record.previousState) + ">" +
                                    std::to_string(record.currentState));
        if (record.index == 7) s_StopAfter->m_OnStateChanged = nullptr;
    }
    static void OnAd() { NamedClassCalls().push_back("ad"); }
    static void OnReapply(te::RectTransform* driven) { NamedClassCalls().push_back("reapply " + Id(driven)); }
    static void OnResult(bool result) { NamedClassCalls().push_back(result ? "true" : "false"); }
    static void OnAchievements(qorvax::Array<te::SocialPlatforms::SocialAchievement*>* achievements)
    {
        s_Achievements = achievements;
    }
    static void OnScores(qorvax::Array<te::SocialPlatforms::SocialScore*>* scores) { s_Scores = scores; }

    static std::string Id(te::Object* object) { return object ? std::to_string(object->instanceID) : "null"; }
    static std::string LogText(qorvax::String* message, qorvax::String* trace, te::LogType kind)
    {
        return qorvax::StringToUTF8(message) + "|" + qorvax::StringToUTF8(trace) + "|" + std::to_string(static_cast<int>(kind));
    }
    static inline te::CullingGroup* s_StopAfter = nullptr;
    static inline qorvax::Array<te::SocialPlatforms::SocialAchievement*>* s_Achievements = nullptr;
    static inline qorvax::Array<te::SocialPlatforms::SocialScore*>* s_Scores = nullptr;

    QORVAX_CLASS(NamedClassListener, qorvax::Object, "ManagedTests.dll", "ManagedTests", "NamedClassListener")
    {
        c.StaticField("s_StopAfter", &NamedClassListener::s_StopAfter);
        c.StaticField("s_Achievements", &NamedClassListener::s_Achievements);
        c.StaticField("s_Scores", &NamedClassListener::s_Scores);
        c.Method("MainThreadLog", &NamedClassListener::MainThreadLog);
        c.Method("AnyThreadLog", &NamedClassListener::AnyThreadLog);
        c.Method("OnConfiguration", &NamedClassListener::OnConfiguration);
        c.Method("FirstCamera", &NamedClassListener::FirstCamera);
        c.Method("SecondCamera", &NamedClassListener::SecondCamera);
        c.Method("OnState", &NamedClassListener::OnState);
        c.Method("OnAd", &NamedClassListener::OnAd);
        c.Method("OnReapply", &NamedClassListener::OnReapply);
        c.Method("OnResult", &NamedClassListener::OnResult);
        c.Method("OnAchievements", &NamedClassListener::OnAchievements);
        c.Method("OnScores", &NamedClassListener::OnScores);
    }
};

template <class Delegate> Delegate* ListenerDelegate(const char* method)
{
    return static_cast<Delegate*>(qorvax::DelegateCreate(qorvax::ClassOf<Delegate>(), nullptr,
                                                         qorvax::ClassOf<NamedClassListener>()->GetMethod(method)));
}

// An engine object bound as the engine binds one; `alive` false as after its native object went.
// It skips its constructor, which for a game object would make a native one.
template <class T> T* BoundObject(int32_t instanceID, bool alive = true)
{
    T* object = static_cast<T*>(qorvax::ObjectNew(qorvax::ClassOf<T>()));
    object->instanceID = instanceID;
    object->cachedPtr.value = alive ? 0x1000 + instanceID : 0;
    return object;
}
} // namespace

// Every class and method the core table asks for by name is there.
TEST_F(EngineNamedClasses, CoreLookupsFindTheEngineNamedClassesAndMethods)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (ScriptingClassPtr klass :
         {core.assemblyIsEditorAssembly, core.assetBundleCreateRequest, core.assetBundleRequest, core.bitStream,
          core.camera, core.playable, core.hostData, core.adBannerView, core.adInterstitialAd, core.localNotification,
          core.remoteNotification, core.networkMessageInfo, core.networkPlayer, core.networkViewID,
          core.resourceRequest, core.rpc, core.sharedBetweenAnimatorsAttribute, core.gameCenterPlatform,
          core.gcAchievementData, core.gcAchievementDescriptionData, core.gcScoreData, core.gcUserProfileData,
          core.stateMachineBehaviour, core.renderTexture})
        EXPECT_NE(klass, nullptr);
    for (const ScriptingMethodHandle& method :
         {core.invokeOnAudioConfigurationChanged, core.cameraFireOnPostRender, core.cameraFireOnPreCull,
          core.cameraFireOnPreRender, core.cullingGroupSendEvents, core.adBannerViewFireBannerFailedToLoad,
          core.adBannerViewFireBannerWasClicked, core.adBannerViewFireBannerWasLoaded,
          core.adInterstitialAdFireInterstitialWasLoaded, core.adInterstitialAdFireInterstitialWasViewed,
          core.rectTransformSendReapplyDrivenProperties, core.sendMouseEventsDoSendMouseEvents,
          core.sendMouseEventsSetMouseMoved, core.gameCenterAchievementCallbackWrapper,
          core.gameCenterAuthenticateCallbackWrapper, core.gameCenterClearAchievementDescriptions,
          core.gameCenterClearFriends, core.gameCenterClearUsers, core.gameCenterFriendsCallbackWrapper,
          core.gameCenterLeaderboardCallbackWrapper,
          core.gameCenterPopulateLocalUser, core.gameCenterProgressCallbackWrapper, core.gameCenterSafeSetUserImage,
          core.gameCenterScoreCallbackWrapper, core.gameCenterScoreLoaderCallbackWrapper,
          core.gameCenterSetAchievementDescription, core.gameCenterSetAchievementDescriptionImage,
          core.gameCenterSetFriendImage, core.gameCenterSetFriends, core.gameCenterSetUser, core.gameCenterSetUserImage,
          core.gameCenterTriggerAchievementDescriptionCallback, core.gameCenterTriggerFriendsCallbackWrapper,
          core.gameCenterTriggerResetAchievementCallback, core.gameCenterTriggerUsersCallbackWrapper,
          core.callLogCallback})
        EXPECT_TRUE(method.IsValid());
}

// A message logged on the main thread reaches the main-thread callbacks, then the any-thread ones;
// one logged elsewhere reaches the any-thread callbacks only.
TEST_F(EngineNamedClasses, LogCallbacksRunByTheThreadTheMessageWasLoggedOn)
{
    NamedClassCalls().clear();
    te::Application::CallLogCallback(qorvax::StringNew("quiet"), qorvax::StringNew(""), te::LogType::Log, true);
    EXPECT_TRUE(NamedClassCalls().empty());

    te::Application::s_LogCallbackMainThread = ListenerDelegate<te::LogMessageCallback>("MainThreadLog");
    te::Application::s_LogCallbackAnyThread = ListenerDelegate<te::LogMessageCallback>("AnyThreadLog");
    te::Application::CallLogCallback(qorvax::StringNew("hit"), qorvax::StringNew("at A"), te::LogType::Warning, true);
    te::Application::CallLogCallback(qorvax::StringNew("bg"), qorvax::StringNew("at B"), te::LogType::Error, false);
    te::Application::s_LogCallbackMainThread = nullptr;
    te::Application::s_LogCallbackAnyThread = nullptr;
    EXPECT_EQ(NamedClassCalls(), (std::vector<std::string>{"main hit|at A|2", "any hit|at A|2", "any bg|at B|0"}));
}

// Without a handler the notifications do nothing; with one they hand on their argument.
TEST_F(EngineNamedClasses, AudioCameraAdAndLayoutNotificationsReachTheirHandlers)
{
    NamedClassCalls().clear();
    te::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    te::Camera* camera = BoundObject<te::Camera>(42);
    te::Camera::FireOnPreCull(camera);
    te::iOS::ADBannerView::FireBannerWasLoaded();
    te::RectTransform::SendReapplyDrivenProperties(nullptr);
    EXPECT_TRUE(NamedClassCalls().empty());

    te::AudioSettings::s_OnAudioConfigurationChanged =
        ListenerDelegate<te::AudioConfigurationChangeHandler>("OnConfiguration");
    te::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    te::AudioSettings::InvokeOnAudioConfigurationChanged(false);
    te::AudioSettings::s_OnAudioConfigurationChanged = nullptr;

    // Combined callbacks run in the order of combination, each with the rendering camera.
    te::Camera::s_OnPreRender = static_cast<te::CameraCallback*>(
        qorvax::DelegateCombine(ListenerDelegate<te::CameraCallback>("FirstCamera"),
                                ListenerDelegate<te::CameraCallback>("SecondCamera")));
    te::Camera::FireOnPreRender(camera);
    te::Camera::FireOnPreCull(camera); // another slot: nothing
    te::Camera::s_OnPreRender = nullptr;

    te::iOS::ADBannerView::s_OnBannerWasClicked = ListenerDelegate<te::iOS::BannerWasClickedDelegate>("OnAd");
    te::iOS::ADBannerView::FireBannerWasClicked();
    te::iOS::ADBannerView::FireBannerFailedToLoad();
    te::iOS::ADBannerView::s_OnBannerWasClicked = nullptr;

    te::ReapplyDrivenProperties* reapply = ListenerDelegate<te::ReapplyDrivenProperties>("OnReapply");
    te::RectTransform::add_reapplyDrivenProperties(reapply);
    te::RectTransform::SendReapplyDrivenProperties(BoundObject<te::RectTransform>(9));
    te::RectTransform::remove_reapplyDrivenProperties(reapply);
    te::RectTransform::SendReapplyDrivenProperties(BoundObject<te::RectTransform>(10));

    EXPECT_EQ(NamedClassCalls(),
              (std::vector<std::string>{"device", "same", "first 42", "second 42", "ad", "reapply 9"}));
}

// Records go to the callback in order; a count of 0 calls nothing; the callback is read again
// before each record, so one that clears it stops the rest.
TEST_F(EngineNamedClasses, CullingGroupEventsGoToTheCallbackOneRecordAtATime)
{
    NamedClassCalls().clear();
    auto* group = qorvax::New<te::CullingGroup>();
    const te::CullingStateRecord records[3] = {{3, 1, 2}, {7, 2, 0}, {9, 0, 1}};
    const qorvax::IntPtr at{reinterpret_cast<intptr_t>(records)};
    te::CullingGroup::SendEvents(group, at, 3); // no callback
    group->m_OnStateChanged = ListenerDelegate<te::CullingStateChanged>("OnState");
    te::CullingGroup::SendEvents(group, at, 0);
    EXPECT_TRUE(NamedClassCalls().empty());
    NamedClassListener::s_StopAfter = group;
    te::CullingGroup::SendEvents(group, at, 3);
    NamedClassListener::s_StopAfter = nullptr;
    EXPECT_EQ(NamedClassCalls(), (std::vector<std::string>{"3:1>2", "7:2>0"}));
}

TEST_F(EngineNamedClasses, GameCenterScoresJoinTheirWordsAndCachesKeepTheirLength)
{
    struct Case
    {
        int32_t low, high;
        int64_t value;
    };
    for (const Case& c : {Case{-1, 0, -1}, Case{0, 1, 4294967296}, Case{-1, 1, 4294967295}})
        EXPECT_EQ(gc::ScoreValue(c.low, c.high), c.value) << c.low << " " << c.high;

    gc::GameCenterPlatform::ClearFriends(2);
    gc::GcUserProfileData profile{qorvax::StringNew("Ann"), qorvax::StringNew("G:1"), 1, nullptr};
    gc::GameCenterPlatform::SetFriends(profile, 1);
    qorvax::Array<te::SocialPlatforms::SocialUserProfile*>* friends = gc::GameCenterPlatform::s_FriendsCache;
    gc::GameCenterPlatform::ClearFriends(2); // the same length keeps the profiles
    ASSERT_EQ(gc::GameCenterPlatform::s_FriendsCache, friends);
    ASSERT_NE((*friends)[1], nullptr);
    EXPECT_EQ(qorvax::StringToUTF8((*friends)[1]->m_UserName), "Ann");
    EXPECT_TRUE((*friends)[1]->m_IsFriend);
    EXPECT_EQ((*friends)[1]->m_State, 3);

    {
        managed_api_tests::ManagedApiLogRecorder log;
        gc::GameCenterPlatform::SetFriends(profile, 2); // outside: logged, nothing stored
        gc::GameCenterPlatform::SetFriendImage(nullptr, -1);
        EXPECT_EQ(log.Entries().size(), 3u) << "one message for the profile, two for the image";
    }
    gc::GameCenterPlatform::ClearFriends(3);
    EXPECT_NE(gc::GameCenterPlatform::s_FriendsCache, friends);
    EXPECT_EQ((*gc::GameCenterPlatform::s_FriendsCache)[1], nullptr);

    gc::GameCenterPlatform::ClearAchievementDescriptions(1);
    gc::GcAchievementDescriptionData description{qorvax::StringNew("first"), nullptr, nullptr, nullptr, nullptr, 2, 10};
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass(
                  [&] { gc::GameCenterPlatform::SetAchievementDescription(description, 1); }),
              "System.IndexOutOfRangeException");
    gc::GameCenterPlatform::SetAchievementDescription(description, 0);
    EXPECT_TRUE((*gc::GameCenterPlatform::s_AdCache)[0]->m_Hidden);
}

// Answers become record classes for the stored callback: dates from 1970, flags from non-zero
// words; an answer nobody asked for goes nowhere.
TEST_F(EngineNamedClasses, GameCenterAnswersConvertForTheStoredCallbacks)
{
    auto* achievements = qorvax::NewArray<gc::GcAchievementData>(1);
    (*achievements)[0] = {qorvax::StringNew("win"), 50.0, 1, 0, 86400};
    gc::GameCenterPlatform::AchievementCallbackWrapper(achievements); // no callback
    gc::GameCenterPlatform::s_AchievementLoaderCallback =
        ListenerDelegate<gc::GameCenterAchievementsCallback>("OnAchievements");
    gc::GameCenterPlatform::AchievementCallbackWrapper(achievements);
    gc::GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
    ASSERT_NE(NamedClassListener::s_Achievements, nullptr);
    ASSERT_EQ(NamedClassListener::s_Achievements->Length(), 1);
    te::SocialPlatforms::SocialAchievement* achievement = (*NamedClassListener::s_Achievements)[0];
    EXPECT_TRUE(achievement->m_Completed);
    EXPECT_FALSE(achievement->m_Hidden);
    EXPECT_EQ(achievement->m_PercentCompleted, 50.0);
    EXPECT_EQ(achievement->m_LastReportedDate.get_Day(), 2);
    EXPECT_EQ(achievement->m_LastReportedDate.get_Year(), 1970);

    auto* scores = qorvax::NewArray<gc::GcScoreData>(1);
    (*scores)[0] = {qorvax::StringNew("board"), -1, 1, 0, qorvax::StringNew("4,294,967,295"), qorvax::StringNew("G:2"), 3};
    gc::GameCenterPlatform::s_ScoreLoaderCallback = ListenerDelegate<gc::GameCenterScoresCallback>("OnScores");
    gc::GameCenterPlatform::ScoreLoaderCallbackWrapper(scores);
    gc::GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
    ASSERT_NE(NamedClassListener::s_Scores, nullptr);
    EXPECT_EQ((*NamedClassListener::s_Scores)[0]->m_Value, 4294967295);
    EXPECT_EQ((*NamedClassListener::s_Scores)[0]->m_Rank, 3);

    NamedClassCalls().clear();
    gc::GameCenterPlatform::s_ProgressCallback = ListenerDelegate<gc::GameCenterResultCallback>("OnResult");
    gc::GameCenterPlatform::ProgressCallbackWrapper(true);
    gc::GameCenterPlatform::ScoreCallbackWrapper(true); // not asked for
    gc::GameCenterPlatform::s_ProgressCallback = nullptr;
    EXPECT_EQ(NamedClassCalls(), (std::vector<std::string>{"true"}));
}

// A hit is valid when both its objects are alive; two hits are the same by engine-object equality,
// under which a destroyed object equals null.
TEST_F(EngineNamedClasses, MouseHitsCompareAsEngineObjects)
{
    te::Camera* camera = BoundObject<te::Camera>(5);
    te::GameObject* target = BoundObject<te::GameObject>(6);
    te::GameObject* gone = BoundObject<te::GameObject>(7, false);
    const te::HitInfo live{target, camera}, destroyed{gone, camera}, empty{nullptr, nullptr};
    EXPECT_TRUE(live.IsValid());
    EXPECT_FALSE(destroyed.IsValid());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(live.SameAs(te::HitInfo{BoundObject<te::GameObject>(6), BoundObject<te::Camera>(5)}));
    EXPECT_TRUE((te::HitInfo{gone, nullptr}).SameAs(empty)) << "destroyed equals null";
    EXPECT_FALSE(destroyed.SameAs(empty)) << "the camera still differs";
    EXPECT_FALSE(live.SameAs(empty));
}

TEST_F(EngineNamedClasses, NetworkingValuesCompareHashAndHoldTheirFlags)
{
    const te::NetworkPlayer player{4};
    EXPECT_TRUE(player.Equals(qorvax::BoxValue(te::NetworkPlayer{4})));
    EXPECT_FALSE(player.Equals(qorvax::BoxValue(int32_t(4)))) << "a boxed integer is another type";
    EXPECT_EQ(te::NetworkPlayer::get_unassigned().index, -1);
    EXPECT_EQ(qorvax::StringToUTF8(player.ToString()), "4");
    EXPECT_EQ((te::NetworkViewID{0, 0, 0}).GetHashCode(), 0);
    EXPECT_EQ((te::NetworkViewID{1, 2, 4}).GetHashCode(), (te::NetworkViewID{1, 2, 4}).GetHashCode());

    auto* host = qorvax::New<te::HostData>();
    host->flagA = 5;
    EXPECT_TRUE(host->get_flagA()) << "any non-zero word";
    host->set_flagB(true);
    EXPECT_EQ(host->flagB, 1);
    host->set_flagA(false);
    EXPECT_EQ(host->flagA, 0);
}
