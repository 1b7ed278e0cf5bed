#pragma once
#include <functional>
#include <string>

#include "Kits/iAd/ADBannerView.h"
#include "Kits/iAd/ADInterstitialAd.h"

// The "ad" lines of the application's event files, which stand in for the ad network's answers:
// "ad banner loaded", "ad banner failed TEXT", "ad banner action-begins", "ad banner action-finishes",
// and "ad interstitial" with the same outcomes and "unloaded".
namespace iad
{
// The application's ads, asked for on each line (their owner may make them then); null when the
// application has none of that kind.
struct ScriptedAdTargets
{
    std::function<ADBannerView*()> banner;
    std::function<ADInterstitialAd*()> interstitial;
};

// One line's text after "ad". False (logged) when it is malformed, the application has no such
// ad, or the ad is in no state for the outcome.
bool SendScriptedAdEvent(const std::string& arguments, const ScriptedAdTargets& targets);

// Adds the "ad" kind to the application's event lines, or removes it.
void InstallScriptedAdEvents(ScriptedAdTargets targets);
void UninstallScriptedAdEvents();
} // namespace iad
