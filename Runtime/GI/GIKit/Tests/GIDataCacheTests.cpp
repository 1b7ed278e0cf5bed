#include <gtest/gtest.h>

#include <cstring>

#include "Kits/GIKit/PrecomputedData.h"
#include "Runtime/GI/GIKit/GIDataCache.h"
#include "Runtime/GI/GIKit/GIEcmImage.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;

namespace
{
struct CacheTest : ::testing::Test
{
    void SetUp() override { EnsureGITestEngine(); }

    // The four loads of a system, in the order the manager asks for them.
    void LoadSystem(const Hash128& hash)
    {
        cache.LoadInputWorkspace(folder.Path(), hash);
        cache.LoadVisibilityData(folder.Path(), hash);
        cache.LoadRadiosityCoreGroup(folder.Path(), hash);
        cache.LoadClusterAlbedoData(folder.Path(), hash);
    }

    GIScene scene = GIDataWriter::SampleGIScene();
    GIFolder folder{scene};
    GIDataCache cache;
    const Hash128 a = scene.systems[0].radiositySystemHash;
    const Hash128 b = scene.systems[1].radiositySystemHash;
    const Hash128 probes = scene.probeSets[0].hash;
};
} // namespace

TEST_F(CacheTest, ASystemLoadsWholeAndIsPendingUntilMerged)
{
    LoadSystem(a);
    RadiosityData* entry = cache.GetSystemEntry(a);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->inputWorkspace, nullptr);
    EXPECT_NE(entry->visibilityData, nullptr);
    ASSERT_NE(entry->radiosityCore, nullptr);
    EXPECT_NE(entry->clusterAlbedoData, nullptr);
    EXPECT_NE(entry->directionalityImage, nullptr);
    ASSERT_NE(entry->ecmImage, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(entry->ecmImage->values, entry->ecmImage->values + 8), scene.systems[0].ecm);
    EXPECT_TRUE(cache.GetPendingSystems().Contains(a));
    EXPECT_TRUE(cache.GetLoadedSystems().Empty());

    cache.MergePending();
    EXPECT_TRUE(cache.GetLoadedSystems().Contains(a));
    EXPECT_TRUE(cache.GetPendingSystems().Empty());
}

// A radiosity core whose images fail takes the whole entry with it, also what was stored before.
TEST_F(CacheTest, AFailedImageDropsTheSystemsEntry)
{
    for (const char* image : {"rgb", "ecm"})
    {
        SCOPED_TRACE(image);
        GIFolder damaged(scene);
        damaged.Remove(a, image);
        GIDataCache fresh;
        LogEntryCapture log;
        ASSERT_TRUE(fresh.LoadInputWorkspace(damaged.Path(), a));
        ASSERT_TRUE(fresh.LoadVisibilityData(damaged.Path(), a));
        EXPECT_NE(fresh.GetSystemEntry(a), nullptr);
        EXPECT_FALSE(fresh.LoadRadiosityCoreGroup(damaged.Path(), a));
        EXPECT_EQ(fresh.GetSystemEntry(a), nullptr);
        EXPECT_EQ(fresh.GetSystemEntryCount(), 0u);
        EXPECT_TRUE(fresh.GetPendingSystems().Empty());
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed opening GI file: '" +
                                                           GIDataWriter::FileNameOf(a, image) + "'.\n"});
    }
}

TEST_F(CacheTest, AFailedLoadStoresNothing)
{
    folder.Remove(a, "iws.neo");
    LogEntryCapture log;
    EXPECT_FALSE(cache.LoadInputWorkspace(folder.Path(), a));
    EXPECT_EQ(cache.GetSystemEntry(a), nullptr);
    folder.Remove(probes, "pos");
    EXPECT_FALSE(cache.LoadProbeSet(folder.Path(), probes));
    EXPECT_EQ(cache.GetProbeSetEntry(probes), nullptr);
    EXPECT_TRUE(cache.GetPendingProbeSets().Empty());
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST_F(CacheTest, ASecondMergeWithoutLoadsChangesNothing)
{
    LoadSystem(a);
    LoadSystem(b);
    ASSERT_TRUE(cache.LoadProbeSet(folder.Path(), probes));
    cache.MergePending();
    const Hash128 systems = cache.GetLoadedSystems().GetHash();
    const Hash128 probeSets = cache.GetLoadedProbeSets().GetHash();
    const std::vector<Hash128> order(cache.GetLoadedSystems().Sorted().begin(), cache.GetLoadedSystems().Sorted().end());
    cache.MergePending();
    EXPECT_EQ(cache.GetLoadedSystems().GetHash(), systems);
    EXPECT_EQ(cache.GetLoadedProbeSets().GetHash(), probeSets);
    EXPECT_EQ(std::vector<Hash128>(cache.GetLoadedSystems().Sorted().begin(), cache.GetLoadedSystems().Sorted().end()),
              order);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(CacheTest, UnloadKeepsOnlyTheRequested)
{
    LoadSystem(a);
    LoadSystem(b);
    ASSERT_TRUE(cache.LoadProbeSet(folder.Path(), probes));
    cache.MergePending();
    SortedHashVector<Hash128> keep;
    keep.Insert(b);
    cache.UnloadSystemsNotIn(keep);
    EXPECT_EQ(cache.GetSystemEntry(a), nullptr);
    EXPECT_NE(cache.GetSystemEntry(b), nullptr);
    EXPECT_EQ(cache.GetLoadedSystems().Size(), 1u);
    SortedHashVector<Hash128> none;
    cache.UnloadProbeSetsNotIn(none);
    EXPECT_EQ(cache.GetProbeSetEntry(probes), nullptr);
    EXPECT_TRUE(cache.GetLoadedProbeSets().Empty());
}

TEST_F(CacheTest, MaterialBuffersAreMadeOnDemandFromTheSystemsData)
{
    LoadSystem(a);
    RadiosityData* entry = cache.GetSystemEntry(a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->PeekAlbedoTextureData(), nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(entry->GetOutputSize(width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    uint8_t* albedo = entry->GetAlbedoTextureData();
    ASSERT_NE(albedo, nullptr);
    EXPECT_NE(entry->GetEmissiveTextureData(), nullptr);
    EXPECT_NE(entry->GetAlbedoBuffer(), nullptr);
    EXPECT_NE(entry->GetEmissiveBuffer(), nullptr);
    EXPECT_NE(entry->GetDynamicMaterialWorkspace(), nullptr);
    for (int i = 0; i < 4 * 2 * 4; ++i)
        EXPECT_EQ(albedo[i], 0) << i;
    EXPECT_EQ(entry->GetAlbedoTextureData(), albedo) << "made once";

    // Without the cluster albedo data none of the five can be made.
    RadiosityData partial;
    partial.radiosityCore = entry->radiosityCore;
    partial.inputWorkspace = entry->inputWorkspace;
    EXPECT_EQ(partial.GetAlbedoBuffer(), nullptr);
    EXPECT_EQ(partial.PeekAlbedoTextureData(), nullptr);
    EXPECT_FALSE(partial.CreateMaterialBuffers());
    partial.radiosityCore = nullptr;
    partial.inputWorkspace = nullptr;
    RadiosityData none;
    EXPECT_FALSE(none.GetOutputSize(width, height));
}
