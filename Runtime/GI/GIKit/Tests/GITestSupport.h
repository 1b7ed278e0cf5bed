#pragma once
// The GI runtime's tests: the sample GI scene in a folder of its own, lightmap settings and light
// probes in their manager slot, a runtime manager whose update manager records the commands that
// reach its worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/UpdateManager.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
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

// The classes started as the player starts them: what scenes, lights and renderers need.
inline void EnsureGISceneEngine()
{
    EnsureGITestEngine();
    // Started once, by this or by the texture tests' set-up (the light list is made with the classes).
    if (GetGlobalLightListPtr() != nullptr) return;
    CreateMessageRegistry();
    InitializeAllClasses();
    BuildMessageHandlerTable();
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

// A mesh renderer drawn with one material of the colour, in the scene mapping as the one renderer
// of the system of `systemIndex`, showing the instance given over its lightmap rectangle.
struct ColouredRenderer
{
    ColouredRenderer(const ColorRGBAf& colour, int systemIndex, const gikit::GeoGuid& instance,
                     GIKitSceneMapping& mapping, const Vector4f& lightmapST = Vector4f(1, 1, 0, 0))
    {
        mesh = MakeObject<Mesh>();
        material = MakeObject<Material>();
        material->GetSavedProperties().m_Colors[ShaderPropertyID::GetID("_Color").index] = colour;
        renderer = MakeObject<MeshRenderer>();
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        GIKitRendererInformation record;
        record.renderer.SetInstanceID(renderer->GetInstanceID());
        record.systemId = systemIndex;
        record.dynamicLightmapSTInSystem = lightmapST;
        std::memcpy(record.instanceHash.hashData.bytes, &instance, 16);
        mapping.m_Systems[size_t(systemIndex)].rendererIndex = uint32_t(mapping.m_Renderers.size());
        mapping.m_Systems[size_t(systemIndex)].rendererSize = 1;
        mapping.m_Renderers.push_back(record);
    }
    ~ColouredRenderer()
    {
        Object::DeleteObjectNow(renderer);
        Object::DeleteObjectNow(material);
        Object::DeleteObjectNow(mesh);
    }
    ColouredRenderer(const ColouredRenderer&) = delete;
    ColouredRenderer& operator=(const ColouredRenderer&) = delete;

    Mesh* mesh = nullptr;
    Material* material = nullptr;
    MeshRenderer* renderer = nullptr;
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

// The sample scene with both systems in its first atlas of 8 x 8 texels: A (4 x 2) at (0, 0), B
// (2 x 2) at (5, 3).
inline GIScene OneAtlasScene()
{
    GIScene scene = GIDataWriter::SampleGIScene();
    scene.systems[1].atlasIndex = 0;
    scene.systems[1].atlasOffsetX = 5;
    scene.systems[1].atlasOffsetY = 3;
    scene.atlases.resize(1);
    return scene;
}

// The sRGB curve a colour is made linear with.
inline float GammaToLinear(float x)
{
    if (x <= 0.04045f) return x / 12.92f;
    if (x < 1.0f) return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return x == 1.0f ? 1.0f : std::pow(x, 2.2f);
}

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

// Keeps the kit's worker inside one command while it lives: what is queued behind it (an update)
// waits. A frame's upload then never meets the update the frame asked for still writing.
class WorkerHold
{
public:
    explicit WorkerHold(gikit::MultithreadCpuUpdateManager& kit) { kit.IssueCommand<HoldCommand>(this); }
    ~WorkerHold()
    {
        m_Released = true;
        while (!m_Left.load())
            std::this_thread::yield();
    }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

private:
    class HoldCommand final : public gikit::Command
    {
    public:
        explicit HoldCommand(WorkerHold* hold) : m_Hold(hold) {}
        void Execute(gikit::UpdateWorker&) override
        {
            while (!m_Hold->m_Released.load())
                std::this_thread::yield();
            m_Hold->m_Left = true;
        }

    private:
        WorkerHold* m_Hold;
    };

    std::atomic<bool> m_Released{false};
    std::atomic<bool> m_Left{false};
};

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

// The texels of a rectangle of a texture's pixels (4 bytes a texel, rows `rowTexels` apart).
inline std::vector<uint8_t> RectangleOf(const uint8_t* pixels, int rowTexels, int x, int y, int width, int height)
{
    std::vector<uint8_t> texels;
    for (int row = y; row < y + height; ++row)
        texels.insert(texels.end(), pixels + 4 * (size_t(row) * size_t(rowTexels) + size_t(x)),
                      pixels + 4 * (size_t(row) * size_t(rowTexels) + size_t(x + width)));
    return texels;
}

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
