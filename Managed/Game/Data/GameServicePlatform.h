#pragma once
// The platform behind the game service manager: sign-in, the two views and the reports. The base
// does nothing and is never signed in; a build adds its implementation to the manager's object.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class GameServicePlatform : public TovraEngine::QorvaxBehaviour
{
public:
    virtual void Initialize() {}
    virtual bool IsSignedIn() { return false; }
    virtual void SignIn() {}
    virtual void ShowLeaderboard() {}
    virtual void ShowAchievements() {}
    virtual void ReportScore(int64_t score) { (void)score; }
    virtual void ReportAchievementProgress(qorvax::String* id, float percent) { (void)id, (void)percent; }
    virtual void ExtraOperation1() {}
    virtual void ExtraOperation2() {}
    virtual void ExtraOperation3() {}
    virtual void ExtraOperation4() {}
    virtual void ExtraOperation5() {}
    virtual void ExtraOperation6() {}

    QORVAX_CLASS(GameServicePlatform, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GameServicePlatform")
    {
        c.VirtualMethod("Initialize", &GameServicePlatform::Initialize);
        c.VirtualMethod("IsSignedIn", &GameServicePlatform::IsSignedIn);
        c.VirtualMethod("SignIn", &GameServicePlatform::SignIn);
        c.VirtualMethod("ShowLeaderboard", &GameServicePlatform::ShowLeaderboard);
        c.VirtualMethod("ShowAchievements", &GameServicePlatform::ShowAchievements);
        c.VirtualMethod("ReportScore", &GameServicePlatform::ReportScore);
        c.VirtualMethod("ReportAchievementProgress", &GameServicePlatform::ReportAchievementProgress);
        c.VirtualMethod("ExtraOperation1", &GameServicePlatform::ExtraOperation1);
        c.VirtualMethod("ExtraOperation2", &GameServicePlatform::ExtraOperation2);
        c.VirtualMethod("ExtraOperation3", &GameServicePlatform::ExtraOperation3);
        c.VirtualMethod("ExtraOperation4", &GameServicePlatform::ExtraOperation4);
        c.VirtualMethod("ExtraOperation5", &GameServicePlatform::ExtraOperation5);
        c.VirtualMethod("ExtraOperation6", &GameServicePlatform::ExtraOperation6);
    }
};
} // namespace Game
