#include "Runtime/Core/PreferenceFlags.h"

#include <map>
#include <mutex>
#include <variant>

#include "Platform/iOS/PlatformLayer.h"

namespace
{
// Until the shell installs its persistent store, values live in memory for the process; nothing is
// ever written out.
struct MemoryStore
{
    std::mutex mutex;
    std::map<std::string, std::variant<int, float, std::string>> values;
};

MemoryStore& GetMemoryStore()
{
    static MemoryStore s_Store;
    return s_Store;
}

template <class T> bool MemoryGet(const char* key, T* value)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto found = store.values.find(key);
    if (found == store.values.end() || !std::holds_alternative<T>(found->second))
        return false;
    *value = std::get<T>(found->second);
    return true;
}

template <class T> bool MemorySet(const char* key, T value)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.values[key] = std::move(value);
    return true;
}

bool MemorySetString(const char* key, const char* value)
{
    return MemorySet(key, std::string(value));
}

bool MemoryHasKey(const char* key)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.values.count(key) != 0;
}

void MemoryDeleteKey(const char* key)
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.values.erase(key);
}

void MemoryDeleteAll()
{
    MemoryStore& store = GetMemoryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.values.clear();
}

bool MemorySynchronize()
{
    return true;
}

const PreferenceStoreServices& Store()
{
    return *GetPlatformLayer().preferences;
}
} // namespace

extern const PreferenceStoreServices kMemoryPreferenceStore;
constinit const PreferenceStoreServices kMemoryPreferenceStore = {
    MemoryGet<int>,   MemoryGet<std::string>, MemorySetString, MemoryGet<float>, MemorySet<int>,
    MemorySet<float>, MemoryHasKey,           MemoryDeleteKey, MemoryDeleteAll,  MemorySynchronize};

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
