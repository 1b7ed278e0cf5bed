#pragma once
// The texts of the plug-in's completion messages, written by the plug-in and read by its
// listeners: a flag ("1" success, "0" failure); for a reported achievement the flag, the percent
// and the id, tab-separated; for the loaded achievements the flag, then one line per achievement,
// the percent, a tab and the id. A reader never trusts the text: a damaged one reads as false.
#include <string>
#include <vector>

namespace nativeservices
{
struct AchievementProgress
{
    std::string id;
    float percent = 0.0f;
};

// Nine significant digits: every float reads back as itself.
std::string WritePercent(float percent);
std::string WriteFlag(bool succeeded);
std::string WriteAchievementReported(bool succeeded, const AchievementProgress& achievement);
std::string WriteAchievementsLoaded(bool succeeded, const std::vector<AchievementProgress>& achievements);

// False for anything but "1" or "0".
bool ReadFlag(const std::string& text, bool& succeeded);
// False when the flag, the percent or the id is damaged or missing (the flag is still read when
// it alone is sound).
bool ReadAchievementReported(const std::string& text, bool& succeeded, AchievementProgress& achievement);

struct LoadedAchievements
{
    bool succeeded = false;
    std::vector<AchievementProgress> achievements;
    // Lines that were no achievement, passed over.
    int damagedLines = 0;
};
// False when the flag line is damaged; damaged achievement lines are counted and passed over.
bool ReadAchievementsLoaded(const std::string& text, LoadedAchievements& loaded);
} // namespace nativeservices
