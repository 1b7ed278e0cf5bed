#include "Runtime/Settings/BuildSettings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
const char kDefaultVersion[] = "1.6.0";

uint64_t LittleEndianWord(const Hash128& hash, int half)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | hash.hashData.bytes[half * 8 + i];
    return value;
}
} // namespace

bool ScriptHashKeyLess(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = LittleEndianWord(a, 0), b0 = LittleEndianWord(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return LittleEndianWord(a, 1) < LittleEndianWord(b, 1);
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(BuildSettings, GlobalGameManager, &ProduceHelper<BuildSettings>, false);
}

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetGlobalManagerSlot(kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return GetBuildSettings();
}

BuildSettings::BuildSettings(MemoryLabel label)
    : GlobalGameManager(label), hasShadows(true), hasSoftShadows(true), hasLocalLightShadows(true), enableDynamicBatching(true),
      isDebugBuild(true), usesOnMouseEvents(true), hasClusterRendering(false), m_Version(kDefaultVersion),
      m_GraphicsAPIs(kMemDynamicArray), m_NumericVersion(PackVersionNumber(kDefaultVersion))
{
    std::memset(m_UnusedFlags, 0, sizeof(m_UnusedFlags));
}

void BuildSettings::AwakeAfterLoad(int /*mode*/)
{
    m_LevelNames.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelNames[i] = FormatString("level%d", int(i));
    m_NumericVersion = PackVersionNumber(m_Version.c_str());
}

// The lookups are binary searches, so stored tables that are out of order (damaged or written by
// hand) are put in order rather than answering wrongly.
void BuildSettings::SortHashTables()
{
    std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(),
                     [](const RuntimeClassHashEntry& a, const RuntimeClassHashEntry& b) { return a.first < b.first; });
    std::stable_sort(scriptHashes.begin(), scriptHashes.end(), [](const ScriptHashEntry& a, const ScriptHashEntry& b) {
        return ScriptHashKeyLess(a.first, b.first);
    });
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || size_t(index) >= m_LevelNames.size())
        return std::string();
    return m_LevelNames[index];
}

int BuildSettings::GetSceneIndex(const std::string& name) const
{
    // A scene path without a folder has an empty remainder, which an empty name would match.
    if (name.empty())
        return -1;
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string path = RemoveExtension(scenes[i]);
        if (CompareCaseInsensitive(name.c_str(), LastPathComponent(path).c_str()) == 0 ||
            CompareCaseInsensitive(name.c_str(), SkipFirstPathComponent(path).c_str()) == 0)
            return int(i);
    }
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(int classID) const
{
    auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                                  [](const RuntimeClassHashEntry& entry, int id) { return entry.first < id; });
    if (found != runtimeClassHashes.end() && found->first == classID)
        return found->second;
    return Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& hash) const
{
    auto found = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), hash,
                                  [](const ScriptHashEntry& entry, const Hash128& key) {
                                      return ScriptHashKeyLess(entry.first, key);
                                  });
    if (found != scriptHashes.end() && !ScriptHashKeyLess(hash, found->first))
        return found->second;
    return Hash128();
}
