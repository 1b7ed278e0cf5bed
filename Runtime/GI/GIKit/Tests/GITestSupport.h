#pragma once
// The GI runtime's tests: the sample GI scene in a folder of its own, lightmap settings and light
// probes in their manager slot, a runtime manager whose update manager records the commands that
// reach its worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Kits/GIKit/UpdateManager.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "tools/gi_data_writer/GISceneWriter.h"

namespace gi_test
{
using GIDataWriter::GIScene;

inline void EnsureGITestEngine()
{
    EnsureClassRegistry();
    CreateFileSystem();
    static bool slots = [] {
        InitializeGlobalManagerSlots();
        return true;
    }();
    (void)slots;
}

// Made as loading makes them, destroyed with the holder.
template <class T> T* MakeObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Lightmap settings in their slot with the scene's mapping and light probes; the slot is given
// back and both objects destroyed at the end.
class SceneSettingsScope
{
public:
    explicit SceneSettingsScope(const GIScene& scene, bool withProbes = true)
    {
        EnsureGITestEngine();
        m_Previous = GetGlobalManagerSlot(kLightmapSettings);
        settings = MakeObject<LightmapSettings>();
        GIDataWriter::FillSceneMapping(settings->m_GIKitSceneMapping, scene);
        if (withProbes)
        {
            probes = MakeObject<LightProbes>();
            GIDataWriter::FillLightProbes(*probes, scene);
            settings->m_LightProbes.SetInstanceID(probes->GetInstanceID());
        }
        SetGlobalManagerSlot(kLightmapSettings, settings);
    }
    ~SceneSettingsScope()
    {
        SetGlobalManagerSlot(kLightmapSettings, m_Previous);
        Object::DeleteObjectNow(settings);
        if (probes != nullptr) Object::DeleteObjectNow(probes);
    }
    SceneSettingsScope(const SceneSettingsScope&) = delete;
    SceneSettingsScope& operator=(const SceneSettingsScope&) = delete;

    LightmapSettings* settings = nullptr;
    LightProbes* probes = nullptr;

private:
    Object* m_Previous = nullptr;
};

// The scene's GI files in a folder of their own, removed at the end.
class GIFolder
{
public:
    explicit GIFolder(const GIScene& scene) : m_Directory("tovra-gi")
    {
        EXPECT_TRUE(GIDataWriter::WriteGIFiles(Path(), scene));
    }
    std::string Path() const { return m_Directory.Path() + "/GI/Sample"; }
    // The file of a hash and extension, named as the writer names it.
    std::string File(const Hash128& hash, const char* extension) const
    {
        return Path() + "/" + GIDataWriter::FileNameOf(hash, extension);
    }
    void Remove(const Hash128& hash, const char* extension) const { std::remove(File(hash, extension).c_str()); }
    void Overwrite(const Hash128& hash, const char* extension, const GIDataWriter::Bytes& bytes) const
    {
        EXPECT_TRUE(GIDataWriter::WriteFile(File(hash, extension), bytes));
    }
    const TempDirectory& Root() const { return m_Directory; }

private:
    TempDirectory m_Directory;
};

inline Hash128 InputHashOf(const GIDataWriter::SceneSystem& system)
{
    Hash128 hash;
    std::memcpy(hash.hashData.bytes, &system.data.id, 16);
    return hash;
}

inline Hash128 IdentifierOf(const GIDataWriter::SceneProbeSet& probeSet)
{
    Hash128 hash;
    std::memcpy(hash.hashData.bytes, &probeSet.id, 16);
    return hash;
}

inline const char* KindName(gikit::CommandKind kind)
{
    static const char* const kNames[] = {"AddSystem",      "RemoveSystem",      "AddProbeSet",      "RemoveProbeSet",
                                         "SetParameter",   "SetUpdateCounter",  "UpdateEnvironment", "RemoveEnvironment",
                                         "MarkAllChanged", "UpdateLight",       "RemoveLight",       "SetWorkerProperties",
                                         "Update",         "Flush",             "Stop"};
    return kNames[int(kind)];
}

// The commands that reached the worker since the last take, after a flush (which is left out), as
// "Kind" or "Kind <first byte of the identifier>" for the kinds that name one.
inline std::vector<std::string> TakeCommands(gikit::MultithreadCpuUpdateManager& manager)
{
    manager.Flush();
    std::vector<std::string> out;
    const auto entries = manager.GetCommandLog().Take();
    for (size_t i = 0; i + 1 < entries.size(); ++i)
    {
        const gikit::CommandLogEntry& entry = entries[i];
        std::string text = KindName(entry.kind);
        switch (entry.kind)
        {
        case gikit::CommandKind::AddSystem:
        case gikit::CommandKind::RemoveSystem:
        case gikit::CommandKind::AddProbeSet:
        case gikit::CommandKind::RemoveProbeSet:
        case gikit::CommandKind::SetParameter:
        {
            char id[8];
            std::snprintf(id, sizeof(id), " %02x", unsigned(entry.id.A & 0xFF));
            text += id;
            break;
        }
        case gikit::CommandKind::SetUpdateCounter:
            text += " " + std::to_string(entry.value);
            break;
        default:
            break;
        }
        out.push_back(text);
    }
    return out;
}

// A runtime manager of the test's own with its update manager made and recording.
struct RecordingManager
{
    RecordingManager()
    {
        EnsureGITestEngine();
        manager.RecreateUpdateManager();
        if (HLRTManager* updates = manager.GetUpdateManager())
        {
            updates->GetCommandLog().Enable(true);
            TakeCommands(*updates);
        }
    }
    std::vector<std::string> Commands() { return TakeCommands(*manager.GetUpdateManager()); }

    GIKitRuntimeManager manager;
};

inline size_t CountOf(const std::vector<std::string>& messages, const std::string& text)
{
    return size_t(std::count(messages.begin(), messages.end(), text));
}

inline int Count(const std::vector<std::string>& commands, const std::string& text)
{
    int count = 0;
    for (const std::string& command : commands)
        count += command == text;
    return count;
}
} // namespace gi_test
