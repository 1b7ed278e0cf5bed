#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"

struct RuntimeClassHashEntry
{
    int first = 0;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct ScriptHashEntry
{
    Hash128 first;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Facts about the game as it was built: its scenes in build order, the engine version that made
// its data, the rendering and input features in use, type hashes for asset bundles and the
// graphics APIs it was built for. Loaded from the global settings; read-only afterwards.
class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141, "BuildSettings")
    DECLARE_OBJECT_SERIALIZE()

    explicit BuildSettings(MemoryLabel label);

    // Level names and the numeric version follow the loaded data.
    void AwakeAfterLoad(int mode) override;

    // "level<index>", or empty for an index outside the scenes.
    std::string GetLevelName(int index) const;
    // The first scene whose path without extension matches name (case-insensitively) by its file
    // name or by its path without the first folder; -1 when none does.
    int GetSceneIndex(const std::string& name) const;
    // Sixteen zero bytes when nothing is stored for the key.
    Hash128 GetRuntimeClassHash(int classID) const;
    Hash128 GetScriptHash(const Hash128& hash) const;
    uint32_t GetNumericVersion() const { return m_NumericVersion; }

    std::vector<std::string> scenes;
    std::vector<std::string> preloadedPlugins;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    std::string m_Version;
    std::string m_AuthToken;
    // Sorted by class ID; script hashes sorted by key (see ScriptHashKeyLess).
    std::vector<RuntimeClassHashEntry> runtimeClassHashes;
    std::vector<ScriptHashEntry> scriptHashes;
    dynamic_array<int> m_GraphicsAPIs;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void SortHashTables();

    std::vector<std::string> m_LevelNames;
    uint32_t m_NumericVersion;
    // Stored flags this program reads and does not use; their field names are ours.
    bool m_UnusedFlags[7];
};

// Keys order by their first eight bytes, then their last eight, each as a little-endian number.
bool ScriptHashKeyLess(const Hash128& a, const Hash128& b);

// The manager of global manager slot 10; null when none was loaded.
BuildSettings* GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(m_UnusedFlags[0], "m_UnusedFlag0");
    transfer.Transfer(m_UnusedFlags[1], "m_UnusedFlag1");
    transfer.Transfer(m_UnusedFlags[2], "m_UnusedFlag2");
    transfer.Transfer(m_UnusedFlags[3], "m_UnusedFlag3");
    transfer.Transfer(m_UnusedFlags[4], "m_UnusedFlag4");
    transfer.Transfer(m_UnusedFlags[5], "m_UnusedFlag5");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(m_UnusedFlags[6], "m_UnusedFlag6");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    if (transfer.IsReading())
        SortHashTables();
}
