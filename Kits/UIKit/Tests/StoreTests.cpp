#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIDevice.h"
#include "Kits/UIKit/Tests/KitTestSupport.h"

using namespace uikit;

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

TEST(UserDefaults, PersistAcrossLaunchesInTheSandbox)
{
    TemporarySandbox sandbox;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.FilePath(), sandbox.Home() + "/Library/Preferences/com.tovra.player.plist");
    defaults.setObject(NSNumber::WithInt(7), "level");
    defaults.setObject(std::make_shared<NSString>("Ann"), "name");
    ASSERT_TRUE(defaults.synchronize());

    NSUserDefaults::resetStandardUserDefaults();
    NSUserDefaults& again = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(As<NSNumber>(again.objectForKey("level"))->intValue(), 7);
    EXPECT_EQ(As<NSString>(again.objectForKey("name"))->UTF8String(), "Ann");
    // The user's languages answer from beneath the application's values.
    id languageList = again.objectForKey("AppleLanguages");
    auto* languages = As<NSArray>(languageList);
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(As<NSString>(languages->objectAtIndex(0))->UTF8String(), "en");
    EXPECT_EQ(again.valueForKey("@count"), nullptr);
}

TEST(UserDefaults, AFailedWriteKeepsThePreviousFile)
{
    TemporarySandbox sandbox;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(NSNumber::WithInt(1), "kept");
    ASSERT_TRUE(defaults.synchronize());
    std::string before = ReadAll(defaults.FilePath());

    defaults.setObject(NSNumber::WithInt(2), "kept");
    SetFileWriteFailureAfterBytesForTesting(10);
    SetSystemLogSink([](const std::string&) {});
    EXPECT_FALSE(defaults.synchronize());
    SetFileWriteFailureAfterBytesForTesting(-1);
    SetSystemLogSink(nullptr);
    EXPECT_EQ(ReadAll(defaults.FilePath()), before);

    // Still dirty: the next save writes the new value.
    ASSERT_TRUE(defaults.synchronize());
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(As<NSNumber>(NSUserDefaults::standardUserDefaults().objectForKey("kept"))->intValue(), 2);
}

TEST(UserDefaults, ADamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    TemporarySandbox sandbox;
    std::string path = NSUserDefaults::standardUserDefaults().FilePath();
    NSUserDefaults::resetStandardUserDefaults();
    ASSERT_TRUE(WriteFileReplacing(path, "<plist><dict><key>a</key>"));
    std::vector<std::string> log;
    SetSystemLogSink([&](const std::string& line) { log.push_back(line); });
    // The notice reaches standard error too: a headless run has no system log to read.
    testing::internal::CaptureStderr();
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    const std::string standardError = testing::internal::GetCapturedStderr();
    SetSystemLogSink(nullptr);
    EXPECT_EQ(defaults.objectForKey("a"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("damaged"), std::string::npos);
    EXPECT_EQ(standardError, log[0] + "\n");
    EXPECT_EQ(ReadAll(path + ".damaged"), "<plist><dict><key>a</key>");
}

// An installed application finds its folders made: the first file of a fresh home can be written.
TEST(Sandbox, TheFoldersOfAFreshHomeExistOnceAskedFor)
{
    TemporarySandbox sandbox;
    const struct
    {
        uikit::NSSearchPathDirectory directory;
        const char* folder;
    } cases[] = {{uikit::NSDocumentDirectory, "/Documents"},
                 {uikit::NSLibraryDirectory, "/Library"},
                 {uikit::NSCachesDirectory, "/Library/Caches"}};
    for (const auto& c : cases)
    {
        const std::string expected = sandbox.Home() + c.folder;
        EXPECT_FALSE(std::filesystem::exists(expected)) << c.folder;
        const std::vector<std::string> found =
            uikit::NSSearchPathForDirectoriesInDomains(c.directory, uikit::NSUserDomainMask, true);
        ASSERT_EQ(found, std::vector<std::string>{expected});
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << c.folder;
        EXPECT_TRUE(std::ofstream(expected + "/first").good()) << c.folder;
    }
    // The unexpanded form names the folder and makes nothing.
    EXPECT_EQ(uikit::NSSearchPathForDirectoriesInDomains(uikit::NSDocumentDirectory, uikit::NSUserDomainMask, false),
              std::vector<std::string>{"~/Documents"});
    EXPECT_FALSE(std::filesystem::exists("~"));
}

TEST(Bundle, InfoPlistAndDataAssetNames)
{
    TemporarySandbox sandbox;
    std::string bundle = sandbox.Home() + "/Tovra.app";
    ASSERT_TRUE(WriteFileReplacing(bundle + "/Info.plist",
                                   "<plist><dict><key>CFBundleIdentifier</key><string>com.example.game</string>"
                                   "<key>CFBundleVersion</key><string>1.2</string></dict></plist>"));
    ASSERT_TRUE(WriteFileReplacing(bundle + "/Assets/level/one", "12345"));
    ASSERT_TRUE(WriteFileReplacing(sandbox.Home() + "/secret", "no"));
    EXPECT_EQ(NSBundle::mainBundle().bundlePath(), bundle);
    EXPECT_EQ(NSBundle::mainBundle().bundleIdentifier(), "com.example.game");
    EXPECT_EQ(As<NSString>(NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion"))->UTF8String(), "1.2");

    auto asset = NSDataAsset::initWithName("level/one");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->data()->length(), 5u);
    for (const char* name : {"", "level", "../secret", "level/../../secret", "/etc/passwd", "level//one", "./level/one", "missing"})
        EXPECT_EQ(NSDataAsset::initWithName(name), nullptr) << name;
}

TEST(Device, VersionsCompareAsNumbers)
{
    EXPECT_LT(CompareVersions("9.2", "9.10"), 0);
    EXPECT_EQ(CompareVersions("9", "9.0.0"), 0);
    EXPECT_GT(CompareVersions("10.0", "9.3.5"), 0);
    DeviceProfile saved = GetDeviceProfile();
    DeviceProfile old = saved;
    old.systemVersion = "8.4";
    SetDeviceProfile(old);
    EXPECT_FALSE(NSDataAsset::IsAvailable());
    SetDeviceProfile(saved);
    EXPECT_TRUE(NSDataAsset::IsAvailable());
}

TEST(Device, ProfileFromAPropertyListFile)
{
    TemporarySandbox sandbox;
    DeviceProfile saved = GetDeviceProfile();
    std::string path = sandbox.Home() + "/device.plist";
    ASSERT_TRUE(WriteFileReplacing(path,
        "<plist><dict><key>machine</key><string>iPad6,7</string><key>idiom</key><integer>1</integer>"
        "<key>preferredLanguages</key><array><string>pt-BR</string></array>"
        "<key>reachabilityFlags</key><integer>262146</integer></dict></plist>"));
    ASSERT_TRUE(LoadDeviceProfile(path));
    std::string machine;
    ASSERT_TRUE(SysctlByName("hw.machine", &machine));
    EXPECT_EQ(machine, "iPad6,7");
    EXPECT_EQ(UIDevice::currentDevice().userInterfaceIdiom(), UIUserInterfaceIdiomPad);
    EXPECT_EQ(GetDeviceProfile().preferredLanguages, std::vector<std::string>{"pt-BR"});
    EXPECT_EQ(GetDeviceProfile().reachabilityFlags, kReachabilityFlagReachable | kReachabilityFlagIsWWAN);
    EXPECT_EQ(GetDeviceProfile().systemVersion, saved.systemVersion);
    SetSystemLogSink([](const std::string&) {});
    EXPECT_FALSE(LoadDeviceProfile(sandbox.Home() + "/missing.plist"));
    SetSystemLogSink(nullptr);
    EXPECT_EQ(GetDeviceProfile().machine, "iPad6,7");
    SetDeviceProfile(saved);
}
