#include "Platform/iOS/PreferenceStore.h"

#include <cstring>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Platform/iOS/StringConversions.h"
#include "Platform/iOS/PlatformLayer.h"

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

bool LayerGetInt(const char* key, int* value)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    const uikit::NSNumber* number = AsNumber(stored);
    if (number == nullptr || !IsIntegerEncoding(number->objCType()))
        return false;
    *value = number->intValue();
    return true;
}

bool LayerGetString(const char* key, std::string* value)
{
    uikit::id stored = Store().valueForKey(StoreKey(key));
    if (uikit::As<uikit::NSString>(stored) == nullptr)
        return false;
    *value = StringFromNSString(stored);
    return true;
}

bool LayerGetFloat(const char* key, float* value)
{
    const uikit::NSNumber* number = AsNumber(Store().valueForKey(StoreKey(key)));
    if (number == nullptr || !IsFloatEncoding(number->objCType()))
        return false;
    *value = number->floatValue();
    return true;
}
} // namespace

constinit const PreferenceStoreServices kUserDefaultsPreferenceStore = {
    LayerGetInt, LayerGetString, PrefsSetString, LayerGetFloat,  PrefsSetInt,
    PrefsSetFloat, PrefsHasKey,  PrefsDeleteKey, PrefsDeleteAll, PrefsSynchronize};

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
    int value = 0;
    return LayerGetInt(key, &value) ? value : defaultValue;
}

float PrefsGetFloat(const char* key, float defaultValue)
{
    float value = 0.0f;
    return LayerGetFloat(key, &value) ? value : defaultValue;
}

std::string PrefsGetString(const char* key, const char* defaultValue)
{
    std::string value;
    if (LayerGetString(key, &value))
        return value;
    return defaultValue != nullptr ? defaultValue : "";
}

bool ReadBoolPreference(const char* key, bool defaultValue)
{
    const std::string value = PrefsGetString(key, "");
    return value == "yes" ? true : value == "no" ? false : defaultValue;
}

bool WriteBoolPreference(const char* key, bool value)
{
    return PrefsSetString(key, value ? "yes" : "no");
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
