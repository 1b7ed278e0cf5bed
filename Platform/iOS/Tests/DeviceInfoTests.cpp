#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Kits/Crypto/Digest.h"
#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Platform/iOS/StringConversions.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"

TEST(DeviceInfo, ModelsGiveTheirGenerationAndDPI)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    const Case cases[] = {
        {"iPhone2,1", 3, 163},   {"iPhone2,2", 10001, 326}, {"iPhone3,3", 8, 326},   {"iPhone4,1", 11, 326},
        {"iPhone5,2", 13, 326},  {"iPhone5,3", 17, 326},    {"iPhone6,1", 18, 326},  {"iPhone7,2", 21, 326},
        {"iPhone7,1", 22, 401},  {"iPhone8,1", 25, 326},    {"iPhone8,2", 26, 401},  {"iPhone8,4", 29, 326},
        {"iPhone9,1", 10001, 326}, {"iPod4,1", 9, 326},     {"iPod4,2", 10003, 326}, {"iPod5,1", 14, 326},
        {"iPad2,4", 10, 132},    {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},    {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264},    {"iPad4,4", 20, 326},      {"iPad4,6", 20, 326},    {"iPad4,7", 23, 326},
        {"iPad5,1", 28, 326},    {"iPad5,2", 28, 326},      {"iPad5,3", 24, 264},    {"iPad6,7", 27, 264},
        {"iPad6,8", 27, 264},    {"iPad6,3", 30, 264},      {"iPad6,4", 30, 264},    {"iPad6,5", 10002, 264},
        {"iPad5,", 10002, 264},  {"iPad7,1", 10002, 264},   {"x86_64", 0, 0},        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetDeviceGenerationOfModel(c.model), c.generation) << c.model;
        EXPECT_EQ(GetDeviceDPIOfModel(c.model), c.dpi) << c.model;
    }
}

TEST(DeviceInfo, TheDeviceIsAskedOnceAndKept)
{
    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.machine = "iPad6,3";
    profile.systemName = "iPadOS";
    profile.systemVersion = "9.3.5";
    uikit::SetDeviceProfile(profile);
    EXPECT_STREQ(GetDeviceModel(), "iPad6,3");
    EXPECT_EQ(GetDeviceGeneration(), 30);
    EXPECT_TRUE(IsStylusDevice());
    EXPECT_EQ(GetDeviceDPI(), 264.0f);
    EXPECT_STREQ(GetOperatingSystem(), "iPadOS 9.3.5");

    profile.machine = "iPhone8,1";
    profile.systemName = "renamed";
    uikit::SetDeviceProfile(profile);
    EXPECT_STREQ(GetSystemName(), "iPadOS");
    EXPECT_STREQ(GetDeviceModel(), "iPad6,3");
    ResetDeviceInfo();
    EXPECT_STREQ(GetSystemName(), "renamed");
    EXPECT_FALSE(IsStylusDevice());

    profile.systemName.clear();
    uikit::SetDeviceProfile(profile);
    ResetDeviceInfo();
    EXPECT_EQ(GetSystemName(), nullptr);
    EXPECT_EQ(GetProcessorFrequency(), 0);
    EXPECT_NE(GetProcessorType(), nullptr);
    EXPECT_EQ(GetAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
}

TEST(DeviceInfo, LanguageCodes)
{
    struct Case
    {
        const char* code;
        int value;
    };
    const Case cases[] = {
        {"en", 10},     {"en-GB", 10},  {"pt-BR", 28},   {"pt", 28},   {"zh", 6},   {"zh-Hans", 40},
        {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 6},    {"iw", 17},   {"nb", 26},  {"hr", 31},
        {"sr-Latn", 31}, {"xx", 42},    {"e", 42},       {"", 42},     {nullptr, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageOfCode(c.code), c.value) << (c.code ? c.code : "null");

    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.preferredLanguages = {"pt-BR", "en"};
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(GetSystemLanguage(), 28);
    profile.preferredLanguages.clear();
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(GetSystemLanguage(), 42);
    // The application's own "AppleLanguages" comes before the user's.
    uikit::NSUserDefaults::standardUserDefaults().setObject(
        std::make_shared<uikit::NSArray>(std::vector<uikit::id>{std::make_shared<uikit::NSString>("zh-HK")}), "AppleLanguages");
    EXPECT_EQ(GetSystemLanguage(), 41);
}

TEST(DeviceInfo, ReachabilityFlags)
{
    const uint32_t reachable = uikit::kReachabilityFlagReachable, required = uikit::kReachabilityFlagConnectionRequired,
                   carrier = uikit::kReachabilityFlagIsWWAN;
    struct Case
    {
        bool readable;
        uint32_t flags;
        int result;
    };
    const Case cases[] = {
        {false, reachable, 0},
        {true, 0, 0},
        {true, carrier, 0},
        {true, reachable, 2},
        {true, reachable | required, 0},
        {true, reachable | carrier, 1},
        {true, reachable | required | carrier, 1},
        {true, reachable | uikit::kReachabilityFlagTransientConnection, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetReachabilityOfFlags(c.readable, c.flags), c.result) << c.readable << " " << c.flags;

    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.reachabilityFlags = reachable | carrier;
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(GetInternetReachability(), 1);
    profile.reachabilityReadable = false;
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(GetInternetReachability(), 0);
}

TEST(DeviceInfo, DigestsAndIdentifiers)
{
    struct Case
    {
        const char* message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
    {
        uint8_t digest[16];
        EXPECT_TRUE(ComputeMD5(c.message, strlen(c.message), digest));
        EXPECT_EQ(crypto::ToHex(digest, 16), c.digest) << c.message;
    }

    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.systemVersion = "6.1";
    profile.en0Address = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
    uikit::SetDeviceProfile(profile);
    // MD5 of "02:00:5E:10:00:01".
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), "836920780f6c8e878eb1ebe5b4f19d42");
    profile.en0Address.clear();
    uikit::SetDeviceProfile(profile);
    ResetDeviceInfo();
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), profile.identifierForVendor.c_str());
    profile.systemVersion = "10.0";
    profile.en0Address = {1, 2, 3, 4, 5, 6};
    uikit::SetDeviceProfile(profile);
    ResetDeviceInfo();
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), profile.identifierForVendor.c_str());
    EXPECT_STREQ(GetVendorIdentifier(), profile.identifierForVendor.c_str());
}

TEST(DeviceInfo, MemoryInMebibytes)
{
    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.physicalMemory = 3ull * 1048576 * 1024 + 1048575;
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(GetPhysicalMemorySize(), 3072);
    profile.memorySizeReadable = false;
    uikit::SetDeviceProfile(profile);
    EXPECT_GT(GetPhysicalMemorySize(), 0);
}

TEST(DeviceInfo, BundleFactsAndFolders)
{
    IOSTestSandbox sandbox;
    std::filesystem::create_directories(sandbox.Bundle());
    auto writeInfo = [&](const char* entries) {
        std::ofstream(sandbox.Bundle() + "/Info.plist", std::ios::trunc) << "<plist><dict>" << entries << "</dict></plist>";
        uikit::NSBundle::SetMainBundlePath("");
        ResetDeviceInfo();
    };
    writeInfo("<key>CFBundleVersion</key><string>41</string><key>CFBundleShortVersionString</key><string>1.4</string>"
              "<key>UILaunchStoryboardName</key><string>Launch</string>");
    EXPECT_STREQ(GetApplicationVersion(), "41");
    EXPECT_STREQ(GetLaunchStoryboardName(), "Launch");
    writeInfo("<key>CFBundleShortVersionString</key><string>1.4</string>");
    EXPECT_STREQ(GetApplicationVersion(), "1.4");
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);

    EXPECT_EQ(GetBundlePath(), sandbox.Bundle());
    EXPECT_EQ(GetDocumentsPath(), sandbox.Home() + "/Documents");
    EXPECT_EQ(GetLibraryPath(), sandbox.Home() + "/Library");
    EXPECT_EQ(GetCachesPath(), sandbox.Home() + "/Library/Caches");

    uikit::UIApplication::sharedApplication().Reset();
    EXPECT_TRUE(OpenURL("https://example.com/page"));
    EXPECT_FALSE(OpenURL("no scheme"));
    EXPECT_FALSE(OpenURL(nullptr));
    EXPECT_EQ(uikit::UIApplication::sharedApplication().OpenedURLs(), std::vector<std::string>{"https://example.com/page"});
    uikit::UIApplication::sharedApplication().Reset();
}

TEST(StringConversions, TextCrossesAsUTF8)
{
    EXPECT_EQ(NSStringFromString("h\xC3\xA9llo")->UTF8String(), "h\xC3\xA9llo");
    EXPECT_EQ(NSStringFromString(std::string("a\0b", 3))->UTF8String(), std::string("a\0b", 3));
    EXPECT_EQ(NSStringFromString("bad \xC3(")->UTF8String(), "");
    EXPECT_EQ(NSStringFromString(static_cast<const char*>(nullptr))->UTF8String(), "");
    EXPECT_EQ(StringFromNSString(uikit::id()), "");
    EXPECT_EQ(StringFromNSString(uikit::NSNumber::WithInt(3)), "");
    EXPECT_EQ(StringFromNSString(NSStringFromString("text")), "text");
}
