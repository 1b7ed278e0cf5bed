#pragma once
// The game's one entry to the platform's game services. A multi-step operation (sign in, then a
// view; a score, then each unfinished achievement) is a queue of requests run one at a time: the
// head starts, and the platform's completion of it runs the next (ProcessNext). The waiting
// indicator shows while an operation the player started is under way.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/GameServicePlatform.h"
#include "Managed/Game/Data/GameServiceRequests.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class GameServiceManager : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kAchievementCount = 5;

    // Achievement id to "progress below 100", in key order (see AchievementKeyOrder): two lists
    // of one length.
    qorvax::List<qorvax::String*>* incompleteKeys;
    qorvax::List<bool>* incompleteFlags;
    qorvax::List<GameServiceRequest*>* requestQueue;
    GameServicePlatform* platform;
    qorvax::Array<qorvax::String*>* achievementIds;

    void ctor();
    static GameServiceManager* get_Instance();
    void Awake();

    void ProcessNext();
    void FinishRequests();
    void CancelRequests() { FinishRequests(); }
    bool IsAchievementComplete(int32_t index);
    // The three queued operations: the leaderboard, the achievements, the first extra request.
    void QueueOperationA();
    void QueueOperationB();
    void QueueOperationC();
    void StartServices();
    void ReportProgress();
    void ReportStoredScore();
    void ReportScore(int32_t score);
    void ReportAchievement(int32_t index, float percent);
    void ShowAchievementsOrSignIn();
    void ShowLeaderboardOrSignIn();
    void RunExtra1IfSignedIn();
    void InitializePlatform() { platform->Initialize(); }
    GameServicePlatform* get_Platform() { return platform; }
    qorvax::String* AchievementId(int32_t index) { return (*achievementIds)[index]; }

    // What the platform reports: loaded achievements join the map unless their id is a key (the
    // first flag stays); a finished report of 100 or more clears a key's flag.
    void AddLoadedAchievement(qorvax::String* id, bool incomplete);
    void MarkReported(qorvax::String* id, float percent);
    int32_t get_QueueCount() { return requestQueue->get_Count(); }

    QORVAX_CLASS(GameServiceManager, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GameServiceManager")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Field("incompleteKeys", &GameServiceManager::incompleteKeys);
        c.Field("incompleteFlags", &GameServiceManager::incompleteFlags);
        c.Field("requestQueue", &GameServiceManager::requestQueue);
        c.Field("platform", &GameServiceManager::platform);
        c.Field("achievementIds", &GameServiceManager::achievementIds);
        c.Constructor(&GameServiceManager::ctor);
        c.Property("Instance", &GameServiceManager::get_Instance);
        c.Property("Platform", &GameServiceManager::get_Platform);
        c.Method("Awake", &GameServiceManager::Awake);
        c.Method("ProcessNext", &GameServiceManager::ProcessNext);
        c.Method("FinishRequests", &GameServiceManager::FinishRequests);
        c.Method("CancelRequests", &GameServiceManager::CancelRequests);
        c.Method("IsAchievementComplete", &GameServiceManager::IsAchievementComplete);
        c.Method("QueueOperationA", &GameServiceManager::QueueOperationA);
        c.Method("QueueOperationB", &GameServiceManager::QueueOperationB);
        c.Method("QueueOperationC", &GameServiceManager::QueueOperationC);
        c.Method("StartServices", &GameServiceManager::StartServices);
        c.Method("ReportProgress", &GameServiceManager::ReportProgress);
        c.Method("ReportStoredScore", &GameServiceManager::ReportStoredScore);
        c.Method("ReportScore", &GameServiceManager::ReportScore);
        c.Method("ReportAchievement", &GameServiceManager::ReportAchievement);
        c.Method("ShowAchievementsOrSignIn", &GameServiceManager::ShowAchievementsOrSignIn);
        c.Method("ShowLeaderboardOrSignIn", &GameServiceManager::ShowLeaderboardOrSignIn);
        c.Method("RunExtra1IfSignedIn", &GameServiceManager::RunExtra1IfSignedIn);
        c.Method("InitializePlatform", &GameServiceManager::InitializePlatform);
    }

private:
    void RunHead();
    void QueueOperation(GameServiceRequest* request);

    static inline GameServiceManager* s_Instance = nullptr;
};

// The map's key order: letters compared without case first, then lower case before upper case;
// and the case-blind match IsAchievementComplete walks with.
int32_t AchievementKeyOrder(qorvax::String* a, qorvax::String* b);
bool AchievementKeysMatch(qorvax::String* a, qorvax::String* b);
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameServiceManager);
