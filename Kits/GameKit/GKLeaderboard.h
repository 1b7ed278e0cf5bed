#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kits/GameKit/GKError.h"
#include "Kits/GameKit/GKPlayer.h"
#include "Kits/GameKit/GameCenterService.h"

// Scores and leaderboards. A score is plain data; a leaderboard keeps what its last load brought
// under a lock of its own, so its state may be read while a load runs elsewhere.
namespace gamekit
{
class GKScore;
using GKScoreRef = std::shared_ptr<GKScore>;
using ScoresHandler = std::function<void(const std::vector<GKScoreRef>* scores, const GKError* error)>;

class GKScore
{
public:
    explicit GKScore(std::weak_ptr<GameCenterService> service);
    // A score of the installed service, to be initialised; null without a service.
    static GKScoreRef alloc();
    // The two initialisers of the two API generations; both name the leaderboard.
    void initWithLeaderboardIdentifier(const std::string& identifier) { m_Leaderboard = identifier; }
    void initWithCategory(const std::string& category) { m_Leaderboard = category; }

    const std::string& leaderboardIdentifier() const { return m_Leaderboard; }
    const std::string& category() const { return m_Leaderboard; }
    bool respondsToSelector(const std::string& selector) const;

    int64_t value = 0;
    std::string formattedValue;
    double date = 0; // seconds since 1970
    int rank = 0;
    std::string playerID;
    // The player of a loaded score (null for one made here).
    GKPlayerRef player() const { return m_Player; }

    void reportScoreWithCompletionHandler(std::function<void(const GKError* error)> handler);
    static void reportScores(const std::vector<GKScoreRef>& scores,
                             std::function<void(const GKError* error)> handler);

    // A loaded score.
    static GKScoreRef FromRanked(std::weak_ptr<GameCenterService> service, const std::string& leaderboard,
                                 const RankedScore& ranked);

private:
    std::weak_ptr<GameCenterService> m_Service;
    std::string m_Leaderboard;
    GKPlayerRef m_Player;
};

struct NSRange
{
    uint64_t location = 1;
    uint64_t length = 25;
};

class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    explicit GKLeaderboard(std::weak_ptr<GameCenterService> service);
    // A leaderboard of the installed service, to be initialised; null without a service. Plain
    // `init` leaves it for every player; the others limit it to those players.
    static std::shared_ptr<GKLeaderboard> alloc();
    void init() {}
    void initWithPlayerIDs(const std::vector<std::string>& playerIDs);
    void initWithPlayers(const std::vector<GKPlayerRef>& players);

    bool respondsToSelector(const std::string& selector) const;
    void setIdentifier(const std::string& identifier);
    void setCategory(const std::string& category);
    std::string identifier() const;
    void setTimeScope(int scope);
    void setPlayerScope(int scope);
    void setRange(NSRange range);

    bool isLoading() const { return m_Loading.load(std::memory_order_acquire); }
    // What the last load brought.
    std::string title() const;
    GKScoreRef localPlayerScore() const;
    uint32_t maxRange() const;
    std::vector<GKScoreRef> scores() const;

    // Loads the page the settings name; the leaderboard is loading until just before the handler.
    // The request keeps the leaderboard until then.
    void loadScoresWithCompletionHandler(ScoresHandler handler);

private:
    std::weak_ptr<GameCenterService> m_Service;
    mutable std::mutex m_Mutex;
    ScoreQuery m_Query;
    std::string m_Title;
    GKScoreRef m_LocalScore;
    uint32_t m_MaxRange = 0;
    std::vector<GKScoreRef> m_Scores;
    std::atomic<bool> m_Loading{false};
};
} // namespace gamekit
