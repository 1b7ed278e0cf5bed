#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Kits/GameKit/GKError.h"

namespace uikit
{
class UIViewController;
}

// The game service the framework's classes talk to, standing in for the platform's servers: a
// local player, other players and friends, leaderboards with their scores and achievements with
// their descriptions, all in memory. A test builds one and installs it; the player installs one
// kept in a file of the sandbox home (LocalPlayerFile.h). Completion handlers run inline on the
// calling thread or on the service's worker threads; a test may hold them and let them go later.
// Every request is recorded as one line of text. All of it may be called from any thread.
namespace gamekit
{
class GKLocalPlayer;

struct PlayerRecord
{
    std::string playerID;
    std::string alias;
    std::vector<uint8_t> photo; // PNG data; empty for none
};

struct ScoreRecord
{
    std::string playerID;
    int64_t value = 0;
    double date = 0; // seconds since 1970-01-01 00:00:00 UTC
};

struct LeaderboardRecord
{
    std::string identifier;
    std::string title;
    std::vector<ScoreRecord> scores; // one per player: the best reported
};

// An achievement the game defines and the local player's progress on it.
struct AchievementRecord
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    std::vector<uint8_t> image; // PNG data; empty for none
    double percentComplete = 0;
    double lastReportedDate = 0; // seconds since 1970; 0 while never reported (not among the player's)
};

// What the installed framework offers.
struct FrameworkShape
{
    bool installed = true;
    std::set<std::string> missingClasses;
    // The local player's setAuthenticateHandler: beside authenticateWithCompletionHandler:.
    bool authenticateHandler = true;
    // Players as objects: loadFriendPlayersWithCompletionHandler:, a score's player, leaderboards
    // made for players and the player class's loadPlayersForIdentifiers:withCompletionHandler:.
    bool playerObjects = true;
    // Leaderboards named by identifier (else by category), and scores reported as arrays.
    bool leaderboardIdentifiers = true;
};

enum class HandlerThread
{
    kInline,  // on the calling thread, before the request returns
    kWorkers, // on the service's worker threads, in the order the requests finished
};

// How the next sign-in goes. The authentication handler itself always runs on the thread that
// asked (or that closes the sheet), as the platform runs it on the main thread.
enum class SignIn
{
    kAtOnce,        // signed in without asking
    kFails,         // an error, and not signed in
    kSheetSignsIn,  // a sign-in sheet for the application to show; closing it signs in
    kSheetCancelled // the same sheet; closing it cancels
};

// One page of a leaderboard as a load asks for it.
struct ScoreQuery
{
    std::string leaderboard;
    int timeScope = 2;   // 0 today, 1 this week, 2 all time
    int playerScope = 0; // 0 everyone, 1 the local player and friends
    int location = 1;    // first rank, from 1
    int length = 10;
    std::optional<std::vector<std::string>> players; // only these players (the range then is ignored)
};

struct RankedScore
{
    ScoreRecord score;
    int rank = 0;
};

struct ScorePage
{
    std::string title;
    std::vector<RankedScore> scores;
    std::optional<RankedScore> local;
    uint32_t maxRange = 0; // scores in the scopes asked for
};

class GameCenterService : public std::enable_shared_from_this<GameCenterService>
{
public:
    struct Options
    {
        FrameworkShape framework;
        HandlerThread handlers = HandlerThread::kInline;
        int workerThreads = 2;
        // A shown sign-in sheet closes itself on the main run loop's next turn (the player), rather
        // than when FinishSignInSheet is called (tests).
        bool sheetsCloseThemselves = false;
        // The clock of scores and reports; the system's when empty.
        std::function<double()> now;
    };

    explicit GameCenterService(Options options);
    GameCenterService();
    // Runs what is still queued, then stops the workers.
    ~GameCenterService();
    GameCenterService(const GameCenterService&) = delete;
    GameCenterService& operator=(const GameCenterService&) = delete;

    const Options& options() const { return m_Options; }

    // The stored state.
    void SetLocalPlayer(PlayerRecord player);
    PlayerRecord LocalPlayer() const;
    void SetAuthenticated(bool authenticated);
    bool IsAuthenticated() const;
    void SetUnderage(bool underage);
    bool IsUnderage() const;
    // Another player, a friend of the local player or not; replaces one of the same identifier.
    void AddPlayer(PlayerRecord player, bool isFriend);
    std::vector<PlayerRecord> Players() const;
    std::vector<std::string> FriendIDs() const;
    // The local player or another one.
    std::optional<PlayerRecord> FindPlayer(const std::string& playerID) const;
    void AddLeaderboard(LeaderboardRecord board);
    std::vector<LeaderboardRecord> Leaderboards() const;
    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& identifier) const;
    void AddAchievement(AchievementRecord achievement);
    std::vector<AchievementRecord> Achievements() const;
    std::optional<AchievementRecord> FindAchievement(const std::string& identifier) const;
    double Now() const;
    // Told after every change the platform's requests make (reports, resets, sign-ins).
    void SetChangeListener(std::function<void()> listener);

    // Outcomes a test or an event line chooses.
    void SetNextSignIn(SignIn signIn);
    // The next `count` requests of the operation fail with that text. Operations: "authenticate",
    // "loadPhoto", "loadFriends", "loadPlayers", "loadAchievementDescriptions", "loadImage",
    // "loadAchievements", "reportAchievement", "resetAchievements", "reportScore", "loadScores".
    void FailNext(const std::string& operation, const std::string& description, int count = 1);
    // The user closes the sign-in sheet shown now; false when none is shown.
    bool FinishSignInSheet();
    // The sheet shown now, for the application to present; null when none is.
    uikit::UIViewController* SignInSheet() const;

    // Completion handlers: held ones wait until released; WaitForHandlers returns once none is
    // queued or running (a thread attached to a managed runtime waits in a blocking region).
    void HoldHandlers();
    void ReleaseHandlers();
    void WaitForHandlers();

    // Every request, one line each, in the order they were made.
    std::vector<std::string> Calls() const;
    void ClearCalls();

    // What the framework's classes ask of the service.
    std::shared_ptr<GKLocalPlayer> LocalPlayerObject();
    void Record(std::string call);
    GKErrorRef TakeFailure(const std::string& operation);
    void Complete(std::function<void()> handler);
    GKErrorRef NotAuthenticatedError() const;
    // Sign-in: the outcome now, or a sheet whose closing calls `finish` with the outcome. The
    // sheet is presented by the caller when `presentSheet` is false.
    void BeginSignIn(std::function<void(uikit::UIViewController* sheet, const GKError* error)> handler,
                     bool presentSheet);
    GKErrorRef ReportScore(const std::string& leaderboard, int64_t value);
    GKErrorRef QueryScores(const ScoreQuery& query, ScorePage* page) const;
    GKErrorRef ReportAchievement(const std::string& identifier, double percent, bool banner);
    GKErrorRef ResetAchievements();

private:
    void WorkerLoop();
    void Changed();

    Options m_Options;
    mutable std::mutex m_Mutex;
    PlayerRecord m_LocalPlayer;
    bool m_Authenticated = false;
    bool m_Underage = false;
    std::map<std::string, PlayerRecord> m_Players;
    std::set<std::string> m_Friends;
    std::vector<LeaderboardRecord> m_Leaderboards;
    std::vector<AchievementRecord> m_Achievements;
    std::shared_ptr<GKLocalPlayer> m_LocalPlayerObject;
    std::function<void()> m_ChangeListener;
    SignIn m_NextSignIn = SignIn::kAtOnce;
    struct Failure
    {
        std::string description;
        int count;
    };
    std::map<std::string, Failure> m_Failures;
    std::vector<std::string> m_Calls;

    // The sheet being shown and what closing it does.
    std::unique_ptr<uikit::UIViewController> m_Sheet;
    std::function<void()> m_FinishSheet;

    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    std::deque<std::function<void()>> m_Queue;
    std::vector<std::function<void()>> m_Held;
    bool m_Holding = false;
    bool m_Stopping = false;
    int m_Running = 0;
    std::vector<std::thread> m_Workers;
};

// The service the framework's classes reach; null when none is installed (the framework then
// is not there).
void InstallService(std::shared_ptr<GameCenterService> service);
std::shared_ptr<GameCenterService> InstalledService();

// A date as the platform describes one: "2024-05-06 07:08:09 +0000".
std::string DateDescription(double secondsSince1970);
} // namespace gamekit
