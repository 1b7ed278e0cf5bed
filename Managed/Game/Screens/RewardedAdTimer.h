#pragma once
// The one controller of rewarded videos: starts the video package, shows a video when the menu
// asks, grants 30 currency when the package reports one watched to the end, and keeps a 300 s
// cooldown from the last marked showing in the preference store (decimal ticks). Showing a video
// neither consults nor restarts the cooldown.
#include "Kits/Ads/VideoPackage.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"

namespace Game
{
class RewardedAdTimer : public Singleton<RewardedAdTimer>
{
public:
    static constexpr int64_t kRewardAmount = 30;

    bool adsInitialised;
    int64_t lastShownTicks;
    bool ready;
    int64_t cooldownSeconds;

    void ctor();

    void Initialise();
    // True when a video was started.
    bool ShowVideo();
    bool IsReady();
    qorvax::String* RemainingText(qorvax::String* readyText);
    float RemainingFraction();
    void MarkShown();

    QORVAX_CLASS(RewardedAdTimer, Singleton<RewardedAdTimer>, "Game.dll", "Game", "RewardedAdTimer")
    {
        c.Field("adsInitialised", &RewardedAdTimer::adsInitialised);
        c.Field("lastShownTicks", &RewardedAdTimer::lastShownTicks);
        c.Field("ready", &RewardedAdTimer::ready);
        c.Field("cooldownSeconds", &RewardedAdTimer::cooldownSeconds);
        c.Constructor(&RewardedAdTimer::ctor);
        c.Method("Initialise", &RewardedAdTimer::Initialise);
        c.Method("ShowVideo", &RewardedAdTimer::ShowVideo);
        c.Method("IsReady", &RewardedAdTimer::IsReady);
        c.Method("RemainingText", &RewardedAdTimer::RemainingText);
        c.Method("RemainingFraction", &RewardedAdTimer::RemainingFraction);
        c.Method("MarkShown", &RewardedAdTimer::MarkShown);
    }

private:
    // The package's result callback, and the only way to the bonus: neither scripts nor native
    // messages reach it (it is no method of the class).
    static void HandleShowResult(ads::ShowResult result);
    int64_t ElapsedSeconds() const;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RewardedAdTimer);
