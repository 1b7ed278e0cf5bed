#pragma once
// A hand-made GI scene: its systems' and probe set's data files in the GI kit's format, at the
// places and under the names the engine looks for them, and the lightmap settings (scene mapping,
// light probes) that name them. Fixtures and sample bundles are made with it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "tools/gi_data_writer/GIDataWriter.h"

namespace GIDataWriter
{
// A system of the scene: the kit's data (its identifier is the mapping's input-system hash), the
// hash its files are named by, its dilation mask and directionality image, its place in an atlas.
struct SceneSystem
{
    SystemDescription data;
    Hash128 radiositySystemHash;
    std::vector<uint32_t> ecm;   // width x height values
    Bytes directionality;        // width x height x 4 bytes
    int atlasIndex = 0;
    int atlasOffsetX = 0;
    int atlasOffsetY = 0;
};

struct SceneProbeSet
{
    Hash128 hash;
    gikit::GeoGuid id;
    // One position per probe, also stored as the probe's record.
    std::vector<Vector3f> positions;
};

struct SceneAtlas
{
    int size = 0;
    Hash128 hash;
    int firstSystem = 0;
};

// A renderer of the scene mapping: its system, its instance as the system's data names it, and
// the scale and offset of its second texture coordinates in the system's image.
struct SceneRenderer
{
    int system = 0;
    Hash128 instanceHash;
    Vector4f scaleOffset{1, 1, 0, 0};
};

struct GIScene
{
    std::vector<SceneSystem> systems;
    std::vector<SceneAtlas> atlases;
    std::vector<SceneProbeSet> probeSets;
    std::vector<SceneRenderer> renderers;
};

// The leading bytes given (at most 16), then 0x30 + i for each byte i after them.
inline Hash128 MakeHash(std::initializer_list<uint8_t> leading)
{
    Hash128 hash;
    const uint8_t* given = leading.begin();
    for (size_t i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = i < leading.size() ? given[i] : uint8_t(0x30 + i);
    return hash;
}

inline gikit::GeoGuid GuidOf(const Hash128& hash)
{
    return gikit::GeoGuid::FromBytes(hash.hashData.bytes);
}

// Two systems in two atlases and one probe set of four probes. System A (4 x 2 texels, 3
// clusters, output 1 too) is named by a hash beginning 0a.
inline GIScene SampleGIScene()
{
    GIScene scene;
    SceneSystem a;
    a.radiositySystemHash = MakeHash({0x0a, 0x51});
    a.data.id = GuidOf(MakeHash({0x1a, 0x11}));
    a.data.width = 4;
    a.data.height = 2;
    a.data.flags = gikit::kRadiosityCoreSecondOutput;
    a.data.clusters = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, -1}}};
    a.data.texelClusters = {0, 0, 1, 1, 2, 2, -1, 1};
    a.data.texelInstances = {0, 0, 0, 0, 1, 1, -1, 0};
    a.data.instances = {{0xA0, 0, 0, 1}, {0xA1, 0, 0, 2}};
    a.ecm = {1, 1, 2, 2, 3, 3, 0, 2};
    a.atlasIndex = 0;
    SceneSystem b;
    b.radiositySystemHash = MakeHash({0xb2, 0x52});
    b.data.id = GuidOf(MakeHash({0x2b, 0x22}));
    b.data.width = 2;
    b.data.height = 2;
    b.data.clusters = {{{3, 0, 0}, {1, 0, 0}}, {{0, 3, 0}, {0, -1, 0}}};
    b.data.texelClusters = {0, 1, 1, 0};
    b.data.texelInstances = {0, 0, 0, 0};
    b.data.instances = {{0xB0, 0, 0, 3}};
    b.ecm = {7, 8, 8, 7};
    b.atlasIndex = 1;
    for (SceneSystem* system : {&a, &b})
        for (int t = 0; t < system->data.width * system->data.height; ++t)
            system->directionality.insert(system->directionality.end(),
                                          {uint8_t(10 * t), uint8_t(128 + t), uint8_t(255 - t), 255});
    scene.systems = {a, b};
    scene.atlases = {{8, MakeHash({0xa7, 0x01}), 0}, {4, MakeHash({0xa7, 0x02}), 1}};
    SceneProbeSet probes;
    probes.hash = MakeHash({0xc3, 0x53});
    probes.id = GuidOf(MakeHash({0x3c, 0x33}));
    probes.positions = {{0, 1, 0}, {2, 1, 0}, {0, 1, 2}, {2, 1, 2}};
    scene.probeSets = {probes};
    return scene;
}

// The engine's name for the hash's file of a kind: two hex digits, "/", 32 hex digits, ".", the
// extension; written here on its own from the bytes.
inline std::string FileNameOf(const Hash128& hash, const std::string& extension)
{
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", hash.hashData.bytes[i]);
    return std::string(hex, 2) + "/" + hex + "." + extension;
}

inline Bytes EcmFile(const SceneSystem& system)
{
    Bytes out;
    PutI32(out, system.data.width);
    PutI32(out, system.data.height);
    for (uint32_t value : system.ecm)
        PutU32(out, value);
    return out;
}

inline Bytes PositionsFile(const SceneProbeSet& probeSet)
{
    Bytes out;
    PutI32(out, int32_t(probeSet.positions.size()));
    for (const Vector3f& p : probeSet.positions)
    {
        PutFloat(out, p.x);
        PutFloat(out, p.y);
        PutFloat(out, p.z);
        PutFloat(out, 1.0f);
    }
    return out;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Every file of the system: iws.neo, vis, rsc.neo, rgb, ecm, caw.
inline bool WriteSystemFiles(const std::string& folder, const SceneSystem& system)
{
    const Hash128& h = system.radiositySystemHash;
    return WriteFile(folder + "/" + FileNameOf(h, "iws.neo"), InputWorkspaceFile(system.data)) &&
           WriteFile(folder + "/" + FileNameOf(h, "vis"), VisibilityFile(system.data)) &&
           WriteFile(folder + "/" + FileNameOf(h, "rsc.neo"), RadiosityCoreFile(system.data)) &&
           WriteFile(folder + "/" + FileNameOf(h, "rgb"),
                     RGBXTextureFile(system.data.width, system.data.height, system.directionality)) &&
           WriteFile(folder + "/" + FileNameOf(h, "ecm"), EcmFile(system)) &&
           WriteFile(folder + "/" + FileNameOf(h, "caw"), ClusterAlbedoFile(system.data));
}

// rpc.neo and pos.
inline bool WriteProbeSetFiles(const std::string& folder, const SceneProbeSet& probeSet)
{
    return WriteFile(folder + "/" + FileNameOf(probeSet.hash, "rpc.neo"),
                     ProbeSetCoreFile(probeSet.id, int32_t(probeSet.positions.size()))) &&
           WriteFile(folder + "/" + FileNameOf(probeSet.hash, "pos"), PositionsFile(probeSet));
}

inline bool WriteGIFiles(const std::string& folder, const GIScene& scene)
{
    for (const SceneSystem& system : scene.systems)
        if (!WriteSystemFiles(folder, system)) return false;
    for (const SceneProbeSet& probeSet : scene.probeSets)
        if (!WriteProbeSetFiles(folder, probeSet)) return false;
    return true;
}

// The scene's systems, atlases and probe sets in the mapping, and its renderers when their
// instance IDs are given (one per renderer of the scene, in order), each system's together.
inline void FillSceneMapping(GIKitSceneMapping& mapping, const GIScene& scene,
                             const std::vector<int32_t>& rendererInstanceIDs = {})
{
    for (size_t s = 0; s < scene.systems.size(); ++s)
    {
        const SceneSystem& system = scene.systems[s];
        GIKitSystemInformation info;
        info.rendererIndex = uint32_t(mapping.m_Renderers.size());
        for (size_t r = 0; r < scene.renderers.size() && r < rendererInstanceIDs.size(); ++r)
        {
            if (scene.renderers[r].system != int(s)) continue;
            GIKitRendererInformation renderer;
            renderer.renderer.SetInstanceID(rendererInstanceIDs[r]);
            renderer.dynamicLightmapSTInSystem = scene.renderers[r].scaleOffset;
            renderer.systemId = int32_t(s);
            renderer.instanceHash = scene.renderers[r].instanceHash;
            mapping.m_Renderers.push_back(renderer);
        }
        info.rendererSize = uint32_t(mapping.m_Renderers.size()) - info.rendererIndex;
        info.atlasIndex = system.atlasIndex;
        info.atlasOffsetX = system.atlasOffsetX;
        info.atlasOffsetY = system.atlasOffsetY;
        std::memcpy(info.inputSystemHash.hashData.bytes, &system.data.id, 16);
        info.radiositySystemHash = system.radiositySystemHash;
        mapping.m_Systems.push_back(info);
    }
    for (const SceneAtlas& atlas : scene.atlases)
    {
        GIKitSystemAtlasInformation info;
        info.atlasSize = atlas.size;
        info.atlasHash = atlas.hash;
        info.firstSystemId = atlas.firstSystem;
        mapping.m_SystemAtlases.push_back(info);
    }
    for (const SceneProbeSet& probeSet : scene.probeSets)
        mapping.m_Probesets.push_back(probeSet.hash);
    mapping.RebuildRendererIndex();
}

// The probe sets' probes one after the other, each set's record naming its range; no cells.
inline void FillLightProbes(LightProbes& probes, const GIScene& scene)
{
    for (const SceneProbeSet& probeSet : scene.probeSets)
    {
        ProbeSetIndex record;
        record.m_Hash = probeSet.hash;
        record.m_Offset = int32_t(probes.m_Data.m_Positions.size());
        record.m_Size = int32_t(probeSet.positions.size());
        probes.m_Data.m_ProbeSets.push_back(record);
        for (const Vector3f& p : probeSet.positions)
        {
            probes.m_Data.m_Positions.push_back(p);
            probes.m_BakedCoefficients.push_back(SphericalHarmonicsL2());
        }
    }
}

// Stores references between the file's own objects as references into the file.
class SceneFileReferences : public PersistentManagerInterface
{
public:
    explicit SceneFileReferences(const std::map<SInt32, SInt64>& localIDs) : m_LocalIDs(localIDs) {}
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        const auto found = m_LocalIDs.find(instanceID);
        return found == m_LocalIDs.end() ? FileReference() : FileReference{0, found->second};
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }

private:
    const std::map<SInt32, SInt64>& m_LocalIDs;
};

// A scene file holding the lightmap settings (its mapping, realtime lightmaps on) and, when the
// scene has probe sets, the light probes (local identifiers 1 and 2). The engine's class registry
// must be set up.
inline bool WriteGISceneFile(const std::string& path, const GIScene& scene)
{
    LightmapSettings* settings = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    FillSceneMapping(settings->m_GIKitSceneMapping, scene);
    settings->m_GISettings.m_EnableRealtimeLightmaps = true;
    std::map<SInt32, SInt64> localIDs = {{settings->GetInstanceID(), 1}};
    LightProbes* probes = nullptr;
    if (!scene.probeSets.empty())
    {
        probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        FillLightProbes(*probes, scene);
        probes->SetName("GI Sample Light Probes");
        settings->m_LightProbes.SetInstanceID(probes->GetInstanceID());
        localIDs[probes->GetInstanceID()] = 2;
    }

    SceneFileReferences references(localIDs);
    PersistentManagerInterface* previous = GetPersistentManagerInterface();
    SetPersistentManagerInterface(&references);
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    for (const auto& entry : localIDs)
    {
        Object* object = FindInstanceIDInMap(entry.first);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(*object, bytes, kTransferFileReferences);
        writer.AddObject(entry.second, SInt16(object->GetClassID()), bytes.data(), bytes.size(), object->GetClassID());
    }
    SetPersistentManagerInterface(previous);
    Object::DeleteObjectNow(settings);
    if (probes != nullptr) Object::DeleteObjectNow(probes);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return writer.WriteToFile(path.c_str());
}
} // namespace GIDataWriter
