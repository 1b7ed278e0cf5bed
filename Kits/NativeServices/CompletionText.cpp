#include "Kits/NativeServices/CompletionText.h"

#include <charconv>
#include <cstdio>

namespace nativeservices
{
namespace
{
std::string AchievementLine(const AchievementProgress& achievement)
{
    std::string line = WritePercent(achievement.percent);
    line += '\t';
    line += achievement.id;
    return line;
}

// "PERCENT TAB ID": the id is the rest of the line and never empty.
bool ReadAchievementLine(const std::string& line, AchievementProgress& achievement)
{
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
        return false;
    float percent = 0.0f;
    const auto [end, error] = std::from_chars(line.data(), line.data() + tab, percent);
    if (error != std::errc() || end != line.data() + tab)
        return false;
    achievement.percent = percent;
    achievement.id = line.substr(tab + 1);
    return true;
}
} // namespace

std::string WritePercent(float percent)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(percent));
    return text;
}

std::string WriteFlag(bool succeeded)
{
    return succeeded ? "1" : "0";
}

std::string WriteAchievementReported(bool succeeded, const AchievementProgress& achievement)
{
    return WriteFlag(succeeded) + '\t' + AchievementLine(achievement);
}

std::string WriteAchievementsLoaded(bool succeeded, const std::vector<AchievementProgress>& achievements)
{
    std::string text = WriteFlag(succeeded);
    for (const AchievementProgress& achievement : achievements)
    {
        text += '\n';
        text += AchievementLine(achievement);
    }
    return text;
}

bool ReadFlag(const std::string& text, bool& succeeded)
{
    if (text != "1" && text != "0")
        return false;
    succeeded = text == "1";
    return true;
}

bool ReadAchievementReported(const std::string& text, bool& succeeded, AchievementProgress& achievement)
{
    const size_t tab = text.find('\t');
    if (!ReadFlag(text.substr(0, tab), succeeded))
        return false;
    return tab != std::string::npos && ReadAchievementLine(text.substr(tab + 1), achievement);
}

bool ReadAchievementsLoaded(const std::string& text, LoadedAchievements& loaded)
{
    loaded = LoadedAchievements();
    size_t end = text.find('\n');
    if (!ReadFlag(text.substr(0, end), loaded.succeeded))
        return false;
    while (end != std::string::npos)
    {
        const size_t start = end + 1;
        end = text.find('\n', start);
        AchievementProgress achievement;
        if (ReadAchievementLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                                achievement))
            loaded.achievements.push_back(std::move(achievement));
        else
            ++loaded.damagedLines;
    }
    return true;
}
} // namespace nativeservices
