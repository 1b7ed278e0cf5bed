#include <atomic>
#include <set>
#include <thread>

#include "Runtime/AssetBundles/Tests/CacheTestSupport.h"

namespace
{
using CacheConcurrency = CacheSandbox;

// Downloads record and release entries and make room while the scan is still learning the
// folder: every folder ends up recorded once and the byte count matches the records.
TEST_F(CacheConcurrency, ScanDownloadsAndTrimmingShareTheCache)
{
    const std::string folder = m_Root + "/Shared";
    for (int i = 0; i < 60; ++i)
        MakeEntry(folder, "scanned" + std::to_string(i), 10, DaysAgo(3));

    Cache cache;
    cache.SetMaximumSize(800);
    cache.Open("Shared", true);

    std::atomic<bool> stop{false};
    std::thread downloads(
        [&]
        {
            // As a real download does: written aside, then moved in and marked in one step, so
            // the trimmer never sees a half-made or unmarked fresh folder.
            for (int i = 0; i < 40; ++i)
            {
                const std::string name = "download" + std::to_string(i);
                const std::string staged = MakeEntry(m_Root + "/Staging", name, 10, DaysAgo(1));
                const std::string entry = folder + "/" + name;
                ASSERT_TRUE(cache.ReplaceEntry(staged, entry, uint32_t(GetFolderSizeRecursive(staged))));
                cache.UnmarkFolderInUse(entry);
            }
        });
    std::thread trimmer(
        [&]
        {
            while (!stop.load())
            {
                cache.TrimToFit(100);
                (void)cache.GetSpaceFree();
                (void)cache.GetBytesUsed();
            }
        });
    downloads.join();
    ASSERT_TRUE(WaitUntilReady(cache));
    stop.store(true);
    trimmer.join();
    cache.TrimToFit(100);

    std::set<std::string> paths;
    uint64_t total = 0;
    for (const Cache::Entry& entry : cache.GetEntries())
    {
        EXPECT_TRUE(paths.insert(entry.path).second) << entry.path;
        EXPECT_TRUE(Exists(entry.path)) << entry.path;
        total += entry.size;
    }
    EXPECT_EQ(total, cache.GetBytesUsed());
    EXPECT_LE(total, 700u);
}

// A cache destroyed while its scan runs stops the scan and waits for it.
TEST_F(CacheConcurrency, DestroyingACacheStopsItsScan)
{
    const std::string folder = m_Root + "/Shared";
    for (int i = 0; i < 200; ++i)
        MakeEntry(folder, "e" + std::to_string(i), 1, DaysAgo(1));
    for (int round = 0; round < 5; ++round)
    {
        Cache cache;
        cache.Open("Shared", true);
        cache.MarkFolderInUse(folder + "/e0");
    }
    Cache cache;
    cache.Open("Shared", true);
    ASSERT_TRUE(WaitUntilReady(cache));
    EXPECT_EQ(200u, cache.GetEntries().size());
}
} // namespace
