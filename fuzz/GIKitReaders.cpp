// Hostile GI data through every reader of the GI kit. The first byte picks a kind whose magic and
// version are put in front of the rest, so the fuzzer works past the header; every reader also
// reads the bytes as they are. What loads is used: a radiosity core becomes a system that is
// solved, a probe-set core a probe set that is written, cluster albedo data fills the albedo and
// emissive buffers from an image of its layout, a texture is read whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/GIKit/GIKit.h"
#include "tools/gi_data_writer/GIDataWriter.h"

// Named, not anonymous: the replay program compiles several targets in one file.
namespace gikit_readers_fuzz
{
void Quiet(const char*) {}

gikit::UpdateManagerProperties InlineSolve()
{
    gikit::UpdateManagerProperties properties;
    properties.m_SolveType = 0;
    return properties;
}

// Input workspace and visibility data that fit the core, so that it becomes a system.
GIDataWriter::SystemDescription Around(const gikit::RadiosityCore& core)
{
    GIDataWriter::SystemDescription system;
    system.id = core.id;
    for (int c = 0; c < core.clusterCount; ++c)
        system.clusters.push_back({{float(c), 0, 0}, {0, 1, float(c % 3)}});
    return system;
}

template <class T, class Load> T* Read(const GIDataWriter::Bytes& bytes, Load load)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return load(stream);
}

void Solve(gikit::RadiosityCore* core)
{
    if (core->clusterCount > 4096) return;
    const GIDataWriter::SystemDescription system = Around(*core);
    gikit::InputWorkspace* workspace =
        Read<gikit::InputWorkspace>(GIDataWriter::InputWorkspaceFile(system), gikit::LoadInputWorkspace);
    gikit::VisibilityData* visibility =
        Read<gikit::VisibilityData>(GIDataWriter::VisibilityFile(system), gikit::LoadVisibilityData);
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(InlineSolve());
    if (gikit::CpuSystem* solved = manager->AllocateSystem(core, workspace, visibility, true))
    {
        manager->AddSystem(solved);
        const gikit::GeoGuid environment{0, 0, 8, 0};
        manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
            core->id, environment, &gikit::BaseSystem::SetSystemEnvironmentId);
        const std::vector<float> texels(6 * 4, 0.5f);
        manager->UpdateEnvironment(environment, 1, texels.data());
        gikit::PointLight light{};
        light.m_Header.m_Kind = gikit::kPointLightKind;
        light.m_Position[1] = 1;
        light.m_Colour[0] = light.m_Colour[1] = light.m_Colour[2] = 1;
        light.m_Range = 5;
        light.m_Footer.m_Enabled = 1;
        manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::PointLight>>(light);
        manager->Update();
    }
    manager->Release();
    gikit::Release(workspace);
    gikit::Release(visibility);
}

void FillBuffers(gikit::ClusterAlbedoData* materials)
{
    if (materials->clusterCount > 4096 || int64_t(materials->width) * materials->height > (1 << 16)) return;
    GIDataWriter::SystemDescription system;
    system.id = materials->id;
    system.clusters.resize(size_t(materials->clusterCount), GIDataWriter::Cluster{{0, 0, 0}, {0, 1, 0}});
    gikit::InputWorkspace* workspace =
        Read<gikit::InputWorkspace>(GIDataWriter::InputWorkspaceFile(system), gikit::LoadInputWorkspace);
    std::vector<uint8_t> lookup(gikit::CalcMaterialGuidsLookupWorkspaceSize(materials));
    std::vector<uint8_t> workspaceBlock(gikit::CalcDynamicMaterialWorkspaceSize(materials) + 16);
    std::vector<uint8_t> albedoBlock(gikit::CalcAlbedoBufferSize(workspace) + 16);
    std::vector<uint8_t> emissiveBlock(gikit::CalcEmissiveBufferSize(workspace) + 16);
    auto aligned = [](std::vector<uint8_t>& block)
    { return block.data() + ((16 - reinterpret_cast<uintptr_t>(block.data()) % 16) % 16); };
    gikit::DynamicMaterialWorkspace* dynamic = gikit::InitialiseDynamicMaterialWorkspace(
        aligned(workspaceBlock), workspaceBlock.size() - 16, materials);
    gikit::AlbedoBuffer* albedo =
        gikit::InitialiseAlbedoBuffer(aligned(albedoBlock), albedoBlock.size() - 16, workspace);
    gikit::EmissiveBuffer* emissive =
        gikit::InitialiseEmissiveBuffer(aligned(emissiveBlock), emissiveBlock.size() - 16, workspace);
    std::vector<uint8_t> image(4 * size_t(materials->width) * size_t(materials->height));
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 13);
    const gikit::TextureParams texture{image.data(), materials->width, materials->height,
                                       4 * materials->width};
    const gikit::GeoGuid all{~0u, ~0u, ~0u, ~0u};
    if (materials->instanceCount > 0)
    {
        const float colour[4] = {1, 2, 3, 1};
        gikit::InitialiseMaterialEmissiveAsDynamic(dynamic, materials, materials->instances[0], all, all,
                                                   lookup.data());
        gikit::SetMaterialEmissiveColour(dynamic, materials, materials->instances[0], all, all, colour,
                                         lookup.data());
    }
    gikit::InitialiseAlbedoBufferFromTexture(dynamic, materials, texture, gikit::kTextureChannelsRGBA,
                                             albedo);
    gikit::InitialiseEmissiveBufferFromTexture(dynamic, materials, texture, 97.0f,
                                               gikit::kTextureChannelsRGBA, emissive);
    gikit::UpdateAlbedoBuffer(dynamic, materials, albedo);
    gikit::UpdateEmissiveBuffer(dynamic, materials, emissive);
    gikit::Release(workspace);
}

void WriteProbes(gikit::ProbeSetCore* core)
{
    const int count = core->probeCount < 4096 ? core->probeCount : 4096;
    std::vector<float> output(12 * size_t(count) + 12);
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(InlineSolve());
    if (gikit::CpuProbeSet* probeSet =
            manager->AllocateProbeSet(core, 0, count, gikit::kProbeOutputSH4, output.data()))
        if (!manager->AddProbeSet(probeSet)) probeSet->Release();
    manager->Update();
    manager->Release();
}

void ReadEveryKind(const GIDataWriter::Bytes& bytes)
{
    if (gikit::InputWorkspace* workspace = Read<gikit::InputWorkspace>(bytes, gikit::LoadInputWorkspace))
        gikit::Release(workspace);
    if (gikit::ClusterAlbedoData* materials =
            Read<gikit::ClusterAlbedoData>(bytes, gikit::LoadClusterAlbedoData))
    {
        FillBuffers(materials);
        gikit::Release(materials);
    }
    if (gikit::RadiosityCore* core = Read<gikit::RadiosityCore>(bytes, gikit::LoadRadiosityCore))
    {
        Solve(core);
        gikit::Release(core);
    }
    if (gikit::ProbeSetCore* core = Read<gikit::ProbeSetCore>(bytes, gikit::LoadProbeSetCore))
    {
        WriteProbes(core);
        gikit::Release(core);
    }
    if (gikit::VisibilityData* visibility = Read<gikit::VisibilityData>(bytes, gikit::LoadVisibilityData))
        gikit::Release(visibility);
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    gikit::RGBXTexture* texture = gikit::CreateRGBXTexture();
    if (texture->Load(stream, -1))
    {
        unsigned sum = 0;
        for (int64_t i = 0; i < int64_t(texture->GetWidth()) * texture->GetHeight() * 4; ++i)
            sum += texture->GetPixels()[i];
        (void)sum;
    }
    texture->Release();
}
} // namespace gikit_readers_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace gikit_readers_fuzz;
    if (size < 1) return 0;
    gikit::SetLogHandler(&Quiet);
    static const uint32_t kVersions[] = {gikit::kInputWorkspaceVersion, gikit::kClusterAlbedoDataVersion,
                                         gikit::kRadiosityCoreVersion,  gikit::kProbeSetCoreVersion,
                                         gikit::kVisibilityDataVersion, gikit::kRGBXTextureVersion};
    const int kind = bytes[0] % 6;
    GIDataWriter::Bytes framed;
    GIDataWriter::PutU32(framed, gikit::kDataMagic);
    GIDataWriter::PutU32(framed, kVersions[kind]);
    framed.insert(framed.end(), bytes + 1, bytes + size);
    if (kind == 4)
    {
        GIDataWriter::Bytes withLength;
        withLength.reserve(4 + framed.size());
        GIDataWriter::PutI32(withLength, int32_t(framed.size()));
        withLength.insert(withLength.end(), framed.begin(), framed.end());
        framed.swap(withLength);
    }
    ReadEveryKind(framed);
    ReadEveryKind(GIDataWriter::Bytes(bytes + 1, bytes + size));
    gikit::SetLogHandler(nullptr);
    return 0;
}
