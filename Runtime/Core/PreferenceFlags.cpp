#include "Runtime/Core/PreferenceFlags.h"

#include <map>

namespace
{
std::map<std::string, std::string>& MemoryStore()
{
    static std::map<std::string, std::string> s_Values;
    return s_Values;
}

bool MemoryGetString(const char* key, std::string* value)
{
    auto found = MemoryStore().find(key);
    if (found == MemoryStore().end())
        return false;
    *value = found->second;
    return true;
}

void MemorySetString(const char* key, const char* value)
{
    MemoryStore()[key] = value;
}

const PreferenceStoreServices s_MemoryServices = {MemoryGetString, MemorySetString};
const PreferenceStoreServices* s_Services = &s_MemoryServices;
} // namespace

void SetPreferenceStoreServices(const PreferenceStoreServices* services)
{
    s_Services = services != nullptr ? services : &s_MemoryServices;
}

std::string GetPreferenceString(const char* key)
{
    std::string value;
    if (!s_Services->GetString(key, &value))
        value.clear();
    return value;
}

void SetPreferenceString(const char* key, const std::string& value)
{
    s_Services->SetString(key, value.c_str());
}

bool GetPreferenceBool(const char* key, bool defaultValue)
{
    const std::string value = GetPreferenceString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPreferenceBool(const char* key, bool flag)
{
    s_Services->SetString(key, flag ? "yes" : "no");
}
