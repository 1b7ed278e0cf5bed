#pragma once

namespace gamekit
{
class GKClass;
}

// The framework's nine classes, looked up once its bundle is loaded; each is null when the
// platform lacks it, and every use of a null class is a message to nothing.
struct GameKitClasses
{
    const gamekit::GKClass* leaderboardViewController = nullptr;
    const gamekit::GKClass* score = nullptr;
    const gamekit::GKClass* achievement = nullptr;
    const gamekit::GKClass* achievementDescription = nullptr;
    const gamekit::GKClass* leaderboard = nullptr;
    const gamekit::GKClass* player = nullptr;
    const gamekit::GKClass* achievementViewController = nullptr;
    const gamekit::GKClass* gameCenterViewController = nullptr;
    const gamekit::GKClass* localPlayer = nullptr;
};

// Loads the bundle the first time and never tries again, whatever the outcome.
const GameKitClasses& GetGameKitClasses();
