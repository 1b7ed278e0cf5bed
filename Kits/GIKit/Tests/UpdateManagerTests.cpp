#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"

using namespace gikit_test;

namespace
{
// Appends its value when it runs, after a pause that keeps a worker thread behind the caller.
class RecordCommand : public gikit::Command
{
public:
    RecordCommand(std::vector<int>& out, int value, int pauseMicroseconds)
        : m_Out(out), m_Value(value), m_Pause(pauseMicroseconds)
    {
    }
    void Execute(gikit::UpdateWorker&) override
    {
        if (m_Pause > 0) std::this_thread::sleep_for(std::chrono::microseconds(m_Pause));
        m_Out.push_back(m_Value);
    }

private:
    std::vector<int>& m_Out;
    int m_Value;
    int m_Pause;
};

// A system that counts its destruction, from a manager whose factory makes it.
int gSystemsDestroyed = 0;
class CountedSystem : public gikit::CpuSystem
{
public:
    using gikit::CpuSystem::CpuSystem;
    ~CountedSystem() override { ++gSystemsDestroyed; }
};

class CountingManager : public gikit::MultithreadCpuUpdateManager
{
public:
    using gikit::MultithreadCpuUpdateManager::MultithreadCpuUpdateManager;

protected:
    gikit::CpuSystem* CreateSystem(const gikit::SystemData& data) override
    {
        return gikit::New<CountedSystem>("CountedSystem", data);
    }
};

gikit::UpdateManagerProperties Properties(int solveType)
{
    gikit::UpdateManagerProperties properties;
    properties.m_SolveType = solveType;
    return properties;
}
} // namespace

TEST(GIKitUpdateManager, WithoutAThreadCommandsRunAtOnce)
{
    AllocatorScope memory;
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(Properties(0));
    EXPECT_FALSE(manager->RunsOnOwnThread());
    std::vector<int> ran;
    manager->IssueCommand<RecordCommand>(ran, 1, 0);
    EXPECT_EQ(ran, std::vector<int>{1});
    manager->Update();
    EXPECT_FALSE(manager->IsMaxUpdatesInFlight());
    manager->Release();
}

// The worker lags behind on purpose; a flush still returns only after every earlier command.
TEST(GIKitUpdateManager, WithAThreadFlushWaitsForEveryEarlierCommand)
{
    AllocatorScope memory;
    gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(Properties(1));
    ASSERT_TRUE(manager->RunsOnOwnThread());
    manager->GetCommandLog().Enable(true);
    std::vector<int> ran, expected;
    for (int i = 0; i < 40; ++i)
    {
        manager->IssueCommand<RecordCommand>(ran, i, 500);
        expected.push_back(i);
        if (i % 10 == 0) manager->Update();
    }
    // A command the host writes into the ring itself, and wakes the worker for.
    {
        gikit::RingBufferWriter writer(manager->GetCommandRing(), sizeof(RecordCommand));
        ASSERT_NE(writer.GetData(), nullptr);
        new (writer.GetData()) RecordCommand(ran, 40, 500);
        writer.Commit();
        gikit::EventSet(manager->GetWakeEvent(), 1);
        expected.push_back(40);
    }
    manager->Flush();
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(manager->IsMaxUpdatesInFlight());
    int updates = 0, flushes = 0;
    for (const gikit::CommandLogEntry& entry : manager->GetCommandLog().Take())
    {
        updates += entry.kind == gikit::CommandKind::Update;
        flushes += entry.kind == gikit::CommandKind::Flush;
    }
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(flushes, 1);

    // Two updates waiting is the most; the second call finds the limit reached.
    manager->IssueCommand<RecordCommand>(ran, 99, 50000);
    manager->Update();
    manager->Update();
    EXPECT_TRUE(manager->IsMaxUpdatesInFlight());
    manager->Flush();
    EXPECT_FALSE(manager->IsMaxUpdatesInFlight());

    // Stopped, the manager runs what comes next at once.
    manager->StopWorker();
    EXPECT_FALSE(manager->RunsOnOwnThread());
    manager->IssueCommand<RecordCommand>(ran, 100, 0);
    EXPECT_EQ(ran.back(), 100);
    manager->Release();
}

TEST(GIKitUpdateManager, SystemsAndProbeSetsThatDoNotFitAreRefused)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    LoadedSystem a, b;
    Load(a, fixture.a);
    Load(b, fixture.b);
    const Bytes probes = GIDataWriter::ProbeSetCoreFile(fixture.probeSetId, 4);
    gikit::MemoryInputStream stream(probes.data(), probes.size());
    gikit::ProbeSetCore* probeCore = gikit::LoadProbeSetCore(stream);
    gikit::MultithreadCpuUpdateManager* manager =
        gikit::New<CountingManager>("CountingManager", Properties(0), nullptr);
    manager->GetCommandLog().Enable(true);
    gSystemsDestroyed = 0;

    const struct
    {
        const char* what;
        const gikit::RadiosityCore* core;
        const gikit::InputWorkspace* workspace;
        const gikit::VisibilityData* visibility;
        const char* message;
    } systems[] = {
        {"no core", nullptr, a.workspace, a.visibility, "is missing"},
        {"another system's workspace", a.core, b.workspace, a.visibility, "belongs to another system"},
        {"another system's visibility", a.core, a.workspace, b.visibility, "belongs to another system"},
    };
    for (const auto& c : systems)
    {
        KitLogCapture log;
        EXPECT_EQ(manager->AllocateSystem(c.core, c.workspace, c.visibility, true), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
    gikit::InputWorkspace fewer = *a.workspace;
    fewer.clusterCount = 2;
    {
        KitLogCapture log;
        EXPECT_EQ(manager->AllocateSystem(a.core, &fewer, a.visibility, true), nullptr);
        EXPECT_TRUE(log.Contains("3 clusters in the core, 2 in the input workspace"));
    }

    float output[12 * 4];
    const struct
    {
        const char* what;
        int first, count, kind;
        float* out;
    } probeSets[] = {
        {"past the core's probes", 1, 4, gikit::kProbeOutputSH4, output},
        {"a negative first probe", -1, 2, gikit::kProbeOutputSH4, output},
        {"another output kind", 0, 4, 1, output},
        {"no output", 0, 4, gikit::kProbeOutputSH4, nullptr},
    };
    for (const auto& c : probeSets)
    {
        KitLogCapture log;
        EXPECT_EQ(manager->AllocateProbeSet(probeCore, c.first, c.count, c.kind, c.out), nullptr) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }

    // A second system of one identifier is refused and released with its identifier's removal;
    // a refused probe set stays the host's.
    gikit::CpuSystem* first = manager->AllocateSystem(a.core, a.workspace, a.visibility, true);
    gikit::CpuSystem* second = manager->AllocateSystem(a.core, a.workspace, a.visibility, false);
    EXPECT_TRUE(manager->AddSystem(first));
    {
        KitLogCapture log;
        EXPECT_FALSE(manager->AddSystem(second));
        EXPECT_TRUE(log.Contains("already added"));
    }
    EXPECT_FALSE(manager->AddSystem(nullptr));
    gikit::CpuProbeSet* probeSet = manager->AllocateProbeSet(probeCore, 0, 4, gikit::kProbeOutputSH4, output);
    gikit::CpuProbeSet* again = manager->AllocateProbeSet(probeCore, 0, 4, gikit::kProbeOutputSH4, output);
    EXPECT_TRUE(manager->AddProbeSet(probeSet));
    {
        KitLogCapture log;
        EXPECT_FALSE(manager->AddProbeSet(again));
    }
    again->Release();
    EXPECT_EQ(gSystemsDestroyed, 0);
    manager->RemoveSystem(fixture.a.id, false);
    EXPECT_EQ(gSystemsDestroyed, 2) << "the added system and the refused one";
    manager->RemoveProbeSet(fixture.probeSetId, false);

    // Removal with the keep flag hands the object back.
    gikit::CpuSystem* kept = manager->AllocateSystem(b.core, b.workspace, b.visibility, true);
    EXPECT_TRUE(manager->AddSystem(kept));
    manager->RemoveSystem(fixture.b.id, true);
    EXPECT_TRUE(manager->AddSystem(kept)) << "the identifier may be added again";
    manager->RemoveSystem(fixture.b.id, true);
    EXPECT_EQ(gSystemsDestroyed, 2);
    kept->Release();
    EXPECT_EQ(gSystemsDestroyed, 3);

    const std::vector<gikit::CommandKind> expected = {
        gikit::CommandKind::AddSystem,      gikit::CommandKind::AddProbeSet, gikit::CommandKind::RemoveSystem,
        gikit::CommandKind::RemoveProbeSet, gikit::CommandKind::AddSystem,   gikit::CommandKind::RemoveSystem,
        gikit::CommandKind::AddSystem,      gikit::CommandKind::RemoveSystem};
    std::vector<gikit::CommandKind> kinds;
    for (const gikit::CommandLogEntry& entry : manager->GetCommandLog().Take())
        kinds.push_back(entry.kind);
    EXPECT_EQ(kinds, expected);
    manager->Release();
    gikit::Release(probeCore);
}

// Records of many sizes through a small ring: every one arrives whole and in order, across the
// wrap, with the writer waiting for room.
TEST(GIKitUpdateManager, RingRecordsArriveWholeAcrossTheWrap)
{
    AllocatorScope memory;
    gikit::RingBuffer ring(256);
    EXPECT_EQ(ring.GetCapacity(), 256u);
    EXPECT_EQ(ring.GetMaxPayload(), 112u);
    {
        gikit::RingBufferWriter tooLarge(ring, 113);
        EXPECT_EQ(tooLarge.GetData(), nullptr);
    }
    EXPECT_EQ(ring.Peek(), nullptr);
    int next = 0;
    for (int round = 0; round < 50; ++round)
    {
        const size_t size = size_t(1 + (round * 37) % 112);
        gikit::RingBufferWriter writer(ring, size);
        ASSERT_NE(writer.GetData(), nullptr);
        std::memset(writer.GetData(), round & 0xFF, size);
        EXPECT_EQ(ring.Peek(), nullptr) << "nothing is published before the commit";
        writer.Commit();
        uint8_t* record = static_cast<uint8_t*>(ring.Peek());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 16, 0u);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(record[i], round & 0xFF) << "round " << round;
        ring.Pop();
        ++next;
    }
    EXPECT_EQ(next, 50);
    EXPECT_EQ(ring.Peek(), nullptr);
}
