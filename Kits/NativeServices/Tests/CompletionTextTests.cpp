// The completion texts: what the plug-in writes reads back as itself, and damaged texts read as
// false (a damaged achievement line of a loaded list is counted and passed over).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/NativeServices/CompletionText.h"

namespace
{
using nativeservices::AchievementProgress;

TEST(CompletionText, WrittenTextsReadBackAsThemselves)
{
    const std::vector<AchievementProgress> achievements = {{"first", 60.0f}, {"a b", 0.1f}, {"x\ty", 100.0f},
                                                           {"neg", -3.25f}};
    for (bool succeeded : {true, false})
    {
        bool flag = !succeeded;
        ASSERT_TRUE(nativeservices::ReadFlag(nativeservices::WriteFlag(succeeded), flag));
        EXPECT_EQ(flag, succeeded);
        for (const AchievementProgress& achievement : achievements)
        {
            AchievementProgress read;
            flag = !succeeded;
            ASSERT_TRUE(nativeservices::ReadAchievementReported(
                nativeservices::WriteAchievementReported(succeeded, achievement), flag, read));
            EXPECT_EQ(flag, succeeded);
            EXPECT_EQ(read.id, achievement.id);
            EXPECT_EQ(read.percent, achievement.percent);
        }
        nativeservices::LoadedAchievements loaded;
        ASSERT_TRUE(nativeservices::ReadAchievementsLoaded(
            nativeservices::WriteAchievementsLoaded(succeeded, achievements), loaded));
        EXPECT_EQ(loaded.succeeded, succeeded);
        EXPECT_EQ(loaded.damagedLines, 0);
        ASSERT_EQ(loaded.achievements.size(), achievements.size());
        for (size_t i = 0; i < achievements.size(); ++i)
        {
            EXPECT_EQ(loaded.achievements[i].id, achievements[i].id);
            EXPECT_EQ(loaded.achievements[i].percent, achievements[i].percent);
        }
    }
    EXPECT_EQ(nativeservices::WriteAchievementReported(true, {"first", 60.0f}), "1\t60\tfirst");
    EXPECT_EQ(nativeservices::WriteAchievementsLoaded(false, {}), "0");
}

TEST(CompletionText, DamagedTextsReadAsFalse)
{
    for (const char* text : {"", "2", "10", " 1", "1\n", "true", "yes"})
    {
        bool flag = false;
        EXPECT_FALSE(nativeservices::ReadFlag(text, flag)) << text;
    }
    struct Reported
    {
        const char* text;
        bool flagRead;
    };
    for (const Reported& c : {Reported{"1", true}, Reported{"1\t", true}, Reported{"1\t60", true},
                              Reported{"1\t60\t", true}, Reported{"0\t\tfirst", true}, Reported{"1\t6o\tfirst", true},
                              Reported{"1\t 60\tfirst", true}, Reported{"1\t+60\tfirst", true},
                              Reported{"x\t60\tfirst", false}, Reported{"\t60\tfirst", false}})
    {
        bool flag = false;
        AchievementProgress achievement;
        EXPECT_FALSE(nativeservices::ReadAchievementReported(c.text, flag, achievement)) << c.text;
        bool alone = false;
        EXPECT_EQ(nativeservices::ReadFlag(std::string(c.text).substr(0, std::string(c.text).find('\t')), alone),
                  c.flagRead)
            << c.text;
    }
    nativeservices::LoadedAchievements loaded;
    EXPECT_FALSE(nativeservices::ReadAchievementsLoaded("ok\n60\tfirst", loaded));
    ASSERT_TRUE(nativeservices::ReadAchievementsLoaded("1\n60\tfirst\nbroken\n\n20\t\n5\tsecond", loaded));
    EXPECT_TRUE(loaded.succeeded);
    EXPECT_EQ(loaded.damagedLines, 3);
    ASSERT_EQ(loaded.achievements.size(), 2u);
    EXPECT_EQ(loaded.achievements[0].id, "first");
    EXPECT_EQ(loaded.achievements[1].id, "second");
    EXPECT_EQ(loaded.achievements[1].percent, 5.0f);
}
} // namespace
