#include "Runtime/GameCenter/GameKitClasses.h"

#include <mutex>

#include "Kits/GameKit/GKFramework.h"

const GameKitClasses& GetGameKitClasses()
{
    static GameKitClasses s_Classes;
    static std::once_flag s_Loaded;
    std::call_once(
        s_Loaded,
        []
        {
            if (!gamekit::LoadFrameworkBundle(gamekit::kFrameworkPath)) return;
            s_Classes.leaderboardViewController = gamekit::NSClassFromString("GKLeaderboardViewController");
            s_Classes.score = gamekit::NSClassFromString("GKScore");
            s_Classes.achievement = gamekit::NSClassFromString("GKAchievement");
            s_Classes.achievementDescription = gamekit::NSClassFromString("GKAchievementDescription");
            s_Classes.leaderboard = gamekit::NSClassFromString("GKLeaderboard");
            s_Classes.player = gamekit::NSClassFromString("GKPlayer");
            s_Classes.achievementViewController = gamekit::NSClassFromString("GKAchievementViewController");
            s_Classes.gameCenterViewController = gamekit::NSClassFromString("GKGameCenterViewController");
            s_Classes.localPlayer = gamekit::NSClassFromString("GKLocalPlayer");
        });
    return s_Classes;
}
