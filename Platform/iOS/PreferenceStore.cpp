#include "Platform/iOS/PreferenceStore.h"

#include <cstring>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Platform/iOS/StringConversions.h"
#include "Runtime/Core/PreferenceFlags.h"
#include "Runtime/Settings/PreferenceStoreInterface.h"

namespace
{
std::string StoreKey(const char* key)
{
    std::string mapped = key != nullptr ? key : "";
    for (char& c : mapped)
        if (c == '@')
            c = '_';
    return mapped;
}

uikit::NSUserDefaults& Store()
{
    return uikit::NSUserDefaults::standardUserDefaults();
}

const uikit::NSNumber* AsNumber(const uikit::id& value)
{
    return uikit::As<uikit::NSNumber>(value);
}

bool IsIntegerEncoding(const char* type)
{
    return type[0] != '\0' && strchr("cCiIsSlLqQ", type[0]) != nullptr;
}

bool IsFloatEncoding(const char* type)
{
    return strcmp(type, "f") == 0 || strcmp(type, "d") == 0;
}

class UserDefaultsPreferenceStore : public PreferenceStoreInterface
{
public:
    int GetInt(const char* key, int defaultValue) override { return PrefsGetInt(key, defaultValue); }
};

bool FlagGetString(const char* key, std::string* value)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    if (uikit::As<uikit::NSString>(stored) == nullptr)
        return false;
    *value = StringFromNSString(stored);
    return true;
}

void FlagSetString(const char* key, const char* value)
{
    PrefsSetString(key, value);
}

const PreferenceStoreServices s_FlagServices = {FlagGetString, FlagSetString};
} // namespace

bool PrefsSetInt(const char* key, int32_t value)
{
    Store().setObject(uikit::NSNumber::WithInt(value), StoreKey(key));
    return true;
}

bool PrefsSetFloat(const char* key, float value)
{
    Store().setObject(uikit::NSNumber::WithFloat(value), StoreKey(key));
    return true;
}

bool PrefsSetString(const char* key, const char* value)
{
    Store().setObject(NSStringFromString(value), StoreKey(key));
    return true;
}

int32_t PrefsGetInt(const char* key, int32_t defaultValue)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    const uikit::NSNumber* number = AsNumber(stored);
    return number != nullptr && IsIntegerEncoding(number->objCType()) ? number->intValue() : defaultValue;
}

float PrefsGetFloat(const char* key, float defaultValue)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    const uikit::NSNumber* number = AsNumber(stored);
    return number != nullptr && IsFloatEncoding(number->objCType()) ? number->floatValue() : defaultValue;
}

std::string PrefsGetString(const char* key, const char* defaultValue)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    if (uikit::As<uikit::NSString>(stored) != nullptr)
        return StringFromNSString(stored);
    return defaultValue != nullptr ? defaultValue : "";
}

bool PrefsHasKey(const char* key)
{
    return Store().valueForKey(StoreKey(key)) != nullptr;
}

void PrefsDeleteKey(const char* key)
{
    Store().removeObjectForKey(StoreKey(key));
}

void PrefsDeleteAll()
{
    for (const std::string& key : Store().dictionaryRepresentation()->allKeys())
        Store().removeObjectForKey(key);
}

bool PrefsSynchronize()
{
    return Store().synchronize();
}

void InstallPreferenceStore()
{
    static UserDefaultsPreferenceStore s_Store;
    SetPreferenceStoreInterface(&s_Store);
    SetPreferenceStoreServices(&s_FlagServices);
}
