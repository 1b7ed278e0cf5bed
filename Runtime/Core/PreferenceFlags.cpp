#include "Runtime/Core/PreferenceFlags.h"

#include <map>
#include <mutex>

#include "Platform/iOS/PlatformLayer.h"

namespace
{
// Until the shell installs its persistent store, strings live in memory for the process. The store
// never holds integers of its own, so integer reads answer their default.
struct MemoryStore
{
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

MemoryStore& GetMemoryStore()
{
    static MemoryStore s_Store;
    return s_Store;
}

bool MemoryGetInt(const char*, int*)
{
    return false;
}

bool MemoryGetString(const char* key, std::string* value)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto found = store.values.find(key);
    if (found == store.values.end())
        return false;
    *value = found->second;
    return true;
}

void MemorySetString(const char* key, const char* value)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.values[key] = value;
}

const PreferenceStoreServices& Store()
{
    return *GetPlatformLayer().preferences;
}
} // namespace

extern const PreferenceStoreServices kMemoryPreferenceStore;
constinit const PreferenceStoreServices kMemoryPreferenceStore = {MemoryGetInt, MemoryGetString, MemorySetString};

int GetPreferenceInt(const char* key, int defaultValue)
{
    int value = 0;
    return Store().GetInt(key, &value) ? value : defaultValue;
}

std::string GetPreferenceString(const char* key)
{
    std::string value;
    if (!Store().GetString(key, &value))
        value.clear();
    return value;
}

void SetPreferenceString(const char* key, const std::string& value)
{
    Store().SetString(key, value.c_str());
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
    Store().SetString(key, flag ? "yes" : "no");
}
