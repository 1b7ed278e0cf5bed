#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kits/GIKit/UpdateManager.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;

namespace
{
struct SystemsTest : ::testing::Test
{
    void SetUp() override
    {
        EnsureGITestEngine();
        settings.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    }

    SortedHashVector<Hash128> RequestedSystems() const
    {
        SortedHashVector<Hash128> requested;
        for (const GIDataWriter::SceneSystem& system : scene.systems)
            requested.Insert(system.radiositySystemHash);
        return requested;
    }

    static std::string Hex(const Hash128& hash) { return Hash128ToHexString(hash); }

    GIScene scene = GIDataWriter::SampleGIScene();
    GIFolder folder{scene};
    SceneSettingsScope settings{scene};
    RecordingManager recording;
    GIKitRuntimeManager& manager = recording.manager;
};

} // namespace

TEST_F(SystemsTest, EqualSetsEnqueueNothing)
{
    SortedHashVector<Hash128> requested = RequestedSystems();
    manager.LoadSystemData(folder.Path(), requested);
    manager.SyncSystems(requested, true);
    EXPECT_EQ(Count(recording.Commands(), "SetUpdateCounter -1"), 1);
    SortedHashVector<Hash128> again = RequestedSystems();
    manager.SyncSystems(again, true);
    EXPECT_TRUE(recording.Commands().empty());
}

TEST_F(SystemsTest, ASystemWithMissingFilesLogsBothMessagesAndTheOthersAreAdded)
{
    const Hash128 missing = scene.systems[0].radiositySystemHash;
    for (const char* kind : {"iws.neo", "vis", "rsc.neo", "rgb", "ecm", "caw"})
        folder.Remove(missing, kind);
    LogEntryCapture log;
    manager.LoadSceneData(folder.Path().c_str());
    const std::vector<std::string> messages = log.messages();
    const std::string loading = "Failed loading GIKit system data for hash: 0x" + Hex(missing);
    const std::string adding = "Error adding GIKit system data: " + Hex(missing) + ". RadiosityData is missing.";
    EXPECT_EQ(CountOf(messages, loading), 1u);
    EXPECT_EQ(CountOf(messages, adding), 1u);
    for (const CapturedLogEntry& entry : log.entries())
    {
        if (entry.message == loading)
        {
            EXPECT_EQ(entry.mode, int(kLogModeError));
        }
        if (entry.message == adding)
        {
            EXPECT_EQ(entry.mode, int(kLogModeWarning));
        }
    }
    // The iws, vis, rsc.neo and caw opens fail; the images are not tried without a core.
    EXPECT_EQ(CountOf(messages, "Failed opening GI file: '" + GIDataWriter::FileNameOf(missing, "vis") + "'.\n"), 1u);
    const std::vector<std::string> commands = recording.Commands();
    EXPECT_EQ(Count(commands, "AddSystem 2b"), 1);
    EXPECT_EQ(Count(commands, "AddSystem 1a"), 0);
    EXPECT_EQ(Count(commands, "AddProbeSet 3c"), 1);
    EXPECT_EQ(manager.GetSystems().size(), 1u);
    EXPECT_EQ(manager.GetDataCache().GetSystemEntry(missing), nullptr) << "nothing half-loaded stays behind";
}

// A system whose core loads but whose directionality image does not leaves nothing behind and is
// tried again on the next load.
TEST_F(SystemsTest, APartlyLoadedSystemIsTriedAgain)
{
    const Hash128 hash = scene.systems[1].radiositySystemHash;
    folder.Remove(hash, "rgb");
    {
        LogEntryCapture log;
        manager.LoadSceneData(folder.Path().c_str());
        EXPECT_EQ(manager.GetDataCache().GetSystemEntry(hash), nullptr);
        EXPECT_EQ(manager.GetSystems().size(), 1u);
    }
    GIDataWriter::WriteSystemFiles(folder.Path(), scene.systems[1]);
    manager.LoadSceneData(folder.Path().c_str());
    EXPECT_NE(manager.GetDataCache().GetSystemEntry(hash), nullptr);
    EXPECT_EQ(manager.GetSystems().size(), 2u);
}

TEST_F(SystemsTest, AProbeSetTheLightProbesDoNotListIsNotAddedAndAskedForAgain)
{
    SortedHashVector<Hash128> requested;
    requested.Insert(scene.probeSets[0].hash);
    // The data loaded and the output sized, as a scene's load leaves them.
    manager.LoadSceneData(folder.Path().c_str());
    manager.RemoveAllSystemsAndProbeSets(false);
    recording.Commands();

    LogEntryCapture log;
    manager.SyncProbeSets(requested, true, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    EXPECT_TRUE(manager.GetProbeSets().empty());
    EXPECT_TRUE(manager.GetLoadedProbeSets().Empty());
    EXPECT_TRUE(recording.Commands().empty());
    EXPECT_TRUE(log.messages().empty());

    manager.SyncProbeSets(requested, true, settings.probes->m_Data.m_ProbeSets);
    EXPECT_EQ(recording.Commands(),
              (std::vector<std::string>{"AddProbeSet 3c", "SetParameter 3c", "SetUpdateCounter -1"}));
    EXPECT_EQ(manager.GetProbeSets().size(), 1u);
}

// Removed systems leave the kit first; each one's data goes after a flush of its own.
TEST_F(SystemsTest, RemovingASceneFlushesOncePerSystemThenDropsItsData)
{
    manager.LoadSceneData(folder.Path().c_str());
    recording.Commands();
    {
        SceneSettingsScope empty(GIScene(), false);
        manager.LoadSceneData("");
    }
    EXPECT_EQ(recording.Commands(),
              (std::vector<std::string>{"Flush", "RemoveProbeSet 3c", "SetUpdateCounter -1", "Flush", "RemoveSystem 1a",
                                        "RemoveSystem 2b", "SetUpdateCounter -1", "Flush", "Flush"}));
    EXPECT_TRUE(manager.GetSystems().empty());
    EXPECT_TRUE(manager.GetProbeSets().empty());
    EXPECT_EQ(manager.GetDataCache().GetSystemEntryCount(), 0u);
    EXPECT_EQ(manager.GetDataCache().GetProbeSetEntryCount(), 0u);
    EXPECT_EQ(manager.FindDataHash(InputHashOf(scene.systems[0])), Hash128());
}

TEST_F(SystemsTest, ANewSystemIsQueuedForAlbedoInTheStepItIsAdded)
{
    SortedHashVector<Hash128> requested = RequestedSystems();
    manager.LoadSystemData(folder.Path(), requested);
    EXPECT_TRUE(manager.GetPendingAlbedoRequests().Empty());
    manager.SyncSystems(requested, true);
    EXPECT_EQ(manager.GetPendingAlbedoRequests().Size(), 2u);
    for (const GIDataWriter::SceneSystem& system : scene.systems)
        EXPECT_TRUE(manager.GetPendingAlbedoRequests().Contains(InputHashOf(system)));
}

// Two data hashes naming one system: the second is refused without taking the first out of the kit.
TEST_F(SystemsTest, ASecondSystemOfOneIdentifierIsRefused)
{
    GIScene twice = scene;
    twice.systems[1] = scene.systems[0];
    twice.systems[1].radiositySystemHash = scene.systems[1].radiositySystemHash;
    GIFolder twiceFolder(twice);
    SceneSettingsScope twiceSettings(twice);
    LogEntryCapture log;
    manager.LoadSceneData(twiceFolder.Path().c_str());
    const std::string refused = "Error adding GIKit system " + Hex(twice.systems[1].radiositySystemHash) +
                                ": Failed to add system to manager.";
    EXPECT_GE(CountOf(log.messages(), refused), 1u);
    const std::vector<std::string> commands = recording.Commands();
    EXPECT_EQ(Count(commands, "AddSystem 1a"), 1);
    EXPECT_EQ(Count(commands, "RemoveSystem 1a"), 0);
    EXPECT_EQ(manager.GetSystems().size(), 1u);
}

// The light probes' record must keep the probe set's probes inside the output the kit writes.
TEST_F(SystemsTest, AProbeSetBeyondTheProbeOutputIsRefused)
{
    settings.probes->m_Data.m_ProbeSets[0].m_Offset = 2;
    LogEntryCapture log;
    manager.LoadSceneData(folder.Path().c_str());
    // Tried against the requested set, then against what the cache holds.
    EXPECT_GE(CountOf(log.messages(), "Error adding GIKit probe set: Failed to allocate probe set " +
                                          Hex(scene.probeSets[0].hash) + "."),
              1u);
    EXPECT_TRUE(manager.GetProbeSets().empty());
}

// When the probe output is made anew, the probe sets the kit still has are moved into the new one:
// the kit then writes the environment into the new array (and never into the freed one).
TEST_F(SystemsTest, ProbeSetsFollowTheProbeOutputWhenItIsMadeAnew)
{
    manager.LoadSceneData(folder.Path().c_str());
    const RealtimeProbeEntry* before = manager.GetProbeOutput().data();
    // Two more probes of no probe set.
    settings.probes->m_Data.m_Positions.push_back(Vector3f(5, 5, 5));
    settings.probes->m_Data.m_Positions.push_back(Vector3f(6, 6, 6));
    settings.probes->m_BakedCoefficients.resize_initialized(6);
    recording.Commands();
    manager.LoadSceneData("");
    ASSERT_EQ(manager.GetProbeOutput().size(), 6u);
    EXPECT_NE(manager.GetProbeOutput().data(), before);
    const std::vector<std::string> commands = recording.Commands();
    EXPECT_EQ(Count(commands, "RemoveProbeSet 3c"), 1);
    EXPECT_EQ(Count(commands, "AddProbeSet 3c"), 1);
    EXPECT_EQ(settings.probes->GetRealtimeProbeData(), &manager.GetProbeOutput());

    HLRTManager& updates = *manager.GetUpdateManager();
    const std::vector<float> texels(6 * 4, 0.5f);
    updates.UpdateEnvironment(manager.GetEnvironmentIdentifier(), 1, texels.data());
    updates.Update();
    updates.Flush();
    const auto& output = manager.GetProbeOutput();
    for (size_t p = 0; p < 4; ++p)
        for (int k : {0, 4, 8})
            EXPECT_EQ(output[p].values[k], 0.5f) << p;
    for (size_t p = 4; p < 6; ++p)
        EXPECT_EQ(output[p].values[0], 0.0f) << p;
}
