#include "Kits/GameKit/GKLeaderboard.h"

#include <algorithm>

namespace gamekit
{
namespace
{
std::string Page(const ScoreQuery& query)
{
    std::string text = query.leaderboard + " time " + std::to_string(query.timeScope) + " players " +
                       std::to_string(query.playerScope);
    if (!query.players)
        return text + " range " + std::to_string(query.location) + "+" + std::to_string(query.length);
    text += " for ";
    for (size_t i = 0; i < query.players->size(); ++i)
        text += (i == 0 ? "" : ",") + (*query.players)[i];
    return text;
}

void ReportAll(const std::shared_ptr<GameCenterService>& service, const std::vector<GKScoreRef>& scores,
               std::function<void(const GKError*)> handler)
{
    GKErrorRef error = service->TakeFailure("reportScore");
    for (const GKScoreRef& score : scores)
        if (error == nullptr && score != nullptr)
            error = service->ReportScore(score->leaderboardIdentifier(), score->value);
    service->Complete(
        [handler = std::move(handler), error]
        {
            if (handler) handler(error.get());
        });
}
} // namespace

GKScore::GKScore(std::weak_ptr<GameCenterService> service) : m_Service(std::move(service)) {}

GKScoreRef GKScore::alloc()
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    return service != nullptr ? std::make_shared<GKScore>(service) : nullptr;
}

bool GKScore::respondsToSelector(const std::string& selector) const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return false;
    const FrameworkShape& shape = service->options().framework;
    if (selector == "initWithLeaderboardIdentifier:" || selector == "leaderboardIdentifier")
        return shape.leaderboardIdentifiers;
    if (selector == "player") return shape.playerObjects;
    return selector == "initWithCategory:" || selector == "category" || selector == "playerID" ||
           selector == "reportScoreWithCompletionHandler:";
}

void GKScore::reportScoreWithCompletionHandler(std::function<void(const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    service->Record("reportScore " + m_Leaderboard + " " + std::to_string(value));
    ReportAll(service, {std::make_shared<GKScore>(*this)}, std::move(handler));
}

void GKScore::reportScores(const std::vector<GKScoreRef>& scores, std::function<void(const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    std::string call = "reportScores";
    for (size_t i = 0; i < scores.size(); ++i)
        if (scores[i] != nullptr)
            call += (i == 0 ? " " : ", ") + scores[i]->leaderboardIdentifier() + " " +
                    std::to_string(scores[i]->value);
    service->Record(call);
    ReportAll(service, scores, std::move(handler));
}

GKScoreRef GKScore::FromRanked(std::weak_ptr<GameCenterService> service, const std::string& leaderboard,
                               const RankedScore& ranked)
{
    auto score = std::make_shared<GKScore>(service);
    score->m_Leaderboard = leaderboard;
    score->value = ranked.score.value;
    score->formattedValue = std::to_string(ranked.score.value);
    score->date = ranked.score.date;
    score->rank = ranked.rank;
    score->playerID = ranked.score.playerID;
    if (const std::shared_ptr<GameCenterService> owner = service.lock())
    {
        PlayerRecord record =
            owner->FindPlayer(ranked.score.playerID).value_or(PlayerRecord{ranked.score.playerID, {}, {}});
        const std::vector<std::string> friends = owner->FriendIDs();
        const bool isFriend = std::find(friends.begin(), friends.end(), record.playerID) != friends.end();
        score->m_Player = std::make_shared<GKPlayer>(service, std::move(record), isFriend);
    }
    return score;
}

GKLeaderboard::GKLeaderboard(std::weak_ptr<GameCenterService> service) : m_Service(std::move(service))
{
    // The framework's defaults: this week's scores of everyone, ranks 1 to 25.
    m_Query.timeScope = 1;
    m_Query.playerScope = 0;
    m_Query.location = 1;
    m_Query.length = 25;
}

std::shared_ptr<GKLeaderboard> GKLeaderboard::alloc()
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    return service != nullptr ? std::make_shared<GKLeaderboard>(service) : nullptr;
}

void GKLeaderboard::initWithPlayerIDs(const std::vector<std::string>& playerIDs)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Query.players = playerIDs;
}

void GKLeaderboard::initWithPlayers(const std::vector<GKPlayerRef>& players)
{
    std::vector<std::string> ids;
    for (const GKPlayerRef& player : players)
        if (player != nullptr) ids.push_back(player->playerID());
    initWithPlayerIDs(ids);
}

bool GKLeaderboard::respondsToSelector(const std::string& selector) const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return false;
    const FrameworkShape& shape = service->options().framework;
    if (selector == "identifier" || selector == "setIdentifier:") return shape.leaderboardIdentifiers;
    if (selector == "initWithPlayers:") return shape.playerObjects;
    return selector == "category" || selector == "setCategory:" || selector == "initWithPlayerIDs:" ||
           selector == "loadScoresWithCompletionHandler:";
}

void GKLeaderboard::setIdentifier(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Query.leaderboard = identifier;
}

void GKLeaderboard::setCategory(const std::string& category)
{
    setIdentifier(category);
}

std::string GKLeaderboard::identifier() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Query.leaderboard;
}

void GKLeaderboard::setTimeScope(int scope)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Query.timeScope = scope;
}

void GKLeaderboard::setPlayerScope(int scope)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Query.playerScope = scope;
}

void GKLeaderboard::setRange(NSRange range)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Out-of-range values stay out of range: the service refuses them.
    m_Query.location = range.location > 0x7FFFFFFF ? -1 : int(range.location);
    m_Query.length = range.length > 0x7FFFFFFF ? -1 : int(range.length);
}

std::string GKLeaderboard::title() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Title;
}

GKScoreRef GKLeaderboard::localPlayerScore() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LocalScore;
}

uint32_t GKLeaderboard::maxRange() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxRange;
}

std::vector<GKScoreRef> GKLeaderboard::scores() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Scores;
}

void GKLeaderboard::loadScoresWithCompletionHandler(ScoresHandler handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    ScoreQuery query;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        query = m_Query;
    }
    service->Record("loadScores " + Page(query));
    GKErrorRef error = service->TakeFailure("loadScores");
    ScorePage page;
    if (error == nullptr) error = service->QueryScores(query, &page);
    auto loaded = std::make_shared<std::vector<GKScoreRef>>();
    GKScoreRef local;
    if (error == nullptr)
    {
        for (const RankedScore& ranked : page.scores)
            loaded->push_back(GKScore::FromRanked(service, query.leaderboard, ranked));
        if (page.local) local = GKScore::FromRanked(service, query.leaderboard, *page.local);
    }
    m_Loading.store(true, std::memory_order_release);
    service->Complete(
        [self = shared_from_this(), handler = std::move(handler), loaded, local, page, error]
        {
            {
                std::lock_guard<std::mutex> lock(self->m_Mutex);
                if (error == nullptr)
                {
                    self->m_Title = page.title;
                    self->m_MaxRange = page.maxRange;
                    self->m_LocalScore = local;
                    self->m_Scores = *loaded;
                }
            }
            self->m_Loading.store(false, std::memory_order_release);
            handler(error == nullptr ? loaded.get() : nullptr, error.get());
        });
}
} // namespace gamekit
