#include "Kits/GameKit/GameCenterService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Kits/GameKit/GKPlayer.h"
#include "Kits/GameKit/GKViewControllers.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"

namespace gamekit
{
namespace
{
std::mutex gInstalledMutex;
std::shared_ptr<GameCenterService> gInstalled;

constexpr double kDay = 24 * 60 * 60;

double SystemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Best first; of equal values the earlier report first.
bool Ranks(const ScoreRecord& a, const ScoreRecord& b)
{
    return a.value != b.value ? a.value > b.value : a.date < b.date;
}
} // namespace

GameCenterService::GameCenterService() : GameCenterService(Options{}) {}

GameCenterService::GameCenterService(Options options) : m_Options(std::move(options))
{
    if (m_Options.handlers == HandlerThread::kWorkers)
        for (int i = 0; i < std::max(1, m_Options.workerThreads); ++i)
            m_Workers.emplace_back([this] { WorkerLoop(); });
}

GameCenterService::~GameCenterService()
{
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        for (std::function<void()>& held : m_Held)
            m_Queue.push_back(std::move(held));
        m_Held.clear();
        m_Stopping = true;
    }
    m_QueueChanged.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
    // Inline handlers still held run now, as the workers ran theirs.
    for (std::function<void()>& handler : m_Queue)
        handler();
}

void GameCenterService::SetLocalPlayer(PlayerRecord player)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LocalPlayer = std::move(player);
}

PlayerRecord GameCenterService::LocalPlayer() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LocalPlayer;
}

void GameCenterService::SetAuthenticated(bool authenticated)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Authenticated = authenticated;
}

bool GameCenterService::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

void GameCenterService::SetUnderage(bool underage)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Underage = underage;
}

bool GameCenterService::IsUnderage() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Underage;
}

void GameCenterService::AddPlayer(PlayerRecord player, bool isFriend)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (isFriend)
        m_Friends.insert(player.playerID);
    else
        m_Friends.erase(player.playerID);
    const std::string id = player.playerID;
    m_Players[id] = std::move(player);
}

std::vector<PlayerRecord> GameCenterService::Players() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<PlayerRecord> players;
    for (const auto& [id, player] : m_Players)
        players.push_back(player);
    return players;
}

std::vector<std::string> GameCenterService::FriendIDs() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return {m_Friends.begin(), m_Friends.end()};
}

std::optional<PlayerRecord> GameCenterService::FindPlayer(const std::string& playerID) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (playerID == m_LocalPlayer.playerID) return m_LocalPlayer;
    auto found = m_Players.find(playerID);
    if (found == m_Players.end()) return std::nullopt;
    return found->second;
}

void GameCenterService::AddLeaderboard(LeaderboardRecord board)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (LeaderboardRecord& existing : m_Leaderboards)
        if (existing.identifier == board.identifier)
        {
            existing = std::move(board);
            return;
        }
    m_Leaderboards.push_back(std::move(board));
}

std::vector<LeaderboardRecord> GameCenterService::Leaderboards() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Leaderboards;
}

std::optional<LeaderboardRecord> GameCenterService::FindLeaderboard(const std::string& identifier) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const LeaderboardRecord& board : m_Leaderboards)
        if (board.identifier == identifier) return board;
    return std::nullopt;
}

void GameCenterService::AddAchievement(AchievementRecord achievement)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (AchievementRecord& existing : m_Achievements)
        if (existing.identifier == achievement.identifier)
        {
            existing = std::move(achievement);
            return;
        }
    m_Achievements.push_back(std::move(achievement));
}

std::vector<AchievementRecord> GameCenterService::Achievements() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Achievements;
}

std::optional<AchievementRecord> GameCenterService::FindAchievement(const std::string& identifier) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const AchievementRecord& achievement : m_Achievements)
        if (achievement.identifier == identifier) return achievement;
    return std::nullopt;
}

double GameCenterService::Now() const
{
    return m_Options.now ? m_Options.now() : SystemNow();
}

void GameCenterService::SetChangeListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ChangeListener = std::move(listener);
}

void GameCenterService::Changed()
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        listener = m_ChangeListener;
    }
    if (listener) listener();
}

void GameCenterService::SetNextSignIn(SignIn signIn)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_NextSignIn = signIn;
}

void GameCenterService::FailNext(const std::string& operation, const std::string& description, int count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (count > 0)
        m_Failures[operation] = {description, count};
    else
        m_Failures.erase(operation);
}

GKErrorRef GameCenterService::TakeFailure(const std::string& operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Failures.find(operation);
    if (found == m_Failures.end()) return nullptr;
    GKErrorRef error = MakeError(GKErrorCommunicationsFailure, found->second.description);
    if (--found->second.count == 0) m_Failures.erase(found);
    return error;
}

GKErrorRef GameCenterService::NotAuthenticatedError() const
{
    return MakeError(
        GKErrorNotAuthenticated,
        "The requested operation could not be completed because local player has not been authenticated.");
}

std::shared_ptr<GKLocalPlayer> GameCenterService::LocalPlayerObject()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_LocalPlayerObject == nullptr)
        m_LocalPlayerObject = std::make_shared<GKLocalPlayer>(weak_from_this());
    return m_LocalPlayerObject;
}

void GameCenterService::Record(std::string call)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.push_back(std::move(call));
}

std::vector<std::string> GameCenterService::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
}

void GameCenterService::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.clear();
}

void GameCenterService::BeginSignIn(std::function<void(uikit::UIViewController*, const GKError*)> handler,
                                    bool presentSheet)
{
    SignIn signIn = SignIn::kAtOnce;
    bool already;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        already = m_Authenticated;
        if (!already)
        {
            signIn = m_NextSignIn;
            m_NextSignIn = SignIn::kAtOnce;
        }
    }
    if (already)
    {
        Record("sign-in: already signed in");
        handler(nullptr, nullptr);
        return;
    }
    if (TakeFailure("authenticate") != nullptr) signIn = SignIn::kFails;
    if (signIn == SignIn::kAtOnce || signIn == SignIn::kFails)
    {
        const bool signedIn = signIn == SignIn::kAtOnce;
        if (signedIn)
        {
            SetAuthenticated(true);
            Record("sign-in: signed in");
            Changed();
        }
        else if (!signedIn)
            Record("sign-in: failed");
        GKErrorRef error =
            signedIn ? nullptr : MakeError(GKErrorCommunicationsFailure, "The sign-in failed.");
        handler(nullptr, error.get());
        return;
    }

    auto sheet = std::make_unique<GKSignInViewController>();
    uikit::UIViewController* shown = sheet.get();
    const bool signsIn = signIn == SignIn::kSheetSignsIn;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Sheet != nullptr)
        {
            m_Calls.push_back("sign-in: a sheet is shown already");
            return;
        }
        m_Sheet = std::move(sheet);
        m_FinishSheet = [this, handler, signsIn]
        {
            if (signsIn)
            {
                SetAuthenticated(true);
                Record("sign-in: signed in");
                Changed();
                handler(nullptr, nullptr);
                return;
            }
            Record("sign-in: cancelled");
            GKErrorRef error = MakeError(GKErrorCancelled, "The requested operation has been cancelled.");
            handler(nullptr, error.get());
        };
    }
    if (presentSheet)
    {
        uikit::UIWindow* window = uikit::UIApplication::sharedApplication().keyWindow();
        if (uikit::UIViewController* root = window != nullptr ? window->rootViewController() : nullptr)
            root->presentViewController(shown, true);
    }
    if (m_Options.sheetsCloseThemselves)
        uikit::PerformAfterDelay(0,
                                 [weak = weak_from_this()]
                                 {
                                     if (std::shared_ptr<GameCenterService> service = weak.lock())
                                         service->FinishSignInSheet();
                                 });
    if (!presentSheet) handler(shown, nullptr);
}

bool GameCenterService::FinishSignInSheet()
{
    std::unique_ptr<uikit::UIViewController> sheet;
    std::function<void()> finish;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Sheet == nullptr) return false;
        sheet = std::move(m_Sheet);
        finish = std::move(m_FinishSheet);
    }
    if (sheet->presentingViewController() != nullptr) sheet->dismissViewControllerAnimated(true);
    finish();
    return true;
}

uikit::UIViewController* GameCenterService::SignInSheet() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sheet.get();
}

GKErrorRef GameCenterService::ReportScore(const std::string& leaderboard, int64_t value)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Authenticated) return NotAuthenticatedError();
        auto board = std::find_if(m_Leaderboards.begin(), m_Leaderboards.end(),
                                  [&](const LeaderboardRecord& b) { return b.identifier == leaderboard; });
        if (board == m_Leaderboards.end())
            return MakeError(GKErrorInvalidParameter, "The leaderboard " + leaderboard + " does not exist.");
        auto mine = std::find_if(board->scores.begin(), board->scores.end(),
                                 [&](const ScoreRecord& s) { return s.playerID == m_LocalPlayer.playerID; });
        const double now = Now();
        if (mine == board->scores.end())
            board->scores.push_back({m_LocalPlayer.playerID, value, now});
        else if (value > mine->value)
            *mine = {m_LocalPlayer.playerID, value, now};
    }
    Changed();
    return nullptr;
}

GKErrorRef GameCenterService::QueryScores(const ScoreQuery& query, ScorePage* page) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Authenticated) return NotAuthenticatedError();
    auto board = std::find_if(m_Leaderboards.begin(), m_Leaderboards.end(),
                              [&](const LeaderboardRecord& b) { return b.identifier == query.leaderboard; });
    if (board == m_Leaderboards.end())
        return MakeError(GKErrorInvalidParameter,
                         "The leaderboard " + query.leaderboard + " does not exist.");
    if (query.timeScope < 0 || query.timeScope > 2 || query.playerScope < 0 || query.playerScope > 1)
        return MakeError(GKErrorInvalidParameter, "The scope is not one of the framework's.");
    if (!query.players && (query.location < 1 || query.length < 1 || query.length > 100))
        return MakeError(GKErrorInvalidParameter, "The range is not valid.");
    const double now = Now();
    const double since = query.timeScope == 0   ? now - kDay
                         : query.timeScope == 1 ? now - 7 * kDay
                                                : -INFINITY;
    std::vector<ScoreRecord> inScope;
    for (const ScoreRecord& score : board->scores)
    {
        if (score.date < since) continue;
        const bool localOrFriend =
            score.playerID == m_LocalPlayer.playerID || m_Friends.count(score.playerID) != 0;
        if (query.playerScope == 1 && !localOrFriend) continue;
        if (query.players &&
            std::find(query.players->begin(), query.players->end(), score.playerID) == query.players->end())
            continue;
        inScope.push_back(score);
    }
    std::stable_sort(inScope.begin(), inScope.end(), Ranks);
    page->title = board->title;
    page->maxRange = uint32_t(inScope.size());
    page->scores.clear();
    page->local.reset();
    for (size_t i = 0; i < inScope.size(); ++i)
    {
        const RankedScore ranked{inScope[i], int(i + 1)};
        if (inScope[i].playerID == m_LocalPlayer.playerID) page->local = ranked;
        if (query.players || (ranked.rank >= query.location && ranked.rank < query.location + query.length))
            page->scores.push_back(ranked);
    }
    return nullptr;
}

GKErrorRef GameCenterService::ReportAchievement(const std::string& identifier, double percent, bool)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Authenticated) return NotAuthenticatedError();
        auto found = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                                  [&](const AchievementRecord& a) { return a.identifier == identifier; });
        if (found == m_Achievements.end())
            return MakeError(GKErrorInvalidParameter, "The achievement " + identifier + " does not exist.");
        if (!(percent >= 0 && percent <= 100))
            return MakeError(GKErrorInvalidParameter, "The percentage is outside 0 to 100.");
        found->percentComplete = std::max(found->percentComplete, percent);
        found->lastReportedDate = Now();
    }
    Changed();
    return nullptr;
}

GKErrorRef GameCenterService::ResetAchievements()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Authenticated) return NotAuthenticatedError();
        for (AchievementRecord& achievement : m_Achievements)
        {
            achievement.percentComplete = 0;
            achievement.lastReportedDate = 0;
        }
    }
    Changed();
    return nullptr;
}

void GameCenterService::Complete(std::function<void()> handler)
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    if (m_Holding)
    {
        m_Held.push_back(std::move(handler));
        return;
    }
    if (m_Options.handlers == HandlerThread::kInline)
    {
        lock.unlock();
        handler();
        return;
    }
    m_Queue.push_back(std::move(handler));
    lock.unlock();
    // All: a waiter for the quiet queue shares the condition with the workers.
    m_QueueChanged.notify_all();
}

void GameCenterService::HoldHandlers()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_Holding = true;
}

void GameCenterService::ReleaseHandlers()
{
    std::vector<std::function<void()>> held;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Holding = false;
        held.swap(m_Held);
    }
    for (std::function<void()>& handler : held)
        Complete(std::move(handler));
}

void GameCenterService::WaitForHandlers()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    m_QueueChanged.wait(lock, [this] { return m_Queue.empty() && m_Running == 0; });
}

void GameCenterService::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    for (;;)
    {
        m_QueueChanged.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        if (m_Queue.empty()) return;
        std::function<void()> handler = std::move(m_Queue.front());
        m_Queue.pop_front();
        ++m_Running;
        lock.unlock();
        handler();
        lock.lock();
        --m_Running;
        m_QueueChanged.notify_all();
    }
}

void InstallService(std::shared_ptr<GameCenterService> service)
{
    std::shared_ptr<GameCenterService> previous;
    {
        std::lock_guard<std::mutex> lock(gInstalledMutex);
        previous = std::move(gInstalled);
        gInstalled = std::move(service);
    }
    // The previous one goes outside the lock: its workers may still reach for the installed one.
}

std::shared_ptr<GameCenterService> InstalledService()
{
    std::lock_guard<std::mutex> lock(gInstalledMutex);
    return gInstalled;
}

std::string DateDescription(double secondsSince1970)
{
    const std::time_t seconds = std::time_t(std::floor(secondsSince1970));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}
} // namespace gamekit
