#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "Runtime/AssetBundles/Tests/CacheTestSupport.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
using CacheScan = CacheSandbox;
using CacheRoom = CacheSandbox;
using CacheEntries = CacheSandbox;

std::vector<std::string> RecordedNames(const Cache& cache)
{
    std::vector<std::string> names;
    for (const Cache::Entry& entry : cache.GetEntries())
        names.push_back(entry.path.substr(entry.path.rfind('/') + 1));
    return names;
}

TEST_F(CacheScan, RecordsEntriesDeletesExpiredOnesAndWritesTheIndex)
{
    const std::string folder = m_Root + "/Shared";
    const std::string expired = MakeEntry(folder, "a-expired", 10, DaysAgo(151));
    MakeEntry(folder, "b-recent", 20, DaysAgo(149));
    MakeEntry(folder, "c-noinfo", 30, 0);
    // A first line of 0 makes the information unreadable: time 0.
    MakeEntry(folder, "d-zeroinfo", 40, 0);
    ASSERT_TRUE(WriteBytesToFile("0\n100\n1\n__data\n", 16, (folder + "/d-zeroinfo/__info").c_str()));
    ASSERT_TRUE(WriteBytesToFile("x", 1, (folder + "/loose-file").c_str()));

    Cache cache;
    cache.SetMaximumSize(1000000);
    const int32_t before = int32_t(::time(nullptr));
    cache.Open("Shared", true);
    ASSERT_TRUE(WaitUntilReady(cache));

    EXPECT_FALSE(Exists(expired));
    // Unreadable times (0) come first, in scan order; equal times keep their arrival order.
    EXPECT_EQ((std::vector<std::string>{"c-noinfo", "d-zeroinfo", "b-recent"}), RecordedNames(cache));
    uint64_t total = 0;
    for (const Cache::Entry& entry : cache.GetEntries())
    {
        EXPECT_EQ(GetFolderSizeRecursive(entry.path), entry.size);
        total += entry.size;
    }
    EXPECT_EQ(total, cache.GetBytesUsed());

    // No index before: the expiration is now plus 150 days, and the scan stored it.
    EXPECT_GE(cache.GetExpirationTime(), before + 12960000);
    EXPECT_LE(cache.GetExpirationTime(), int32_t(::time(nullptr)) + 12960000);
    uint64_t expiration = 0, leastRecentlyUsed = 7;
    ASSERT_TRUE(ReadIndexFile(folder, &expiration, &leastRecentlyUsed));
    EXPECT_EQ(uint64_t(int64_t(cache.GetExpirationTime())), expiration);
    EXPECT_EQ(0u, leastRecentlyUsed);
}

TEST_F(CacheScan, OpenTakesTheStoredExpirationAndAMissingFolderScansToNothing)
{
    std::filesystem::create_directories(m_Root + "/kept");
    ASSERT_TRUE(WriteIndexFile(m_Root + "/kept", 1234567, 0));
    Cache kept;
    kept.Open("kept", false);
    EXPECT_TRUE(kept.IsReady());
    EXPECT_EQ(1234567, kept.GetExpirationTime());

    Cache missing;
    missing.Open("missing", true);
    ASSERT_TRUE(WaitUntilReady(missing));
    EXPECT_TRUE(missing.GetEntries().empty());
    EXPECT_FALSE(Exists(m_Root + "/missing/__info"));
}

struct RoomCase
{
    const char* name;
    const char* inUse; // entry names, one letter each
    const char* locked;
    uint32_t need;
    bool ok;
    const char* remaining;
};

// Three entries of 100 bytes in a cache of 300 bytes, a the least recently used.
TEST_F(CacheRoom, LeastRecentlyUsedGoFirstSkippingInUseAndLockedEntries)
{
    const RoomCase cases[] = {
        {"nothing needed", "", "", 0, true, "abc"},
        {"oldest two go", "", "", 150, true, "c"},
        {"all go", "", "", 300, true, ""},
        {"more than the maximum", "", "", 301, false, ""},
        {"in use is skipped", "a", "", 150, true, "a"},
        {"locked is skipped", "", "a", 150, true, "a"},
        {"locked deep inside is skipped", "", "b", 250, false, "b"},
        {"nothing may go", "ab", "c", 1, false, "abc"},
    };
    for (bool trim : {true, false})
    {
        for (const RoomCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (trim ? " (TrimToFit)" : " (FreeSpaceFor)"));
            const std::string folder = m_Root + "/room";
            std::filesystem::remove_all(folder);
            Cache cache;
            cache.SetMaximumSize(300);
            cache.Open("room", false);
            std::vector<int> locks;
            for (int i = 0; i < 3; ++i)
            {
                const std::string name(1, char('a' + i));
                // The information file counts too: 100 bytes in all.
                const std::string path = MakeEntry(folder, name, 0, DaysAgo(3 - i));
                const uint64_t infoSize = GetFolderSizeRecursive(path);
                std::filesystem::resize_file(path + "/__data", 100 - infoSize);
                cache.AddEntry(path, uint32_t(GetFolderSizeRecursive(path)));
                if (std::string(c.inUse).find(name) != std::string::npos) cache.MarkFolderInUse(path);
                if (std::string(c.locked).find(name) != std::string::npos)
                {
                    const int fd = open((path + "/__data").c_str(), O_RDONLY);
                    ASSERT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
                    locks.push_back(fd);
                }
            }
            ASSERT_EQ(300u, cache.GetBytesUsed());

            EXPECT_EQ(c.ok, trim ? cache.TrimToFit(c.need) : cache.FreeSpaceFor(c.need));
            std::string remaining;
            uint64_t bytes = 0;
            for (const std::string& name : RecordedNames(cache))
            {
                remaining += name;
                bytes += 100;
                EXPECT_TRUE(Exists(folder + "/" + name));
            }
            EXPECT_EQ(std::string(c.remaining), remaining);
            EXPECT_EQ(bytes, cache.GetBytesUsed());
            for (char name = 'a'; name <= 'c'; ++name)
            {
                if (remaining.find(name) == std::string::npos)
                {
                    EXPECT_FALSE(Exists(folder + "/" + name));
                }
            }
            for (int fd : locks)
                close(fd);
        }
    }
}

TEST_F(CacheRoom, WithoutALimitOnlyTheDiskCounts)
{
    const std::string folder = m_Root + "/Shared";
    Cache cache;
    cache.SetMaximumSize(9223372036854775807ull);
    cache.Open("Shared", false);
    cache.AddEntry(MakeEntry(folder, "a", 10, DaysAgo(1)), 10);
    EXPECT_TRUE(cache.TrimToFit(4000000000u));
    EXPECT_TRUE(cache.FreeSpaceFor(1000));
    EXPECT_EQ(1u, cache.GetEntries().size());
    EXPECT_LE(cache.GetSpaceFree(), 9223372036854775807ull - 10);
}

TEST_F(CacheRoom, AFolderRemovedBehindTheCachesBackFreesItsBytes)
{
    const std::string folder = m_Root + "/c";
    Cache cache;
    cache.SetMaximumSize(100);
    cache.Open("c", false);
    const std::string gone = MakeEntry(folder, "gone", 60, DaysAgo(2));
    cache.AddEntry(gone, 60);
    cache.AddEntry(MakeEntry(folder, "kept", 30, DaysAgo(1)), 30);
    std::filesystem::remove_all(gone);
    EXPECT_TRUE(cache.TrimToFit(50));
    EXPECT_EQ(30u, cache.GetBytesUsed());
    EXPECT_EQ(std::vector<std::string>{"kept"}, RecordedNames(cache));
}

TEST_F(CacheEntries, AddingAgainReplacesTheRecordAndExpiredEntriesAreDeleted)
{
    const std::string folder = m_Root + "/c";
    Cache cache;
    cache.Open("c", false);
    const std::string entry = MakeEntry(folder, "e", 5, DaysAgo(10));
    cache.AddEntry(entry, 50);
    cache.AddEntry(entry, 70);
    ASSERT_EQ(1u, cache.GetEntries().size());
    EXPECT_EQ(70u, cache.GetBytesUsed());

    const std::string expired = MakeEntry(folder, "old", 5, DaysAgo(151));
    cache.AddEntry(expired, 5);
    EXPECT_FALSE(Exists(expired));
    EXPECT_EQ(1u, cache.GetEntries().size());

    cache.SetExpirationDelay(5 * 86400);
    cache.AddEntry(entry, 70);
    EXPECT_FALSE(Exists(entry));
    EXPECT_TRUE(cache.GetEntries().empty());
    EXPECT_EQ(0u, cache.GetBytesUsed());

    // One still in use is recorded instead.
    const std::string used = MakeEntry(folder, "used", 5, DaysAgo(151));
    cache.MarkFolderInUse(used);
    cache.AddEntry(used, 5);
    EXPECT_TRUE(Exists(used));
    EXPECT_EQ(5u, cache.GetBytesUsed());
}

TEST_F(CacheEntries, SetEntryTimeMovesTheEntryBehindEqualTimes)
{
    const std::string folder = m_Root + "/c";
    Cache cache;
    cache.SetMaximumSize(30);
    cache.Open("c", false);
    const int32_t t = DaysAgo(1);
    for (const char* name : {"a", "b", "c"})
        cache.AddEntry(MakeEntry(folder, name, 1, t), 10);
    cache.SetEntryTime(folder + "/a", t);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), RecordedNames(cache));
    cache.SetEntryTime(folder + "/c", t - 1);
    cache.SetEntryTime(folder + "/missing", 0);
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), RecordedNames(cache));
    EXPECT_TRUE(cache.TrimToFit(15));
    EXPECT_EQ(std::vector<std::string>{"a"}, RecordedNames(cache));
    // The index names the least recently used entry's time.
    cache.WriteIndexFile(false);
    uint64_t leastRecentlyUsed = 0;
    ASSERT_TRUE(ReadIndexFile(folder, nullptr, &leastRecentlyUsed));
    EXPECT_EQ(uint64_t(t), leastRecentlyUsed);
}

TEST_F(CacheEntries, ReplacingKeepsTheOldCopyUntilTheNewOneIsInPlace)
{
    const std::string folder = m_Root + "/c";
    Cache cache;
    cache.Open("c", false);
    const std::string destination = MakeEntry(folder, "bundle", 3, DaysAgo(2));
    cache.AddEntry(destination, 3);

    // The new copy is missing (the download never completed): the old one stays.
    EXPECT_FALSE(cache.ReplaceEntry(m_Root + "/Temp/never-made", destination, 9));
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, (destination + "/__data").c_str()));
    EXPECT_EQ("xxx", text);
    EXPECT_EQ(3u, cache.GetBytesUsed());

    const std::string fresh = MakeEntry(m_Root + "/Temp", "fresh", 9, DaysAgo(0));
    ASSERT_TRUE(cache.ReplaceEntry(fresh, destination, 9));
    ASSERT_TRUE(ReadStringFromFile(&text, (destination + "/__data").c_str()));
    EXPECT_EQ(std::string(9, 'x'), text);
    EXPECT_EQ(9u, cache.GetBytesUsed());
    EXPECT_EQ(std::vector<std::string>{"bundle"}, RecordedNames(cache));
    EXPECT_TRUE(cache.IsFolderInUse(destination));
    // Nothing of the old copy is left in "Temp".
    std::set<std::string> temp;
    GetFolderContentsAtPath((m_Root + "/Temp").c_str(), 0, temp);
    EXPECT_TRUE(temp.empty());
}
} // namespace
