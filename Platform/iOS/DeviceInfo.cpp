#include "Platform/iOS/DeviceInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "Kits/Crypto/Digest.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/StringConversions.h"
#include "Runtime/Core/ApplicationVersionCache.h"

namespace
{
// Answers kept for the process; an empty optional has not been asked yet, a null text is a
// question the device could not answer.
struct KeptText
{
    std::optional<std::string> value;
    bool present = false;
};

std::mutex s_Lock;
KeptText s_Model, s_SystemName, s_SystemVersion, s_OperatingSystem, s_ProcessorType, s_UniqueIdentifier,
    s_VendorIdentifier, s_LaunchStoryboard;

template <class F> const char* Keep(KeptText& kept, F compute)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!kept.value)
    {
        std::optional<std::string> computed = compute();
        kept.present = computed.has_value();
        kept.value = computed.value_or(std::string());
    }
    return kept.present ? kept.value->c_str() : nullptr;
}

// The number after the comma of "<prefix><number>,<number>", or -1.
int NumberAfterComma(const char* model)
{
    const char* comma = strchr(model, ',');
    if (comma == nullptr || comma[1] < '0' || comma[1] > '9')
        return -1;
    return atoi(comma + 1);
}

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

struct Generation
{
    int generation;
    float dpi;
};

Generation Classify(const char* model)
{
    const int n = NumberAfterComma(model);
    if (strcmp(model, "iPhone2,1") == 0) return {3, 163};
    if (StartsWith(model, "iPhone3,")) return {8, 326};
    if (StartsWith(model, "iPhone4,")) return {11, 326};
    if (StartsWith(model, "iPhone5,")) return n < 3 ? Generation{13, 326} : Generation{17, 326};
    if (StartsWith(model, "iPhone6,")) return {18, 326};
    if (StartsWith(model, "iPhone7,2")) return {21, 326};
    if (StartsWith(model, "iPhone7,1")) return {22, 401};
    if (StartsWith(model, "iPhone8,1")) return {25, 326};
    if (StartsWith(model, "iPhone8,2")) return {26, 401};
    if (StartsWith(model, "iPhone8,4")) return {29, 326};
    if (strcmp(model, "iPod4,1") == 0) return {9, 326};
    if (StartsWith(model, "iPod5,")) return {14, 326};
    if (StartsWith(model, "iPad2,")) return n < 5 ? Generation{10, 132} : Generation{15, 163};
    if (StartsWith(model, "iPad3,")) return n < 4 ? Generation{12, 264} : Generation{16, 264};
    if (StartsWith(model, "iPad4,"))
        return n < 4 ? Generation{19, 264} : n <= 6 ? Generation{20, 326} : Generation{23, 326};
    if (StartsWith(model, "iPad5,") && (n == 1 || n == 2)) return {28, 326};
    if (StartsWith(model, "iPad5,") && n >= 3) return {24, 264};
    if (StartsWith(model, "iPad6,") && (n == 7 || n == 8)) return {27, 264};
    if (StartsWith(model, "iPad6,") && (n == 3 || n == 4)) return {30, 264};
    if (StartsWith(model, "iPhone")) return {10001, 326};
    if (StartsWith(model, "iPad")) return {10002, 264};
    if (StartsWith(model, "iPod")) return {10003, 326};
    return {0, 0};
}

struct LanguageCode
{
    const char* code;
    int value;
};

const LanguageCode kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},       {"ca", 5},       {"zh", 6},      {"zh-Hans", 40},
    {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31}, {"cs", 7}, {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11},
    {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},      {"he", 17},      {"iw", 17},     {"hu", 18},
    {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22},      {"ko", 23},      {"lv", 24},     {"lt", 25},
    {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29},      {"ru", 30},      {"sr", 31},     {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37},      {"uk", 38},      {"vi", 39},
};
const int kUnknownLanguage = 42;

int LookUpLanguage(const std::string& code)
{
    for (const LanguageCode& entry : kLanguages)
        if (code == entry.code)
            return entry.value;
    return -1;
}

std::optional<std::string> InfoText(const char* key)
{
    uikit::id value = uikit::NSBundle::mainBundle().objectForInfoDictionaryKey(key);
    if (uikit::As<uikit::NSString>(value) == nullptr)
        return std::nullopt;
    return StringFromNSString(value);
}

int s_Generation = -1;
float s_DPI = -1;
std::string s_ApplicationVersion;
} // namespace

int GetDeviceGenerationOfModel(const char* model)
{
    return model != nullptr ? Classify(model).generation : 0;
}

float GetDeviceDPIOfModel(const char* model)
{
    return model != nullptr ? Classify(model).dpi : 0;
}

const char* GetDeviceModel()
{
    return Keep(s_Model, []() -> std::optional<std::string> {
        std::string machine;
        if (!uikit::SysctlByName("hw.machine", &machine))
            return std::string();
        return machine;
    });
}

int GetDeviceGeneration()
{
    const char* model = GetDeviceModel();
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Generation < 0)
        s_Generation = GetDeviceGenerationOfModel(model);
    return s_Generation;
}

bool IsStylusDevice()
{
    int generation = GetDeviceGeneration();
    return generation == 27 || generation == 30;
}

float GetDeviceDPI()
{
    const char* model = GetDeviceModel();
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_DPI < 0)
        s_DPI = GetDeviceDPIOfModel(model);
    return s_DPI;
}

const char* GetSystemName()
{
    return Keep(s_SystemName, []() -> std::optional<std::string> {
        std::string name = uikit::UIDevice::currentDevice().systemName();
        return name.empty() ? std::nullopt : std::optional<std::string>(name);
    });
}

const char* GetSystemVersion()
{
    return Keep(s_SystemVersion, []() -> std::optional<std::string> {
        std::string version = uikit::UIDevice::currentDevice().systemVersion();
        return version.empty() ? std::nullopt : std::optional<std::string>(version);
    });
}

const char* GetOperatingSystem()
{
    const char* name = GetSystemName();
    const char* version = GetSystemVersion();
    return Keep(s_OperatingSystem, [&]() -> std::optional<std::string> {
        // A missing part prints as "(null)", as the system's formatting does.
        return std::string(name != nullptr ? name : "(null)") + " " + (version != nullptr ? version : "(null)");
    });
}

const char* GetProcessorType()
{
    return Keep(s_ProcessorType, []() -> std::optional<std::string> {
        std::string architecture = uikit::ProcessorArchitectureName();
        return architecture.empty() ? std::string("UNKNOWN") : architecture;
    });
}

int GetProcessorFrequency()
{
    return 0;
}

int GetPhysicalMemorySize()
{
    uint64_t bytes = 0;
    if (uikit::SysctlMemorySize(&bytes))
        return int(bytes / 1048576);
    uikit::VMStatistics statistics;
    if (uikit::HostVMStatistics(&statistics))
        return int((statistics.freeCount + statistics.activeCount + statistics.inactiveCount + statistics.wireCount) *
                   statistics.pageSize / 1048576);
    return 0;
}

const char* GetVendorIdentifier()
{
    return Keep(s_VendorIdentifier, []() -> std::optional<std::string> {
        return uikit::UIDevice::currentDevice().identifierForVendor();
    });
}

const char* GetDeviceUniqueIdentifier()
{
    return Keep(s_UniqueIdentifier, []() -> std::optional<std::string> {
        uint8_t address[6];
        if (uikit::UIDevice::currentDevice().SystemVersionAtLeast("7.0") || !uikit::HardwareAddressOfInterface("en0", address))
            return uikit::UIDevice::currentDevice().identifierForVendor();
        char text[18];
        snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
                 address[4], address[5]);
        uint8_t digest[crypto::kMD5Length];
        crypto::MD5(text, 17, digest);
        return crypto::ToHex(digest, sizeof digest);
    });
}

// The advertising framework is not part of this platform.
const char* GetAdvertisingIdentifier()
{
    return nullptr;
}

bool IsAdvertisingTrackingEnabled()
{
    return false;
}

bool ComputeMD5(const void* bytes, size_t length, uint8_t digest[16])
{
    crypto::MD5(bytes, length, digest);
    return true;
}

int SystemLanguageOfCode(const char* code)
{
    if (code == nullptr || code[0] == '\0')
        return kUnknownLanguage;
    int value = LookUpLanguage(code);
    if (value < 0 && strlen(code) >= 2)
        value = LookUpLanguage(std::string(code, 2));
    return value < 0 ? kUnknownLanguage : value;
}

int GetSystemLanguage()
{
    uikit::id languages = uikit::NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    const uikit::NSArray* list = uikit::As<uikit::NSArray>(languages);
    if (list == nullptr || list->count() == 0)
        return kUnknownLanguage;
    const uikit::NSString* first = uikit::As<uikit::NSString>(list->objectAtIndex(0));
    return first != nullptr ? SystemLanguageOfCode(first->UTF8String().c_str()) : kUnknownLanguage;
}

int InternetReachabilityOfFlags(bool flagsReadable, uint32_t flags)
{
    if (!flagsReadable || (flags & uikit::kReachabilityFlagReachable) == 0)
        return 0;
    const bool carrier = (flags & uikit::kReachabilityFlagIsWWAN) != 0;
    if ((flags & uikit::kReachabilityFlagConnectionRequired) != 0 && !carrier)
        return 0;
    return carrier ? 1 : 2;
}

int GetInternetReachability()
{
    // The zero IPv4 address asks about the network at large.
    uint8_t address[16] = {16, 2};
    uint32_t flags = 0;
    bool readable = uikit::ReachabilityGetFlags(address, sizeof address, &flags);
    return InternetReachabilityOfFlags(readable, flags);
}

const char* GetApplicationVersion()
{
    ApplicationVersionCache* cache = GetApplicationVersionCache();
    std::lock_guard<std::mutex> lock(s_Lock);
    std::string& kept = s_ApplicationVersion;
    if (cache != nullptr && !cache->version.empty())
        kept.assign(cache->version.data(), cache->version.size());
    if (kept.empty())
    {
        std::optional<std::string> version = InfoText("CFBundleVersion");
        if (!version)
            version = InfoText("CFBundleShortVersionString");
        kept = version.value_or(std::string());
        if (cache != nullptr)
            cache->version.assign(kept.data(), kept.size());
    }
    return kept.c_str();
}

const char* GetLaunchStoryboardName()
{
    return Keep(s_LaunchStoryboard, [] { return InfoText("UILaunchStoryboardName"); });
}

bool OpenURL(const char* url)
{
    return url != nullptr && uikit::UIApplication::sharedApplication().openURL(url);
}

void ResetDeviceInfo()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    for (KeptText* kept : {&s_Model, &s_SystemName, &s_SystemVersion, &s_OperatingSystem, &s_ProcessorType,
                           &s_UniqueIdentifier, &s_VendorIdentifier, &s_LaunchStoryboard})
        *kept = KeptText();
    s_Generation = -1;
    s_DPI = -1;
    s_ApplicationVersion.clear();
    if (ApplicationVersionCache* cache = GetApplicationVersionCache())
        cache->version.clear();
}
