// The framework's classes over a service a test sets up: what is installed, how sign-in goes in
// both APIs, what the service answers for players, achievements and leaderboards, where handlers
// run, and what it records.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Kits/GameKit/GKAchievement.h"
#include "Kits/GameKit/GKFramework.h"
#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/GameKit/GKPlayer.h"
#include "Kits/GameKit/GKViewControllers.h"
#include "Kits/GameKit/GameCenterService.h"

namespace
{
using namespace gamekit;

constexpr double kNow = 1700000000;
constexpr double kDaySeconds = 86400;

// The signature and header chunk of a PNG of that size: all the service reads of a photo.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t word : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(word >> shift));
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    return bytes;
}

GameCenterService::Options FixedClock(GameCenterService::Options options = {})
{
    options.now = [] { return kNow; };
    return options;
}

class GameKitService : public testing::Test
{
protected:
    void Install(GameCenterService::Options options = {})
    {
        service = std::make_shared<GameCenterService>(FixedClock(options));
        service->SetLocalPlayer({"G:1", "Ann", PngHeader(3, 2)});
        service->AddPlayer({"G:2", "Bo", {}}, true);
        service->AddPlayer({"G:3", "Cy", {1, 2, 3}}, false);
        service->AddLeaderboard({"board.main",
                                 "Main",
                                 {{"G:2", 300, kNow - 2 * kDaySeconds},
                                  {"G:3", 500, kNow - 10 * kDaySeconds},
                                  {"G:4", 100, kNow - 60}}});
        AchievementRecord win{"win", "Win", "Won", "Not yet", false, 10, PngHeader(4, 4), 0, 0};
        service->AddAchievement(win);
        service->AddAchievement({"secret", "Secret", "", "", true, 5, {}, 40, kNow - 5});
        InstallService(service);
    }
    void TearDown() override
    {
        InstallService(nullptr);
        UnloadFrameworkBundle();
    }
    std::shared_ptr<GameCenterService> service;
};

TEST_F(GameKitService, TheBundleLoadsOnlyFromItsPathWhereTheServiceInstalledIt)
{
    EXPECT_FALSE(LoadFrameworkBundle(kFrameworkPath)) << "no service";
    GameCenterService::Options options;
    options.framework.missingClasses = {"GKGameCenterViewController"};
    Install(options);
    EXPECT_EQ(NSClassFromString("GKLocalPlayer"), nullptr) << "nothing before the bundle loads";
    EXPECT_FALSE(LoadFrameworkBundle("/System/Library/Frameworks/Other.framework"));
    ASSERT_TRUE(LoadFrameworkBundle(kFrameworkPath));
    for (const char* name :
         {"GKLeaderboardViewController", "GKScore", "GKAchievement", "GKAchievementDescription",
          "GKLeaderboard", "GKPlayer", "GKAchievementViewController", "GKLocalPlayer"})
        EXPECT_NE(NSClassFromString(name), nullptr) << name;
    EXPECT_EQ(NSClassFromString("GKGameCenterViewController"), nullptr);
    EXPECT_EQ(NSClassFromString("GKMatch"), nullptr);

    UnloadFrameworkBundle();
    options.framework.installed = false;
    Install(options);
    EXPECT_FALSE(LoadFrameworkBundle(kFrameworkPath));
}

// What each API answers for each sign-in: (view controller given, error) per handler call.
TEST_F(GameKitService, SignInGoesAsTheServiceSaysInBothApis)
{
    struct Case
    {
        SignIn signIn;
        bool authenticatedBefore;
        bool sheet;
        std::vector<std::string> handlerCalls;    // new API
        std::vector<std::string> completionCalls; // older API
        bool authenticatedAfter;
    };
    const Case cases[] = {
        {SignIn::kAtOnce, false, false, {"no view, no error"}, {"no error"}, true},
        {SignIn::kFails, false, false, {"no view, error 3"}, {"error 3"}, false},
        {SignIn::kSheetSignsIn, false, true, {"view, no error", "no view, no error"}, {"no error"}, true},
        {SignIn::kSheetCancelled, false, true, {"view, no error", "no view, error 2"}, {"error 2"}, false},
        {SignIn::kFails, true, false, {"no view, no error"}, {"no error"}, true},
    };
    Install();
    for (const Case& c : cases)
        for (bool newApi : {true, false})
        {
            service->SetAuthenticated(c.authenticatedBefore);
            service->SetNextSignIn(c.signIn);
            std::vector<std::string> calls;
            auto describe = [](const GKError* error)
            { return error ? "error " + std::to_string(error->code()) : std::string("no error"); };
            std::shared_ptr<GKLocalPlayer> local = GKLocalPlayer::localPlayer();
            if (newApi)
                local->setAuthenticateHandler(
                    [&](uikit::UIViewController* view, const GKError* error)
                    { calls.push_back(std::string(view ? "view, " : "no view, ") + describe(error)); });
            else
                local->authenticateWithCompletionHandler([&](const GKError* error)
                                                         { calls.push_back(describe(error)); });
            EXPECT_EQ(service->SignInSheet() != nullptr, c.sheet) << int(c.signIn) << newApi;
            if (c.sheet)
            {
                EXPECT_EQ(calls.size(), newApi ? 1u : 0u) << "the end waits for the sheet";
                EXPECT_TRUE(service->FinishSignInSheet());
            }
            EXPECT_FALSE(service->FinishSignInSheet());
            EXPECT_EQ(calls, newApi ? c.handlerCalls : c.completionCalls) << int(c.signIn) << newApi;
            EXPECT_EQ(local->isAuthenticated(), c.authenticatedAfter) << int(c.signIn) << newApi;
        }
    // The last case's outcome waits for a sign-in that needs one; the sign-in after it goes at once.
    service->SetAuthenticated(false);
    GKLocalPlayer::localPlayer()->authenticateWithCompletionHandler(nullptr);
    EXPECT_FALSE(service->IsAuthenticated());
    GKLocalPlayer::localPlayer()->authenticateWithCompletionHandler(nullptr);
    EXPECT_TRUE(service->IsAuthenticated());
}

TEST_F(GameKitService, RequestsOfTheLocalPlayerNeedItSignedIn)
{
    Install();
    std::shared_ptr<GKLocalPlayer> local = GKLocalPlayer::localPlayer();
    int notAuthenticated = 0;
    auto count = [&](const GKError* error)
    { notAuthenticated += error != nullptr && error->code() == GKErrorNotAuthenticated; };
    local->loadFriendPlayersWithCompletionHandler(
        [&](const std::vector<GKPlayerRef>* players, const GKError* e)
        {
            EXPECT_EQ(players, nullptr);
            count(e);
        });
    local->loadFriendsWithCompletionHandler([&](const std::vector<std::string>*, const GKError* e)
                                            { count(e); });
    GKAchievement::loadAchievementsWithCompletionHandler(
        [&](const std::vector<GKAchievementRef>*, const GKError* e) { count(e); });
    GKAchievement::resetAchievementsWithCompletionHandler(count);
    GKAchievement("win").reportAchievementWithCompletionHandler(count);
    GKScoreRef score = GKScore::alloc();
    score->initWithLeaderboardIdentifier("board.main");
    score->reportScoreWithCompletionHandler(count);
    std::shared_ptr<GKLeaderboard> board = GKLeaderboard::alloc();
    board->setIdentifier("board.main");
    board->loadScoresWithCompletionHandler([&](const std::vector<GKScoreRef>*, const GKError* e)
                                           { count(e); });
    EXPECT_EQ(notAuthenticated, 7);
    EXPECT_EQ(service->FindLeaderboard("board.main")->scores.size(), 3u);
}

TEST_F(GameKitService, PlayersFriendsAndPhotos)
{
    Install();
    service->SetAuthenticated(true);
    std::vector<std::string> seen;
    auto players = [&](const std::vector<GKPlayerRef>* found, const GKError* error)
    {
        if (error != nullptr) seen.push_back("error");
        if (found != nullptr)
            for (const GKPlayerRef& p : *found)
                seen.push_back(p->playerID() + " " + p->alias() + (p->isFriend() ? " friend" : ""));
    };
    GKLocalPlayer::localPlayer()->loadFriendPlayersWithCompletionHandler(players);
    GKPlayer::loadPlayersForIdentifiers({"G:3", "G:9", "G:1"}, players);
    GKPlayer::loadPlayersForIdentifiers({"G:9"}, players);
    GKLocalPlayer::localPlayer()->loadFriendsWithCompletionHandler(
        [&](const std::vector<std::string>* ids, const GKError*)
        {
            ASSERT_NE(ids, nullptr);
            seen.insert(seen.end(), ids->begin(), ids->end());
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"G:2 Bo friend", "G:3 Cy", "G:1 Ann", "error", "G:2"}));

    // A PNG photo with its size, a player without one, and one whose photo is not an image.
    struct PhotoCase
    {
        std::string player;
        bool photo;
        bool error;
        double width, height;
    };
    for (const PhotoCase& c : {PhotoCase{"G:1", true, false, 3, 2}, PhotoCase{"G:2", false, false, 0, 0},
                               PhotoCase{"G:3", false, true, 0, 0}})
    {
        GKPlayer player(service, *service->FindPlayer(c.player), false);
        player.loadPhotoForSize(0,
                                [&](std::shared_ptr<uikit::UIImage> image, const GKError* error)
                                {
                                    EXPECT_EQ(image != nullptr, c.photo) << c.player;
                                    EXPECT_EQ(error != nullptr, c.error) << c.player;
                                    if (image == nullptr) return;
                                    EXPECT_EQ(image->size.width, c.width);
                                    EXPECT_EQ(image->size.height, c.height);
                                    EXPECT_EQ(uikit::UIImagePNGRepresentation(image.get()),
                                              service->FindPlayer(c.player)->photo);
                                });
    }
}

// The service's rule: a described achievement at 0..100 is taken and keeps its highest
// percentage; loads list the reported ones; a reset forgets them all.
TEST_F(GameKitService, AchievementsFollowTheServicesRule)
{
    Install();
    service->SetAuthenticated(true);
    struct Report
    {
        const char* identifier;
        double percent;
        bool taken;
        double kept;
    };
    for (const Report& r :
         {Report{"win", 50, true, 50}, Report{"win", 30, true, 50}, Report{"win", 101, false, 50},
          Report{"win", -1, false, 50}, Report{"lost", 10, false, 0}, Report{"win", 100, true, 100}})
    {
        GKAchievement achievement(r.identifier);
        achievement.percentComplete = r.percent;
        bool answered = false;
        achievement.reportAchievementWithCompletionHandler(
            [&](const GKError* error)
            {
                answered = true;
                EXPECT_EQ(error == nullptr, r.taken) << r.identifier << " " << r.percent;
            });
        EXPECT_TRUE(answered);
        if (auto stored = service->FindAchievement(r.identifier))
        {
            EXPECT_EQ(stored->percentComplete, r.kept);
        }
    }
    std::vector<std::string> loaded;
    auto load = [&]
    {
        loaded.clear();
        GKAchievement::loadAchievementsWithCompletionHandler(
            [&](const std::vector<GKAchievementRef>* list, const GKError*)
            {
                for (const GKAchievementRef& a : *list)
                    loaded.push_back(a->identifier + " " + std::to_string(int(a->percentComplete)) +
                                     (a->completed() ? " done" : "") + (a->hidden ? " hidden" : ""));
            });
    };
    load();
    EXPECT_EQ(loaded, (std::vector<std::string>{"win 100 done", "secret 40 hidden"}));
    GKAchievement::resetAchievementsWithCompletionHandler(nullptr);
    load();
    EXPECT_TRUE(loaded.empty());

    std::vector<std::string> described;
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [&](const std::vector<GKAchievementDescriptionRef>* list, const GKError*)
        {
            for (const GKAchievementDescriptionRef& d : *list)
                d->loadImageWithCompletionHandler(
                    [&, d](std::shared_ptr<uikit::UIImage> image, const GKError* error)
                    {
                        described.push_back(d->identifier + " " + std::to_string(d->maximumPoints) +
                                            (image ? " image" : "") + (error ? " no image" : ""));
                    });
        });
    EXPECT_EQ(described, (std::vector<std::string>{"win 10 image", "secret 5 no image"}));
}

// Pages of the main board (G:3 500 ten days ago, G:2 300 two days ago, G:4 100 a minute ago; the
// local player G:1 reports 400 now), as each scope and range picks them.
TEST_F(GameKitService, LeaderboardPagesFollowTheirScopesAndRange)
{
    Install();
    service->SetAuthenticated(true);
    GKScoreRef report = GKScore::alloc();
    report->initWithCategory("board.main");
    report->value = 400;
    report->reportScoreWithCompletionHandler(nullptr);
    report->value = 200; // lower: the best stays
    GKScore::reportScores({report}, nullptr);
    struct Page
    {
        int timeScope, playerScope, location, length;
        std::vector<std::string> players;
        bool forPlayers;
        std::string scores; // "player value rank" each
        std::string local;
        uint32_t maxRange;
    };
    const Page pages[] = {
        {2, 0, 1, 10, {}, false, "G:3 500 1|G:1 400 2|G:2 300 3|G:4 100 4|", "G:1 400 2", 4},
        {2, 0, 2, 2, {}, false, "G:1 400 2|G:2 300 3|", "G:1 400 2", 4},
        {1, 0, 1, 10, {}, false, "G:1 400 1|G:2 300 2|G:4 100 3|", "G:1 400 1", 3},
        {0, 0, 1, 10, {}, false, "G:1 400 1|G:4 100 2|", "G:1 400 1", 2},
        {2, 1, 1, 10, {}, false, "G:1 400 1|G:2 300 2|", "G:1 400 1", 2},
        {2, 0, 50, 10, {"G:4", "G:3"}, true, "G:3 500 1|G:4 100 2|", "", 2},
    };
    for (const Page& p : pages)
    {
        std::shared_ptr<GKLeaderboard> board = GKLeaderboard::alloc();
        if (p.forPlayers) board->initWithPlayerIDs(p.players);
        board->setIdentifier("board.main");
        board->setTimeScope(p.timeScope);
        board->setPlayerScope(p.playerScope);
        board->setRange({uint64_t(p.location), uint64_t(p.length)});
        std::string scores;
        board->loadScoresWithCompletionHandler(
            [&](const std::vector<GKScoreRef>* list, const GKError* error)
            {
                ASSERT_EQ(error, nullptr);
                for (const GKScoreRef& s : *list)
                {
                    scores += s->player()->playerID() + " " + std::to_string(s->value) + " " +
                              std::to_string(s->rank) + "|";
                    EXPECT_EQ(s->formattedValue, std::to_string(s->value));
                    EXPECT_EQ(s->leaderboardIdentifier(), "board.main");
                }
            });
        EXPECT_EQ(scores, p.scores) << p.timeScope << " " << p.playerScope << " " << p.location;
        GKScoreRef local = board->localPlayerScore();
        EXPECT_EQ(local ? local->playerID + " " + std::to_string(local->value) + " " +
                              std::to_string(local->rank)
                        : "",
                  p.local);
        EXPECT_EQ(board->maxRange(), p.maxRange);
        EXPECT_EQ(board->title(), "Main");
    }
    // Refused pages.
    for (auto configure :
         std::vector<std::function<void(GKLeaderboard&)>>{
             [](GKLeaderboard& b) { b.setIdentifier("board.none"); },
             [](GKLeaderboard& b) {
                 b.setIdentifier("board.main"), b.setRange({0, 10});
             },
             [](GKLeaderboard& b) { b.setIdentifier("board.main"), b.setTimeScope(3); }})
    {
        std::shared_ptr<GKLeaderboard> board = GKLeaderboard::alloc();
        configure(*board);
        bool failed = false;
        board->loadScoresWithCompletionHandler([&](const std::vector<GKScoreRef>* list, const GKError* error)
                                               { failed = list == nullptr && error != nullptr; });
        EXPECT_TRUE(failed);
    }
}

TEST_F(GameKitService, SelectorsFollowTheApiGeneration)
{
    for (bool newer : {true, false})
    {
        GameCenterService::Options options;
        options.framework.authenticateHandler = options.framework.playerObjects =
            options.framework.leaderboardIdentifiers = newer;
        Install(options);
        ASSERT_TRUE(LoadFrameworkBundle(kFrameworkPath));
        EXPECT_EQ(GKLocalPlayer::localPlayer()->respondsToSelector("setAuthenticateHandler:"), newer);
        EXPECT_EQ(GKLocalPlayer::localPlayer()->respondsToSelector("loadFriendPlayersWithCompletionHandler:"),
                  newer);
        EXPECT_TRUE(GKLocalPlayer::localPlayer()->respondsToSelector("authenticateWithCompletionHandler:"));
        EXPECT_EQ(GKScore::alloc()->respondsToSelector("initWithLeaderboardIdentifier:"), newer);
        EXPECT_EQ(GKScore::alloc()->respondsToSelector("player"), newer);
        EXPECT_EQ(GKLeaderboard::alloc()->respondsToSelector("identifier"), newer);
        EXPECT_EQ(NSClassFromString("GKScore")->respondsToSelector("reportScores:withCompletionHandler:"),
                  newer);
        EXPECT_EQ(NSClassFromString("GKPlayer")
                      ->respondsToSelector("loadPlayersForIdentifiers:withCompletionHandler:"),
                  newer);
        UnloadFrameworkBundle();
    }
}

TEST_F(GameKitService, HandlersRunOnWorkersOrWhenReleasedAndEveryRequestIsRecorded)
{
    GameCenterService::Options options;
    options.handlers = HandlerThread::kWorkers;
    Install(options);
    service->SetAuthenticated(true);
    std::atomic<int> onOtherThreads{0};
    const std::thread::id main = std::this_thread::get_id();
    std::shared_ptr<GKLeaderboard> board = GKLeaderboard::alloc();
    board->setIdentifier("board.main");
    service->HoldHandlers();
    board->loadScoresWithCompletionHandler([&](const std::vector<GKScoreRef>*, const GKError*)
                                           { onOtherThreads += std::this_thread::get_id() != main; });
    EXPECT_TRUE(board->isLoading()) << "held";
    service->FailNext("loadPhoto", "offline");
    GKLocalPlayer::localPlayer()->loadPhotoForSize(
        1, [&](std::shared_ptr<uikit::UIImage> photo, const GKError* error)
        { onOtherThreads += std::this_thread::get_id() != main && photo == nullptr && error != nullptr; });
    EXPECT_EQ(onOtherThreads, 0);
    service->ReleaseHandlers();
    service->WaitForHandlers();
    EXPECT_EQ(onOtherThreads, 2);
    EXPECT_FALSE(board->isLoading());
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"loadScores board.main time 1 players 0 range 1+25",
                                                          "loadPhoto G:1 size 1"}));
}

class RecordingDelegate : public GKGameCenterControllerDelegate
{
public:
    void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) override
    {
        finished = controller;
        controller->dismissViewControllerAnimated(true);
    }
    GKGameCenterViewController* finished = nullptr;
};

TEST_F(GameKitService, ScreensAreRecordedWhenPresentedAndDismissed)
{
    Install();
    uikit::UIViewController root;
    GKGameCenterViewController screen;
    RecordingDelegate delegate;
    screen.gameCenterDelegate = &delegate;
    screen.viewState = GKGameCenterViewControllerStateAchievements;
    root.presentViewController(&screen, true);
    screen.Done();
    EXPECT_EQ(delegate.finished, &screen);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"present GKGameCenterViewController state 1",
                                                          "dismiss GKGameCenterViewController"}));
}
} // namespace
