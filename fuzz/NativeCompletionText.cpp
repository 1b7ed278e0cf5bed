// The native-services plug-in's completion texts over arbitrary bytes: a reader never crashes, and
// whatever it reads is written back into a text that reads as the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Kits/NativeServices/CompletionText.h"

namespace
{
bool Same(const nativeservices::AchievementProgress& a, const nativeservices::AchievementProgress& b)
{
    return a.id == b.id && (a.percent == b.percent || (std::isnan(a.percent) && std::isnan(b.percent)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool flag = false;
    if (nativeservices::ReadFlag(text, flag) && nativeservices::WriteFlag(flag) != text)
        std::abort();

    nativeservices::AchievementProgress achievement;
    if (nativeservices::ReadAchievementReported(text, flag, achievement))
    {
        nativeservices::AchievementProgress again;
        bool flagAgain = !flag;
        if (achievement.id.empty() ||
            !nativeservices::ReadAchievementReported(nativeservices::WriteAchievementReported(flag, achievement),
                                                     flagAgain, again) ||
            flagAgain != flag || !Same(again, achievement))
            std::abort();
    }

    nativeservices::LoadedAchievements loaded;
    if (nativeservices::ReadAchievementsLoaded(text, loaded))
    {
        nativeservices::LoadedAchievements again;
        if (!nativeservices::ReadAchievementsLoaded(
                nativeservices::WriteAchievementsLoaded(loaded.succeeded, loaded.achievements), again) ||
            again.succeeded != loaded.succeeded || again.damagedLines != 0 ||
            again.achievements.size() != loaded.achievements.size())
            std::abort();
        for (size_t i = 0; i < loaded.achievements.size(); ++i)
            if (loaded.achievements[i].id.empty() || !Same(again.achievements[i], loaded.achievements[i]))
                std::abort();
    }
    return 0;
}
