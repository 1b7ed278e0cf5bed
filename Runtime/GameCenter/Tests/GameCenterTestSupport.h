#pragma once
// A world for the bridge's tests: the engine's classes, one managed runtime with the engine's
// bindings and a script manager over "TovraEngine.dll" and "GameCenterTests.dll", a service of the
// test's shape installed before the bridge first looks for the framework, and the managed
// GameCenterPlatform's class-wide state fresh for every test. Listeners of the managed callbacks and a
// leaderboard object that records what the bridge hands it write what they hear into one list.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/GameKit/GameCenterService.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GameCenterPlatform.h"

namespace gamecenter_tests
{
namespace gc = TovraEngine::SocialPlatforms::GameCenter;
namespace social = TovraEngine::SocialPlatforms;

// What the listeners and the recording leaderboard heard, in order, from any thread.
void Hear(const std::string& line);
std::vector<std::string> TakeHeard();
// The managed side's calls of the local player's bindings (Internal_Authenticated, ...) by name.
std::map<std::string, int> TakeLocalPlayerCalls();

class Listener : public qorvax::Object
{
public:
    static void OnAuthenticate(bool result)
    {
        Hear(std::string("authenticate ") + (result ? "true" : "false"));
    }
    static void OnFriends(bool result) { Hear(std::string("friends ") + (result ? "true" : "false")); }
    static void OnProgress(bool result) { Hear(std::string("progress ") + (result ? "true" : "false")); }
    static void OnScore(bool result) { Hear(std::string("score ") + (result ? "true" : "false")); }
    static void OnLeaderboard(bool result)
    {
        Hear(std::string("leaderboard ") + (result ? "true" : "false"));
    }
    static void OnReset(bool result) { Hear(std::string("reset ") + (result ? "true" : "false")); }
    static void OnDescriptions(qorvax::Array<social::SocialAchievementDescription*>* descriptions);
    static void OnAchievements(qorvax::Array<social::SocialAchievement*>* achievements);
    static void OnScores(qorvax::Array<social::SocialScore*>* scores);
    static void OnUsers(qorvax::Array<social::SocialUserProfile*>* users);
    static void Raises(bool);
    // The last achievements heard.
    static inline qorvax::Array<social::SocialAchievement*>* s_Achievements = nullptr;

    QORVAX_CLASS(Listener, qorvax::Object, "GameCenterTests.dll", "GameCenterTests", "Listener")
    {
        c.StaticField("s_Achievements", &Listener::s_Achievements);
        c.Method("OnAuthenticate", &Listener::OnAuthenticate);
        c.Method("OnFriends", &Listener::OnFriends);
        c.Method("OnProgress", &Listener::OnProgress);
        c.Method("OnScore", &Listener::OnScore);
        c.Method("OnLeaderboard", &Listener::OnLeaderboard);
        c.Method("OnReset", &Listener::OnReset);
        c.Method("OnDescriptions", &Listener::OnDescriptions);
        c.Method("OnAchievements", &Listener::OnAchievements);
        c.Method("OnScores", &Listener::OnScores);
        c.Method("OnUsers", &Listener::OnUsers);
        c.Method("Raises", &Listener::Raises);
    }
};

// A managed object with a native-pointer field, as a GcLeaderboard is, that records the calls the
// bridge makes on it: "SetScores player:low/high#rank ...", "SetLocalScore ...", "SetMaxRange N",
// "SetTitle T".
class RecordingLeaderboard : public qorvax::Object
{
public:
    qorvax::IntPtr nativeHandle;

    void SetScores(qorvax::Array<gc::GcScoreData>* scores);
    void SetLocalScore(gc::GcScoreData score);
    void SetMaxRange(uint32_t range) { Hear("SetMaxRange " + std::to_string(range)); }
    void SetTitle(qorvax::String* title) { Hear("SetTitle " + qorvax::StringToUTF8(title)); }

    QORVAX_CLASS(RecordingLeaderboard, qorvax::Object, "GameCenterTests.dll", "GameCenterTests",
                 "RecordingLeaderboard")
    {
        c.Field("nativeHandle", &RecordingLeaderboard::nativeHandle);
        c.Method("SetScores", &RecordingLeaderboard::SetScores);
        c.Method("SetLocalScore", &RecordingLeaderboard::SetLocalScore);
        c.Method("SetMaxRange", &RecordingLeaderboard::SetMaxRange);
        c.Method("SetTitle", &RecordingLeaderboard::SetTitle);
    }
};

template <class Delegate> Delegate* Listen(const char* method)
{
    return static_cast<Delegate*>(qorvax::DelegateCreate(qorvax::ClassOf<Delegate>(), nullptr,
                                                         qorvax::ClassOf<Listener>()->GetMethod(method)));
}

// The full name of the managed exception the call raises; empty for none.
std::string Raised(const std::function<void()>& call);

// A PNG of the size whose pixel at (x, y), y from the file's top row, is PhotoPixel(seed, x, y).
std::vector<uint8_t> PhotoPng(int width, int height, int seed);
uint32_t PhotoPixel(int seed, int x, int y); // 0xRRGGBBAA

constexpr double kNow = 1700000000;
constexpr int64_t kBigScore = (int64_t(1) << 32) + 5;

class GameCenterTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The older API generation: sign-in by completion handler, players by identifier, leaderboards
    // by category.
    static gamekit::GameCenterService::Options OlderGeneration(gamekit::GameCenterService::Options options);
    // The service's shape; a fixed clock by default. The bridge looks for the framework once per
    // process: a test whose framework (installed, missing classes) differs from the one found
    // first is skipped, and runs in a process of its own as CTest runs every suite.
    virtual gamekit::GameCenterService::Options ServiceOptions();
    // The local player G:1 "Ann" signed in (with a 4 x 3 photo), friends G:2 "Bo" (3 x 2) and G:3
    // "Cy" (2 x 2), G:4 "Di" without a photo; "board.main" ("Main") with G:2 300, G:3 2^32 + 5
    // and G:4 100; achievements "win" (10 points, an image) and "secret" (hidden, no image).
    void Populate();
    // The player loop's delivery, once per frame.
    static void Frames(int count);
    static int Queued();
    // Waits, as a thread of the managed runtime may, until the service's handlers are done.
    void WaitForHandlers();

    std::shared_ptr<gamekit::GameCenterService> service;
};

} // namespace gamecenter_tests
