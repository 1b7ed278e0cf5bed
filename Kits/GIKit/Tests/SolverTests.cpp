#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"

using namespace gikit_test;

namespace
{
// The host's side of one system: its loaded data and its albedo buffers, filled from the images.
struct HostSystem
{
    LoadedSystem data;
    HostBuffers buffers;

    void Prepare(const GIDataWriter::SystemDescription& description, const Image& albedoImage,
                 const Image& emissionImage)
    {
        Load(data, description);
        ASSERT_TRUE(data.Complete());
        buffers.Initialise(data);
        ASSERT_EQ(gikit::InitialiseAlbedoBufferFromTexture(buffers.workspace, data.materials,
                                                           albedoImage.Params(), 1, buffers.albedo),
                  1);
        ASSERT_EQ(gikit::InitialiseEmissiveBufferFromTexture(
                      buffers.workspace, data.materials, emissionImage.Params(), 97.0f, 1, buffers.emissive),
                  1);
        gikit::UpdateAlbedoBuffer(buffers.workspace, data.materials, buffers.albedo);
        gikit::UpdateEmissiveBuffer(buffers.workspace, data.materials, buffers.emissive);
    }
};

gikit::UpdateManagerProperties InlineProperties(gikit::IThreadGroup* group)
{
    gikit::UpdateManagerProperties properties;
    properties.m_SolveType = 0;
    properties.m_ThreadGroup = group;
    return properties;
}

std::vector<uint8_t> Output(gikit::CpuSystem* system, int index)
{
    gikit::IGpuTexture* texture = system->GetOutputTexture(index);
    if (texture == nullptr) return {};
    gikit::IGpuTextureUpdater* updater = texture->GetUpdater();
    return ReadOutput(updater->GetOutputMemory(0), updater->GetRowBytes(), system->GetOutputWidth(),
                      system->GetOutputHeight());
}

// Everything the two-system fixture sends to a manager: systems with their environment and albedo,
// the probe set, the environment, the lights.
struct SolverScene
{
    TwoSystemFixture fixture;
    FixtureLights lights;
    HostSystem a, b;
    gikit::ProbeSetCore* probeCore = nullptr;
    std::vector<float> probeOutput;
    gikit::CpuSystem* systemA = nullptr;
    gikit::CpuSystem* systemB = nullptr;

    SolverScene() : probeOutput(12 * 6, -1.0f)
    {
        a.Prepare(fixture.a, fixture.albedoA, fixture.emissionA);
        b.Prepare(fixture.b, fixture.albedoB, fixture.emissionB);
        const Bytes probes = GIDataWriter::ProbeSetCoreFile(fixture.probeSetId, fixture.probeCount);
        gikit::MemoryInputStream stream(probes.data(), probes.size());
        probeCore = gikit::LoadProbeSetCore(stream);
    }
    ~SolverScene() { gikit::Release(probeCore); }

    void SendTo(gikit::MultithreadCpuUpdateManager& manager, bool withLights)
    {
        systemA = manager.AllocateSystem(a.data.core, a.data.workspace, a.data.visibility, true);
        systemB = manager.AllocateSystem(b.data.core, b.data.workspace, b.data.visibility, true);
        ASSERT_TRUE(systemA && systemB);
        ASSERT_TRUE(manager.AddSystem(systemA));
        ASSERT_TRUE(manager.AddSystem(systemB));
        // Probes 1 to 4 of the five, written from element 1 of the host's array.
        gikit::CpuProbeSet* probeSet =
            manager.AllocateProbeSet(probeCore, 1, 4, gikit::kProbeOutputSH4, &probeOutput[12]);
        ASSERT_NE(probeSet, nullptr);
        ASSERT_TRUE(manager.AddProbeSet(probeSet));
        for (gikit::CpuSystem* system : {systemA, systemB})
            manager.IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
                system->GetSystemId(), fixture.environmentId, &gikit::BaseSystem::SetSystemEnvironmentId);
        manager.IssueCommand<gikit::SetParameterCommand<gikit::BaseProbeSet, gikit::GeoGuid>>(
            fixture.probeSetId, fixture.environmentId, &gikit::BaseProbeSet::SetProbeSetEnvironmentId);
        for (HostSystem* host : {&a, &b})
        {
            gikit::SystemAlbedoData albedo;
            albedo.m_AlbedoBuffers = host->buffers.albedo;
            albedo.m_EmissiveBuffers = host->buffers.emissive;
            manager.IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::SystemAlbedoData>>(
                host->data.core->id, albedo, &gikit::BaseSystem::SetSystemAlbedoData);
        }
        const std::vector<float> environment = fixture.EnvironmentTexels();
        manager.UpdateEnvironment(fixture.environmentId, 2, environment.data());
        if (withLights)
        {
            manager.IssueCommand<gikit::UpdateLightCommandGeneric<gikit::DirectionalLight>>(
                lights.directional);
            manager.IssueCommand<gikit::UpdateLightCommandGeneric<gikit::PointLight>>(lights.point);
            manager.IssueCommand<gikit::UpdateLightCommandGeneric<gikit::Spotlight>>(lights.spot);
        }
    }

    std::vector<uint8_t> Expected(const GIDataWriter::SystemDescription& system, const Image& albedo,
                                  const Image& emission, int output, bool withLights,
                                  float scale = 1.0f) const
    {
        return ExpectedOutput(system, output, AlbedoMeans(system, albedo),
                              EmissionMeans(system, emission, 97.0f), withLights ? &lights : nullptr,
                              fixture.environmentColour, scale);
    }
};
} // namespace

// The hand-made two systems lit by the environment and three lights: every texel of both outputs
// of A and of B's output is the README's formula, and the probes hold the environment average.
TEST(GIKitSolver, TwoSystemFixtureGivesTheFormulasTexels)
{
    AllocatorScope memory;
    {
        SolverScene scene;
        StdThreadGroup* group = new StdThreadGroup(3);
        gikit::MultithreadCpuUpdateManager* manager =
            gikit::CreateMultithreadCpuUpdateManager(InlineProperties(group));
        ASSERT_NE(manager, nullptr);
        scene.SendTo(*manager, true);
        manager->Update();

        ExpectTexelsNear(
            Output(scene.systemA, 0),
            scene.Expected(scene.fixture.a, scene.fixture.albedoA, scene.fixture.emissionA, 0, true),
            "A output 0");
        ExpectTexelsNear(
            Output(scene.systemA, 1),
            scene.Expected(scene.fixture.a, scene.fixture.albedoA, scene.fixture.emissionA, 1, true),
            "A output 1");
        ExpectTexelsNear(
            Output(scene.systemB, 0),
            scene.Expected(scene.fixture.b, scene.fixture.albedoB, scene.fixture.emissionB, 0, true),
            "B output 0");
        EXPECT_EQ(scene.systemB->GetOutputTexture(1), nullptr) << "B's core asks for output 0 only";
        // The texel of no cluster stays zero.
        EXPECT_EQ(Output(scene.systemA, 0)[4 * 6 + 3], 0);

        for (int probe = 0; probe < 6; ++probe)
        {
            const bool written = probe >= 1 && probe <= 4;
            for (int channel = 0; channel < 3; ++channel)
                for (int coefficient = 0; coefficient < 4; ++coefficient)
                {
                    const float expected = !written           ? -1.0f
                                           : coefficient == 0 ? scene.fixture.environmentColour[channel]
                                                              : 0.0f;
                    EXPECT_EQ(
                        scene.probeOutput[12 * size_t(probe) + 4 * size_t(channel) + size_t(coefficient)],
                        expected)
                        << "probe " << probe << " channel " << channel << " coefficient " << coefficient;
                }
        }
        EXPECT_GT(group->tasksRun.load(), 0) << "the phases ran on the host's threads";
        const std::vector<std::string> phases = group->Phases();
        EXPECT_EQ(phases, (std::vector<std::string>{"GIKit Input Lighting", "GIKit Solvers",
                                                    "GIKit Dynamic Object Interpolation"}));
        manager->Release();
        EXPECT_TRUE(group->released) << "the manager releases its thread group";
        EXPECT_EQ(group->starts, 1);
        EXPECT_EQ(group->stops, 1);
        delete group;
    }
}

// Only what changed is solved again; what marks a system changed.
TEST(GIKitSolver, UpdatesSolveOnlyWhatChanged)
{
    AllocatorScope memory;
    SolverScene scene;
    gikit::UpdateManagerProperties hinted = InlineProperties(nullptr);
    hinted.m_InputLightingPrecisionHint = 3;
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(hinted);
    scene.SendTo(*manager, false);
    EXPECT_EQ(scene.systemA->GetInputLightingPrecisionHint(), 3) << "the kit's factory hands the hint on";
    manager->GetCommandLog().Enable(true);
    auto solved = [&]()
    {
        manager->Update();
        for (const gikit::CommandLogEntry& entry : manager->GetCommandLog().Take())
            if (entry.kind == gikit::CommandKind::Update) return entry.value;
        return -1;
    };
    EXPECT_EQ(solved(), 2);
    EXPECT_EQ(solved(), 0) << "nothing changed";
    ExpectTexelsNear(
        Output(scene.systemA, 0),
        scene.Expected(scene.fixture.a, scene.fixture.albedoA, scene.fixture.emissionA, 0, false), "A unlit");

    manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::DirectionalLight>>(
        scene.lights.directional);
    EXPECT_EQ(solved(), 2) << "a light changes every system";
    manager->RemoveLight(scene.lights.directional.m_Footer.m_Id);
    EXPECT_EQ(solved(), 2);
    manager->RemoveLight(scene.lights.directional.m_Footer.m_Id);
    EXPECT_EQ(solved(), 0) << "removing a light it does not have changes nothing";

    gikit::SystemAlbedoData albedo;
    albedo.m_AlbedoBuffers = scene.b.buffers.albedo;
    manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::SystemAlbedoData>>(
        scene.fixture.b.id, albedo, &gikit::BaseSystem::SetSystemAlbedoData);
    EXPECT_EQ(solved(), 1) << "albedo data changes its system";
    manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
        gikit::GeoGuid{0x99, 0, 0, 0}, scene.fixture.environmentId,
        &gikit::BaseSystem::SetSystemEnvironmentId);
    EXPECT_EQ(solved(), 0) << "an unknown identifier is ignored";

    manager->SetUpdateCounter(-1);
    EXPECT_EQ(solved(), 2);
    manager->MarkAllChanged();
    EXPECT_EQ(solved(), 2);

    // The indirect scale: sent only when applied, and it scales the bounce, not the emission.
    gikit::UpdateManagerWorkerProperties properties;
    properties.m_IndirectOutputScale = 0.5f;
    properties.m_Apply = 0.0f;
    manager->SetWorkerProperties(properties);
    EXPECT_EQ(solved(), 0);
    properties.m_Apply = 1.0f;
    manager->SetWorkerProperties(properties);
    EXPECT_EQ(solved(), 2);
    ExpectTexelsNear(
        Output(scene.systemA, 0),
        scene.Expected(scene.fixture.a, scene.fixture.albedoA, scene.fixture.emissionA, 0, false, 0.5f),
        "A at half scale");

    // Without its environment a system gets no environment light.
    manager->RemoveEnvironment(scene.fixture.environmentId);
    EXPECT_EQ(solved(), 2);
    const float none[3] = {0, 0, 0};
    ExpectTexelsNear(Output(scene.systemB, 0),
                     ExpectedOutput(scene.fixture.b, 0, AlbedoMeans(scene.fixture.b, scene.fixture.albedoB),
                                    EmissionMeans(scene.fixture.b, scene.fixture.emissionB, 97.0f), nullptr,
                                    none, 0.5f),
                     "B without environment");
    manager->Release();
}

namespace
{
class StopAtOnce : public gikit::Limiter
{
public:
    bool ShouldStop() override
    {
        ++asked;
        return true;
    }
    std::atomic<int> asked{0};
};

// Counts the commits of the outputs it gives.
class CountingAllocatorOfTextures : public gikit::IGpuTextureAllocator
{
public:
    gikit::IGpuTexture* CreateTexture2D(int width, int height, int format, uint32_t flags) override
    {
        ++requests;
        lastFormat = format;
        return refuse ? nullptr : gikit::CreateKitCpuTexture(width, height, flags);
    }
    gikit::IGpuTexture* CreateTexture3D(int, int, int, int, uint32_t) override { return nullptr; }
    gikit::IGpuTexture* CreateDynamicCubemapTexture(int, bool) override { return nullptr; }
    gikit::IGpuTexture* CreateCubemapTexture(int, int, uint32_t) override { return nullptr; }
    int requests = 0;
    int lastFormat = -1;
    bool refuse = false;
};
} // namespace

// A limiter that stops every thread after its first task leaves the rest to the kit's worker: the
// texels are the same.
TEST(GIKitSolver, ALimiterThatStopsAtOnceStillCompletesThePhases)
{
    AllocatorScope memory;
    SolverScene scene;
    StopAtOnce limiter;
    CountingAllocatorOfTextures textures;
    StdThreadGroup* group = new StdThreadGroup(2);
    gikit::UpdateManagerProperties properties = InlineProperties(group);
    properties.m_Limiter = &limiter;
    properties.m_TextureAllocator = &textures;
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(properties);
    scene.SendTo(*manager, true);
    manager->Update();
    EXPECT_GT(limiter.asked.load(), 0);
    EXPECT_LE(group->tasksRun.load(), 2 * 3) << "each thread ran one task a phase";
    ExpectTexelsNear(Output(scene.systemA, 0),
                     scene.Expected(scene.fixture.a, scene.fixture.albedoA, scene.fixture.emissionA, 0, true),
                     "A output 0");
    EXPECT_EQ(textures.requests, 3) << "A's two outputs and B's one, each asked for once";
    EXPECT_EQ(textures.lastFormat, gikit::kOutputFormatRGBM);
    manager->Update();
    EXPECT_EQ(textures.requests, 3);
    manager->Release();
    delete group;
}

TEST(GIKitSolver, RGBMEncodingOfKnownValues)
{
    AllocatorScope memory;
    // One cluster, one texel: its albedo 1, no light, the environment gives the value.
    TwoSystemFixture fixture;
    GIDataWriter::SystemDescription one;
    one.id = {7, 7, 7, 7};
    one.width = one.height = 1;
    one.clusters = {{{0, 0, 0}, {0, 1, 0}}};
    one.texelClusters = {0};
    HostSystem host;
    const Image white = TwoSystemFixture::MakeImage(one,
                                                    [](int) {
                                                        return std::vector<uint8_t>{255, 255, 255, 255};
                                                    });
    const Image dark = TwoSystemFixture::MakeImage(one, [](int) { return std::vector<uint8_t>{0, 0, 0, 0}; });
    host.Prepare(one, white, dark);
    gikit::MultithreadCpuUpdateManager* manager =
        gikit::CreateMultithreadCpuUpdateManager(InlineProperties(nullptr));
    gikit::CpuSystem* system =
        manager->AllocateSystem(host.data.core, host.data.workspace, host.data.visibility, true);
    manager->AddSystem(system);
    manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
        one.id, fixture.environmentId, &gikit::BaseSystem::SetSystemEnvironmentId);
    // Values worked by hand from the README: M = ceil(max / 5 x 255), channel = v / (5 M / 255) x 255.
    const struct
    {
        float value[3];
        uint8_t bytes[4];
    } cases[] = {
        {{5, 5, 5}, {255, 255, 255, 255}},      {{10, 2.5f, 0}, {255, 128, 0, 255}},
        {{1, 0.5f, 0.25f}, {255, 128, 64, 51}}, {{0, 0, 0}, {0, 0, 0, 0}},
        {{-1, 0.1f, 0}, {0, 217, 0, 6}},
    };
    for (const auto& c : cases)
    {
        std::vector<float> texels;
        for (int t = 0; t < 6; ++t)
            texels.insert(texels.end(), {c.value[0], c.value[1], c.value[2], 1});
        manager->UpdateEnvironment(fixture.environmentId, 1, texels.data());
        manager->Update();
        EXPECT_EQ(Output(system, 0), std::vector<uint8_t>(c.bytes, c.bytes + 4))
            << c.value[0] << " " << c.value[1] << " " << c.value[2];
    }
    manager->Release();
}

namespace
{
// Textures whose memory is missing or whose rows are too short for the output; counts commits.
class ShortTextureUpdater : public gikit::IGpuTextureUpdater
{
public:
    ShortTextureUpdater(uint8_t* memory, int rowBytes, int& commits)
        : m_Memory(memory), m_RowBytes(rowBytes), m_Commits(commits)
    {
    }
    void Release() override { delete this; }
    uint8_t* GetOutputMemory(int) override { return m_Memory; }
    int GetRowBytes() const override { return m_RowBytes; }
    int GetSlicePitch() const override { return 0; }
    int GetSliceCount() const override { return 1; }
    void BeginWrite() override {}
    void EndWrite() override {}
    void Commit() override { ++m_Commits; }
    void Invalidate() override {}
    bool MatchesFlags(uint32_t) const override { return true; }

private:
    uint8_t* m_Memory;
    int m_RowBytes;
    int& m_Commits;
};

class ShortTexture : public gikit::IGpuTexture
{
public:
    explicit ShortTexture(ShortTextureUpdater* updater) : m_Updater(updater) {}
    ~ShortTexture() override { m_Updater->Release(); }
    void Release() override { delete this; }
    gikit::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    ShortTextureUpdater* m_Updater;
};

class ShortTextures : public gikit::IGpuTextureAllocator
{
public:
    gikit::IGpuTexture* CreateTexture2D(int width, int, int, uint32_t) override
    {
        // The first texture has no memory, the next rows one texel short.
        const bool first = made++ == 0;
        return new ShortTexture(
            new ShortTextureUpdater(first ? nullptr : memory, first ? 4 * width : 4 * width - 4, commits));
    }
    gikit::IGpuTexture* CreateTexture3D(int, int, int, int, uint32_t) override { return nullptr; }
    gikit::IGpuTexture* CreateDynamicCubemapTexture(int, bool) override { return nullptr; }
    gikit::IGpuTexture* CreateCubemapTexture(int, int, uint32_t) override { return nullptr; }
    uint8_t memory[4 * 4 * 2] = {};
    int made = 0;
    int commits = 0;
};
} // namespace

// An output the host gives no usable memory for is reported as the system is added and never
// written or committed; the system's other outputs and systems go on.
TEST(GIKitSolver, OutputsWithoutUsableMemoryAreReportedAndNotWritten)
{
    AllocatorScope memory;
    SolverScene scene;
    ShortTextures textures;
    gikit::UpdateManagerProperties properties = InlineProperties(nullptr);
    properties.m_TextureAllocator = &textures;
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(properties);
    KitLogCapture log;
    scene.SendTo(*manager, false);
    EXPECT_TRUE(log.Contains("no usable texture for output 0"));
    EXPECT_TRUE(log.Contains("no usable texture for output 1"));
    manager->Update();
    EXPECT_EQ(textures.commits, 0);
    EXPECT_EQ(std::vector<uint8_t>(textures.memory, textures.memory + sizeof(textures.memory)),
              std::vector<uint8_t>(sizeof(textures.memory), 0));
    // B's texture (the third) is one texel short a row as well; nothing is written anywhere.
    EXPECT_EQ(textures.made, 3);
    manager->Release();
}
