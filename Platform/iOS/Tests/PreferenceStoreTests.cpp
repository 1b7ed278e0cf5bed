#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Core/PreferenceFlags.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

enum Kind
{
    Int,
    Float,
    String
};

void Store(Kind kind, const char* key)
{
    switch (kind)
    {
    case Int: PrefsSetInt(key, 42); break;
    case Float: PrefsSetFloat(key, 2.5f); break;
    case String: PrefsSetString(key, "text"); break;
    }
}
} // namespace

// Each kind reads back only through its own getter, before and after a relaunch (where the
// file gives integers back as long longs and floats as doubles).
TEST(PreferenceStore, ValuesReadBackOnlyAsTheirOwnKind)
{
    IOSTestSandbox sandbox;
    for (bool relaunch : {false, true})
    {
        for (Kind stored : {Int, Float, String})
        {
            PrefsDeleteAll();
            Store(stored, "key");
            if (relaunch)
            {
                ASSERT_TRUE(PrefsSynchronize());
                IOSTestSandbox::Relaunch();
            }
            SCOPED_TRACE(testing::Message() << "stored kind " << stored << (relaunch ? " after relaunch" : ""));
            EXPECT_EQ(PrefsGetInt("key", -1), stored == Int ? 42 : -1);
            EXPECT_EQ(PrefsGetFloat("key", -1.0f), stored == Float ? 2.5f : -1.0f);
            EXPECT_EQ(PrefsGetString("key", "default"), stored == String ? "text" : "default");
            EXPECT_TRUE(PrefsHasKey("key"));
        }
    }
    EXPECT_EQ(PrefsGetInt("missing", 7), 7);
    EXPECT_EQ(PrefsGetString("missing", nullptr), "");
}

TEST(PreferenceStore, AtSignsNameTheSameEntryAsUnderscoresAcrossARelaunch)
{
    IOSTestSandbox sandbox;
    PrefsSetInt("player@level", 3);
    EXPECT_TRUE(PrefsHasKey("player_level"));
    EXPECT_EQ(PrefsGetInt("player_level", 0), 3);
    ASSERT_TRUE(PrefsSynchronize());
    IOSTestSandbox::Relaunch();

    EXPECT_TRUE(PrefsHasKey("player@level"));
    EXPECT_TRUE(PrefsHasKey("player_level"));
    EXPECT_EQ(PrefsGetInt("player@level", 0), 3);
    // The store itself only ever saw the underscore form.
    EXPECT_EQ(uikit::NSUserDefaults::standardUserDefaults().objectForKey("player@level"), nullptr);
    PrefsSetString("player_level", "replaced");
    EXPECT_EQ(PrefsGetString("player@level", ""), "replaced");
    PrefsDeleteKey("player@level");
    EXPECT_FALSE(PrefsHasKey("player_level"));
}

TEST(PreferenceStore, DeleteAllRemovesEveryStoredKey)
{
    IOSTestSandbox sandbox;
    const char* keys[] = {"a", "b@c", "TovraGraphicsQuality", "z"};
    for (const char* key : keys)
        PrefsSetString(key, "x");
    ASSERT_TRUE(PrefsSynchronize());
    PrefsDeleteAll();
    for (const char* key : keys)
        EXPECT_FALSE(PrefsHasKey(key)) << key;
    ASSERT_TRUE(PrefsSynchronize());
    IOSTestSandbox::Relaunch();
    for (const char* key : keys)
        EXPECT_FALSE(PrefsHasKey(key)) << key;
}

TEST(PreferenceStore, AWriteThatFailsHalfWayKeepsTheStoredValues)
{
    IOSTestSandbox sandbox;
    PrefsSetInt("score", 10);
    PrefsSetString("name", "Ann");
    ASSERT_TRUE(PrefsSynchronize());
    const std::string path = uikit::NSUserDefaults::standardUserDefaults().FilePath();
    const std::string before = ReadFile(path);

    PrefsSetInt("score", 99);
    PrefsDeleteKey("name");
    uikit::SetSystemLogSink([](const std::string&) {});
    uikit::SetFileWriteFailureAfterBytesForTesting(long(before.size() / 2));
    EXPECT_FALSE(PrefsSynchronize());
    uikit::SetFileWriteFailureAfterBytesForTesting(-1);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    IOSTestSandbox::Relaunch();
    EXPECT_EQ(PrefsGetInt("score", 0), 10);
    EXPECT_EQ(PrefsGetString("name", ""), "Ann");
}

TEST(PreferenceStore, ADamagedFileIsLoggedAndKeptAsideAndTheStoreStartsEmpty)
{
    IOSTestSandbox sandbox;
    PrefsSetInt("score", 10);
    ASSERT_TRUE(PrefsSynchronize());
    const std::string path = uikit::NSUserDefaults::standardUserDefaults().FilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<plist><dict><key>score</key><integer>1";
    IOSTestSandbox::Relaunch();

    std::vector<std::string> log;
    uikit::SetSystemLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(PrefsHasKey("score"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path), std::string::npos);
    EXPECT_EQ(ReadFile(path + ".damaged"), "<plist><dict><key>score</key><integer>1");

    PrefsSetInt("score", 5);
    ASSERT_TRUE(PrefsSynchronize());
    IOSTestSandbox::Relaunch();
    EXPECT_EQ(PrefsGetInt("score", 0), 5);
}

TEST(PreferenceStore, TheEngineReadsItsSettingsAndFlagsThroughThePlayersLayer)
{
    IOSTestSandbox sandbox;
    InstallPlayerPlatformLayer();
    EXPECT_EQ(GetPlatformLayer().folders, GetDefaultPlatformLayer().folders);
    PrefsSetInt("TovraGraphicsQuality", 2);
    EXPECT_EQ(GetPreferenceInt("TovraGraphicsQuality", 0), 2);
    PrefsSetFloat("TovraGraphicsQuality", 2.0f);
    EXPECT_EQ(GetPreferenceInt("TovraGraphicsQuality", 0), 0);
    SetPreferenceBool("usage@flag", true);
    EXPECT_EQ(PrefsGetString("usage_flag", ""), "yes");
    EXPECT_TRUE(GetPreferenceBool("usage_flag", false));
    PrefsSetInt("number", 1);
    EXPECT_EQ(GetPreferenceString("number"), "");
    SetPlatformLayer(nullptr);
    EXPECT_EQ(GetPreferenceInt("TovraGraphicsQuality", 0), 0);
}
