#include "Runtime/Loading/EngineIdentity.h"

#include "Platform/iOS/PlatformLayer.h"

namespace
{
// Indexed by the platform layer's language numbers 0 to 39.
const char* const kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", //  0-9
    "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is", // 10-19
    "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", // 20-29
    "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", // 30-39
};
} // namespace

const char* GetEngineVersion()
{
    return "5.3.5f1";
}

const char* GetFullEngineVersion()
{
    return "5.3.5f1 (960ebf59018a)";
}

int GetRuntimePlatform()
{
    int (*answer)() = GetPlatformLayer().GetRuntimePlatform;
    return answer != nullptr ? answer() : kRuntimePlatformIPhonePlayer;
}

const char* GetSystemLanguageCode(int languageIndex)
{
    const int count = int(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]));
    return languageIndex >= 0 && languageIndex < count ? kLanguageCodes[languageIndex] : "";
}
