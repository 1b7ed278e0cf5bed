#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIKit/GIKitLog.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/HLRTThreadGroup.h"
#include "Runtime/GI/GIKit/TovraGPUTexture.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gikit_test;

namespace
{
// Notes every request's tags, forwarding to the C heap.
class TaggingAllocator : public gikit::MemoryAllocator
{
public:
    struct Request
    {
        std::string file;
        int line;
        std::string expression;
        size_t alignment;
    };
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* expression) override
    {
        Note(allocations, file, line, expression, alignment);
        return heap.Allocate(size, alignment, file, line, expression);
    }
    void Free(void* block, const char* file, int line, const char* expression) override
    {
        Note(frees, file, line, expression, 0);
        heap.Free(block, file, line, expression);
    }
    bool Saw(const std::vector<Request>& list, const char* file, int line, const char* expression)
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const Request& r : list)
            if (r.file == file && r.line == line && r.expression == expression) return true;
        return false;
    }
    std::vector<Request> allocations, frees;

private:
    void Note(std::vector<Request>& list, const char* file, int line, const char* expression,
              size_t alignment)
    {
        std::lock_guard<std::mutex> hold(lock);
        list.push_back({file, line, expression, alignment});
    }
    std::mutex lock;
    gikit::AnsiAllocator heap;
};

// Reads a file through the kit's stream interface.
class FileGeoStream : public gikit::IGeoStream
{
public:
    explicit FileGeoStream(const std::string& path) : m_File(std::fopen(path.c_str(), "rb")) {}
    ~FileGeoStream() override
    {
        if (m_File != nullptr) std::fclose(m_File);
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* buffer, size_t elementSize, size_t count) override
    {
        if (m_File == nullptr || elementSize == 0) return 0;
        const size_t read = std::fread(buffer, elementSize, count, m_File);
        if (read != count) m_Ok = false;
        return read;
    }
    uint64_t GetPosition() const override { return m_File != nullptr ? uint64_t(std::ftell(m_File)) : 0; }
    bool SetPosition(uint64_t position) override
    {
        return m_File != nullptr && std::fseek(m_File, long(position), SEEK_SET) == 0;
    }
    bool IsByteSwapped() const override { return false; }
    bool IsOk() const override { return m_File != nullptr && m_Ok; }

private:
    FILE* m_File;
    bool m_Ok = true;
};

// A folder of the fixture's files, removed with the holder.
class FixtureFolder
{
public:
    FixtureFolder()
    {
        char name[] = "/tmp/gikit-e2e-XXXXXX";
        m_Path = mkdtemp(name);
    }
    ~FixtureFolder()
    {
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        rmdir(m_Path.c_str());
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_Path + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
        return path;
    }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

// A system's objects read back from its files.
void LoadFromFiles(FixtureFolder& folder, const GIDataWriter::SystemDescription& system, const char* name,
                   LoadedSystem& out)
{
    FileGeoStream iws(folder.Write(std::string(name) + ".iws.neo", GIDataWriter::InputWorkspaceFile(system)));
    FileGeoStream rsc(folder.Write(std::string(name) + ".rsc.neo", GIDataWriter::RadiosityCoreFile(system)));
    FileGeoStream vis(folder.Write(std::string(name) + ".vis", GIDataWriter::VisibilityFile(system)));
    FileGeoStream caw(folder.Write(std::string(name) + ".caw", GIDataWriter::ClusterAlbedoFile(system)));
    out.workspace = gikit::LoadInputWorkspace(iws);
    out.core = gikit::LoadRadiosityCore(rsc);
    out.visibility = gikit::LoadVisibilityData(vis);
    out.materials = gikit::LoadClusterAlbedoData(caw);
}

std::vector<uint8_t> Output(gikit::CpuSystem* system, int index)
{
    gikit::IGpuTextureUpdater* updater = system->GetOutputTexture(index)->GetUpdater();
    return ReadOutput(updater->GetOutputMemory(0), updater->GetRowBytes(), system->GetOutputWidth(),
                      system->GetOutputHeight());
}
} // namespace

TEST(HLRTManager, PropertyRecordHoldsTheRunTimeManagersValues)
{
    TovraGPUTextureAllocator allocator;
    HLRTThreadGroup* group = CreateHLRTThreadGroup(2);
    const gikit::UpdateManagerProperties p = MakeHLRTManagerProperties(&allocator, group);
    EXPECT_EQ(p.m_TextureAllocator, &allocator);
    EXPECT_EQ(p.m_Reserved4, 0);
    EXPECT_EQ(p.m_IrradianceOutputFormat, 6);
    EXPECT_EQ(p.m_CubemapOutputFormat, 6);
    EXPECT_EQ(p.m_OutputFormatByteOrder, 1);
    EXPECT_EQ(p.m_SolveType, 1);
    EXPECT_EQ(p.m_Reserved24, 4);
    EXPECT_EQ(p.m_Reserved28, 0);
    EXPECT_EQ(p.m_StatsProfile, 0);
    EXPECT_EQ(p.m_ThreadGroup, group);
    EXPECT_EQ(p.m_Limiter, nullptr);
    EXPECT_EQ(p.m_ThreadCreationCommand, nullptr);
    EXPECT_EQ(p.m_WorkerThreadAffinity, -1);
    EXPECT_EQ(p.m_Reserved52, -1);
    EXPECT_EQ(p.m_InputLightingPrecisionHint, 0);
    EXPECT_FALSE(p.m_UseEntireProbeSetSolver);
    group->Release();
}

// The manager and its systems come from the kit's allocator under the manager's own tags.
TEST(HLRTManager, BlocksComeFromTheKitsAllocatorUnderTheManagersTags)
{
    TaggingAllocator allocator;
    gikit::MemoryAllocator* previous = gikit::GetMemoryAllocator();
    gikit::SetMemoryAllocator(&allocator);
    {
        TwoSystemFixture fixture;
        LoadedSystem a;
        Load(a, fixture.a);
        gikit::UpdateManagerProperties properties = MakeHLRTManagerProperties(nullptr, nullptr);
        properties.m_SolveType = 0;
        HLRTManager* manager = CreateHLRTManager(properties);
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(allocator.Saw(allocator.allocations, "Runtime/GI/GIKit/HLRTManager", 9,
                                  "HLRTManager (properties)"));
        gikit::CpuSystem* system = manager->AllocateSystem(a.core, a.workspace, a.visibility, true);
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(
            allocator.Saw(allocator.allocations, "Runtime/GI/GIKit/HLRTManager", 33, "AtlasedSystem"));
        EXPECT_EQ(system->GetSystemId(), fixture.a.id);
        manager->GetCommandLog().Enable(true);
        manager->AddSystem(system);
        manager->Update();
        const gikit::Vector<gikit::CommandLogEntry> log = manager->GetCommandLog().Take();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].kind, gikit::CommandKind::Update);
        EXPECT_EQ(log[1].value, 1) << "the update solved the system";
        manager->Release();
        EXPECT_TRUE(allocator.Saw(allocator.frees, "Runtime/GI/GIKit/HLRTManager", 16, "HLRTManager this"));
    }
    gikit::SetMemoryAllocator(previous);
}

TEST(HLRTManager, KitMessagesReachTheEngineLogAsErrors)
{
    const gikit::LogHandler previous = gikit::GetLogHandler();
    InstallGIKitLogHandler();
    LogEntryCapture log;
    const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    EXPECT_EQ(gikit::LoadRadiosityCore(stream), nullptr);
    RemoveGIKitLogHandler();
    gikit::SetLogHandler(previous);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "GIKit: radiosity core: wrong magic number 0x04030201");
    EXPECT_EQ(log.entries()[0].mode, kLogModeError);
}

// An update manager on its own worker with three "GIKitWorker" threads loads two hand-made systems
// from files and runs ten updates under a changing environment: the output memory holds the
// solver's texels of the last.
TEST(GIKitEndToEndConcurrency, TwoSystemsFromFilesThroughTenUpdates)
{
    AllocatorScope memory;
    {
        TwoSystemFixture fixture;
        FixtureFolder folder;
        LoadedSystem a, b;
        LoadFromFiles(folder, fixture.a, "a", a);
        LoadFromFiles(folder, fixture.b, "b", b);
        ASSERT_TRUE(a.Complete() && b.Complete());

        TovraGPUTextureAllocator textures;
        HLRTThreadGroup* group = CreateHLRTThreadGroup(3);
        HLRTManager* manager = CreateHLRTManager(MakeHLRTManagerProperties(&textures, group));
        ASSERT_TRUE(manager->RunsOnOwnThread());
        gikit::CpuSystem* systemA = manager->AllocateSystem(a.core, a.workspace, a.visibility, true);
        gikit::CpuSystem* systemB = manager->AllocateSystem(b.core, b.workspace, b.visibility, true);
        ASSERT_TRUE(manager->AddSystem(systemA));
        ASSERT_TRUE(manager->AddSystem(systemB));
        for (const gikit::GeoGuid& id : {fixture.a.id, fixture.b.id})
            manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
                id, fixture.environmentId, &gikit::BaseSystem::SetSystemEnvironmentId);
        float colour[3] = {};
        for (int update = 1; update <= 10; ++update)
        {
            for (int k = 0; k < 3; ++k)
                colour[k] = fixture.environmentColour[k] * float(update) * 0.5f;
            std::vector<float> texels;
            for (int t = 0; t < 6 * 2 * 2; ++t)
                texels.insert(texels.end(), {colour[0], colour[1], colour[2], 1.0f});
            manager->UpdateEnvironment(fixture.environmentId, 2, texels.data());
            while (manager->IsMaxUpdatesInFlight())
                std::this_thread::yield();
            manager->Update();
        }
        manager->Flush();
        const std::vector<float> white(9, 1.0f), none(9, 0.0f);
        ExpectTexelsNear(Output(systemA, 0), ExpectedOutput(fixture.a, 0, white, none, nullptr, colour, 1.0f),
                         "A output 0");
        ExpectTexelsNear(Output(systemA, 1), ExpectedOutput(fixture.a, 1, white, none, nullptr, colour, 1.0f),
                         "A output 1");
        ExpectTexelsNear(Output(systemB, 0), ExpectedOutput(fixture.b, 0, white, none, nullptr, colour, 1.0f),
                         "B output 0");
        manager->Release();
    }
}
