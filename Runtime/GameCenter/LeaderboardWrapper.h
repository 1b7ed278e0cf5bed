#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/GameKit/GKViewControllers.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

namespace gamekit
{
class GKLeaderboard;
}

// The native side of one managed GcLeaderboard that loads: the platform leaderboard (null until
// made) and its owner, which keeps the record's address in its native-pointer field and outlives
// it (its Dispose, or its finaliser's, frees the record).
struct GameCenterLeaderboardRecord
{
    std::shared_ptr<gamekit::GKLeaderboard> leaderboard;
    ScriptingObjectPtr object;
};

// The leaderboards' side of the bridge: reporting scores, the simple load of a leaderboard's top
// score, the loads of GcLeaderboard objects and the leaderboards screen.
class LeaderboardWrapper : public gamekit::GKGameCenterControllerDelegate
{
public:
    static void ReportScore(int64_t value, const std::string& leaderboardID);
    static void LoadScores(const std::string& leaderboardID);
    static void ShowLeaderboardUI();
    static void ShowSpecificLeaderboardUI(const std::string& leaderboardID, int timeScope);
    static LeaderboardWrapper* Current();

    // GcLeaderboard's calls, on the managed object. A load gives the object a new record (the one
    // of an earlier load is released first).
    static void LoadScoresForObject(ScriptingObjectPtr object, const std::string& leaderboardID, int from,
                                    int count, int playerScope, int timeScope);
    static void LoadScoresWithUsers(ScriptingObjectPtr object, const std::string& leaderboardID,
                                    int timeScope, const std::vector<std::string>& playerIDs);
    static bool Loading(ScriptingObjectPtr object);
    static void Dispose(ScriptingObjectPtr object);

    // The identifier and time scope are not applied: the screen opens on the leaderboards.
    void showLeaderboardUI(const std::string& leaderboardID, int timeScope);
    void gameCenterViewControllerDidFinish(gamekit::GKGameCenterViewController* controller) override;
    gamekit::GKGameCenterViewController* leaderboardController() const
    {
        return m_LeaderboardController.get();
    }

private:
    std::unique_ptr<gamekit::GKGameCenterViewController> m_LeaderboardController;
};
