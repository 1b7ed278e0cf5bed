#include "Runtime/GameCenter/LeaderboardWrapper.h"

#include "Kits/GameKit/GKFramework.h"
#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/UIKit/SystemLog.h"
#include "Runtime/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/GameCenter/GameCenterDelivery.h"
#include "Runtime/GameCenter/GameCenterRecords.h"
#include "Runtime/GameCenter/GameCenterViews.h"
#include "Runtime/GameCenter/GameKitClasses.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
constexpr int kAllTime = 2;
CurrentGameCenterWrapper<LeaderboardWrapper> gCurrentLeaderboardWrapper;

// One load: its leaderboard and, for a GcLeaderboard's load, the object (held until the answer).
struct ScoreLoad
{
    std::shared_ptr<gamekit::GKLeaderboard> leaderboard;
    ScriptingGCHandle object = 0;
    bool forObject = false;
};

void SetLeaderboardID(gamekit::GKLeaderboard& leaderboard, const std::string& identifier)
{
    if (leaderboard.respondsToSelector("identifier"))
        leaderboard.setIdentifier(identifier);
    else
        leaderboard.setCategory(identifier);
}

void Configure(gamekit::GKLeaderboard& leaderboard, const std::string& identifier, int timeScope,
               const int* playerScope, int from, int count)
{
    SetLeaderboardID(leaderboard, identifier);
    leaderboard.setTimeScope(timeScope);
    if (playerScope != nullptr) leaderboard.setPlayerScope(*playerScope);
    // A negative range stays out of range for the platform to refuse.
    leaderboard.setRange({from < 0 ? UINT64_MAX : uint64_t(from), count < 0 ? UINT64_MAX : uint64_t(count)});
}

GcScoreData ScoreData(const gamekit::GKScore& score)
{
    GcScoreData data{};
    data.category = ScriptingStringNew(
        (score.respondsToSelector("leaderboardIdentifier") ? score.leaderboardIdentifier() : score.category())
            .c_str());
    SplitScoreValue(score.value, data.valueLow, data.valueHigh);
    data.date = RecordSeconds(score.date);
    data.formattedValue = ScriptingStringNew(score.formattedValue.c_str());
    const std::string playerID = score.respondsToSelector("player") && score.player() != nullptr
                                     ? score.player()->playerID()
                                     : score.playerID;
    data.playerID = ScriptingStringNew(playerID.c_str());
    data.rank = score.rank;
    return data;
}

// The answer of a load, delivered on the handler's thread, which holds the runtime throughout.
void ScoresArrived(const ScoreLoad& load, const std::vector<gamekit::GKScoreRef>* scores,
                   const gamekit::GKError* error)
{
    {
        GameCenterAttachment attachment;
        if (attachment.Holds())
        {
            // No scores and no error: the framework lacks the class, and the load fails at once.
            const bool failed = error != nullptr || scores == nullptr;
            const size_t count = failed ? 0 : scores->size();
            ScriptingArrayPtr array =
                ScriptingArrayNew(GetCoreScriptingClasses().gcScoreData, sizeof(GcScoreData), count);
            ScriptingObjectPtr object = load.object != 0 ? ScriptingGCHandleGetTarget(load.object) : nullptr;
            if (failed)
            {
                if (error != nullptr)
                    uikit::NSLog("Failed to load scores %s\n", error->localizedDescription().c_str());
                if (load.forObject) GameCenterQueueCallback("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (size_t i = 0; i < count; ++i)
                {
                    const gamekit::GKScore& score = *(*scores)[i];
                    GcScoreData data = ScoreData(score);
                    uikit::NSLog("Nr %d: %s - %s - %s\n", int(i),
                                 ScriptingStringToUTF8(data.playerID).c_str(), score.formattedValue.c_str(),
                                 gamekit::DateDescription(score.date).c_str());
                    *static_cast<GcScoreData*>(ScriptingArrayElementAddress(array, i, sizeof(GcScoreData))) =
                        data;
                }
                if (load.forObject)
                {
                    GameCenterInvokeOnObject(object, "SetScores", array);
                    if (gamekit::GKScoreRef local = load.leaderboard->localPlayerScore())
                    {
                        GcScoreData data = ScoreData(*local);
                        GameCenterInvokeOnObjectStruct(object, "SetLocalScore", &data);
                    }
                    GameCenterInvokeOnObject(object, "SetMaxRange", load.leaderboard->maxRange());
                    GameCenterInvokeOnObject(object, "SetTitle", load.leaderboard->title().c_str());
                    GameCenterQueueCallback("LeaderboardCallbackWrapper", 1);
                }
            }
            if (!load.forObject) GameCenterInvokeStatic("ScoreLoaderCallbackWrapper", array);
        }
        else if (load.forObject)
            GameCenterQueueCallback("LeaderboardCallbackWrapper", 0);
    }
    if (load.object != 0) ScriptingGCHandleFree(load.object);
}

void Load(ScoreLoad load)
{
    const std::shared_ptr<gamekit::GKLeaderboard> leaderboard = load.leaderboard;
    leaderboard->loadScoresWithCompletionHandler(
        [load](const std::vector<gamekit::GKScoreRef>* scores, const gamekit::GKError* error)
        { ScoresArrived(load, scores, error); });
}

// The object's record for a new load (the earlier one released) with a new platform leaderboard;
// null, answered at once, without the leaderboard class.
std::shared_ptr<gamekit::GKLeaderboard> NewRecord(ScriptingObjectPtr object)
{
    LeaderboardWrapper::Dispose(object);
    auto* record = NewObjectWithLabel<GameCenterLeaderboardRecord>(kMemDefault);
    record->object = object;
    ScriptingObjectSetNativeRecord(object, record);
    record->leaderboard =
        GetGameKitClasses().leaderboard != nullptr ? gamekit::GKLeaderboard::alloc() : nullptr;
    if (record->leaderboard == nullptr) GameCenterInvokeStatic("LeaderboardCallbackWrapper", 0);
    return record->leaderboard;
}

ScoreLoad ObjectLoad(ScriptingObjectPtr object, const std::shared_ptr<gamekit::GKLeaderboard>& leaderboard)
{
    return {leaderboard, ScriptingGCHandleNew(object), true};
}
} // namespace

void LeaderboardWrapper::ReportScore(int64_t value, const std::string& leaderboardID)
{
    const gamekit::GKScoreRef score =
        GetGameKitClasses().score != nullptr ? gamekit::GKScore::alloc() : nullptr;
    if (score == nullptr)
    {
        GameCenterInvokeStatic("ScoreCallbackWrapper", 0);
        return;
    }
    if (score->respondsToSelector("initWithLeaderboardIdentifier:"))
        score->initWithLeaderboardIdentifier(leaderboardID);
    else
        score->initWithCategory(leaderboardID);
    score->value = value;
    auto answered = [](const gamekit::GKError* error)
    { GameCenterQueueCallback("ScoreCallbackWrapper", error == nullptr ? 1 : 0); };
    if (GetGameKitClasses().score->respondsToSelector("reportScores:withCompletionHandler:"))
        gamekit::GKScore::reportScores({score}, answered);
    else
        score->reportScoreWithCompletionHandler(answered);
}

void LeaderboardWrapper::LoadScores(const std::string& leaderboardID)
{
    const std::shared_ptr<gamekit::GKLeaderboard> leaderboard =
        GetGameKitClasses().leaderboard != nullptr ? gamekit::GKLeaderboard::alloc() : nullptr;
    if (leaderboard == nullptr)
    {
        ScoresArrived({}, nullptr, nullptr);
        return;
    }
    leaderboard->init();
    Configure(*leaderboard, leaderboardID, kAllTime, nullptr, 1, 1);
    Load({leaderboard, 0, false});
}

void LeaderboardWrapper::LoadScoresForObject(ScriptingObjectPtr object, const std::string& leaderboardID,
                                             int from, int count, int playerScope, int timeScope)
{
    if (object == nullptr) return;
    const std::shared_ptr<gamekit::GKLeaderboard> leaderboard = NewRecord(object);
    if (leaderboard == nullptr) return;
    leaderboard->init();
    Configure(*leaderboard, leaderboardID, timeScope, &playerScope, from, count);
    Load(ObjectLoad(object, leaderboard));
}

void LeaderboardWrapper::LoadScoresWithUsers(ScriptingObjectPtr object, const std::string& leaderboardID,
                                             int timeScope, const std::vector<std::string>& playerIDs)
{
    if (object == nullptr) return;
    const std::shared_ptr<gamekit::GKLeaderboard> leaderboard = NewRecord(object);
    if (leaderboard == nullptr) return;
    const int everyone = 0;
    auto configureAndLoad = [leaderboardID, timeScope, everyone](ScoreLoad load)
    {
        Configure(*load.leaderboard, leaderboardID, timeScope, &everyone, 1, 10);
        Load(load);
    };
    const gamekit::GKClass* playerClass = GetGameKitClasses().player;
    if (playerClass == nullptr ||
        !playerClass->respondsToSelector("loadPlayersForIdentifiers:withCompletionHandler:"))
    {
        leaderboard->initWithPlayerIDs(playerIDs);
        configureAndLoad(ObjectLoad(object, leaderboard));
        return;
    }
    const ScoreLoad load = ObjectLoad(object, leaderboard);
    gamekit::GKPlayer::loadPlayersForIdentifiers(
        playerIDs,
        [load, configureAndLoad](const std::vector<gamekit::GKPlayerRef>* players,
                                 const gamekit::GKError* error)
        {
            if (error != nullptr || players == nullptr)
            {
                uikit::NSLog("Failed to init leaderboard with player ids %s\n",
                             error != nullptr ? error->localizedDescription().c_str() : "");
                load.leaderboard->init();
            }
            else
                load.leaderboard->initWithPlayers(*players);
            configureAndLoad(load);
        });
}

bool LeaderboardWrapper::Loading(ScriptingObjectPtr object)
{
    auto* record = static_cast<GameCenterLeaderboardRecord*>(ScriptingObjectGetNativeRecord(object));
    return record != nullptr && record->leaderboard != nullptr && record->leaderboard->isLoading();
}

void LeaderboardWrapper::Dispose(ScriptingObjectPtr object)
{
    auto* record = static_cast<GameCenterLeaderboardRecord*>(ScriptingObjectGetNativeRecord(object));
    if (record == nullptr) return;
    ScriptingObjectSetNativeRecord(object, nullptr);
    DeleteObjectWithLabel(record, kMemDefault);
}

void LeaderboardWrapper::ShowLeaderboardUI()
{
    gCurrentLeaderboardWrapper.GetOrCreate().showLeaderboardUI({}, kAllTime);
}

void LeaderboardWrapper::ShowSpecificLeaderboardUI(const std::string& leaderboardID, int timeScope)
{
    gCurrentLeaderboardWrapper.GetOrCreate().showLeaderboardUI(leaderboardID, timeScope);
}

LeaderboardWrapper* LeaderboardWrapper::Current()
{
    return gCurrentLeaderboardWrapper.Get();
}

void LeaderboardWrapper::showLeaderboardUI(const std::string&, int)
{
    m_LeaderboardController =
        PresentGameCenterView(this, gamekit::GKGameCenterViewControllerStateLeaderboards);
}

void LeaderboardWrapper::gameCenterViewControllerDidFinish(gamekit::GKGameCenterViewController* controller)
{
    gCurrentLeaderboardWrapper.Release();
    if (controller != nullptr) DismissGameCenterView(*controller);
}
