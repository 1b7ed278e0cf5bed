#pragma once
#include <string>

// The shell's preference store as the engine reaches it. GetString answers false when the key
// is absent or holds no string.
struct PreferenceStoreServices
{
    bool (*GetString)(const char* key, std::string* value);
    void (*SetString)(const char* key, const char* value);
};

// Until the shell installs its persistent store, values live in memory for the process.
void SetPreferenceStoreServices(const PreferenceStoreServices* services);

std::string GetPreferenceString(const char* key);
void SetPreferenceString(const char* key, const std::string& value);
// "yes" is true, "no" false, anything else the default.
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool flag);
