#pragma once
#include <string>

// The advertising packages' lines of the application's event files: "ad-load banner|interstitial"
// completes the oldest pending banner load or the interstitial's load; "ad-video
// finished|skipped|failed" is the viewer's outcome of the video showing. (The "ad" lines of
// Kits/iAd are another kind.)
namespace ads
{
// One line's text after its kind. False (logged) when it is malformed or nothing waits for it.
bool SendScriptedAdLoad(const std::string& arguments);
bool SendScriptedAdVideo(const std::string& arguments);

// Adds the two kinds to the application's event lines, or removes them.
void InstallScriptedAdsEvents();
void UninstallScriptedAdsEvents();
} // namespace ads
