#pragma once
// The game service platform of the iOS build: Game Center through the native-services plug-in.
// It starts a frame after it was added (the manager is stored by then): registers the five
// achievement ids, subscribes its object to the plug-in's four completions and signs in. Each
// completion, arriving as a native message in a later frame, advances the manager's queue once.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/GameServicePlatform.h"

namespace Game
{
class GameCenterServicePlatform : public GameServicePlatform
{
public:
    static constexpr int32_t kLeaderboardScope = 2;
    static constexpr int32_t kScoreContext = 17;

    void Start();
    bool IsSignedIn() override { return true; }
    void ShowLeaderboard() override;
    void ShowAchievements() override;
    void ReportScore(int64_t score) override;
    void ReportAchievementProgress(qorvax::String* id, float percent) override;

    // The plug-in's completions (texts as the plug-in writes them; a damaged one is logged and
    // counts as a failure).
    void OnAchievementsLoaded(qorvax::String* text);
    void OnAchievementReported(qorvax::String* text);
    void OnScoreReported(qorvax::String* text);
    void OnSignInFinished(qorvax::String* text);

    QORVAX_CLASS(GameCenterServicePlatform, GameServicePlatform, "Game.dll", "Game", "GameCenterServicePlatform")
    {
        c.Method("Start", &GameCenterServicePlatform::Start);
        c.VirtualMethod("IsSignedIn", &GameCenterServicePlatform::IsSignedIn);
        c.VirtualMethod("ShowLeaderboard", &GameCenterServicePlatform::ShowLeaderboard);
        c.VirtualMethod("ShowAchievements", &GameCenterServicePlatform::ShowAchievements);
        c.VirtualMethod("ReportScore", &GameCenterServicePlatform::ReportScore);
        c.VirtualMethod("ReportAchievementProgress", &GameCenterServicePlatform::ReportAchievementProgress);
        c.Method("OnAchievementsLoaded", &GameCenterServicePlatform::OnAchievementsLoaded);
        c.Method("OnAchievementReported", &GameCenterServicePlatform::OnAchievementReported);
        c.Method("OnScoreReported", &GameCenterServicePlatform::OnScoreReported);
        c.Method("OnSignInFinished", &GameCenterServicePlatform::OnSignInFinished);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameCenterServicePlatform);
