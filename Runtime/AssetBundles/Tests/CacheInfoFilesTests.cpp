#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
struct IndexCase
{
    const char* text;
    bool ok;
    uint64_t expiration;
    uint64_t leastRecentlyUsed;
};

TEST(CacheInfoFiles, IndexTextTable)
{
    const IndexCase cases[] = {
        {"", false, 7, 7},
        {"\n\n", false, 7, 7},
        {"1790000000\n", true, 1790000000, 7},
        {"1790000000\n1\n1700000000\n", true, 1790000000, 1700000000},
        {"1790000000\n\n1\n\n1700000000", true, 1790000000, 1700000000},
        {"1790000000\n0\n1700000000\n", false, 1790000000, 7},
        {"1790000000\n1\n", false, 1790000000, 7},
        {"abc\n1\n5\n", false, 7, 7},
        {"18446744073709551615\n1\n5\n", true, 18446744073709551615ull, 5},
        {"99999999999999999999\n1\n5\n", false, 7, 7},
    };
    for (const IndexCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        uint64_t expiration = 7;
        uint64_t leastRecentlyUsed = 7;
        EXPECT_EQ(c.ok, ParseIndexFileText(c.text, &expiration, &leastRecentlyUsed));
        EXPECT_EQ(c.expiration, expiration);
        EXPECT_EQ(c.leastRecentlyUsed, leastRecentlyUsed);
    }
    // Times before 1970 are stored sign-extended and read back as the same bits.
    uint64_t expiration = 0;
    uint64_t least = 0;
    EXPECT_TRUE(ParseIndexFileText(FormatIndexFileText(-5, 0), &expiration, &least));
    EXPECT_EQ(uint64_t(int64_t(-5)), expiration);
    EXPECT_EQ("1790000000\n1\n0\n", FormatIndexFileText(1790000000, 0));
}

struct EntryCase
{
    const char* text;
    bool withFiles;
    bool ok;
    int32_t time;
    size_t fileCount;
};

TEST(CacheInfoFiles, EntryTextTable)
{
    const EntryCase cases[] = {
        {"", true, false, 9, 0},
        {"0\n100\n1\n__data\n", true, false, 9, 0},
        {"-1\n", true, false, 9, 0},
        {"-1\n100\n", true, false, 100, 0},
        {"-1\n100\n1\n", false, true, 100, 0},
        {"-1\n100\n1\n", true, false, 100, 0},
        {"-1\n100\n0\n", true, false, 100, 0},
        {"-1\n100\n0\nx\n", true, true, 100, 0},
        {"-1\n100\n1\n__data\n", true, true, 100, 1},
        {"-1\n100\n2\n__data\n", true, false, 100, 0},
        {"-1\n100\n999999999\n__data\n", true, false, 100, 0},
        {"-1\n99999999999\n1\n__data\n", true, false, 9, 0},
    };
    for (const EntryCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        int32_t time = 9;
        std::vector<std::string> files;
        EXPECT_EQ(c.ok, ParseEntryInfoText(c.text, &time, c.withFiles ? &files : nullptr));
        EXPECT_EQ(c.time, time);
        if (c.ok)
        {
            EXPECT_EQ(c.fileCount, files.size());
        }
    }
}

TEST(CacheInfoFiles, EntryFileRoundTrip)
{
    CreateFileSystem();
    char pattern[] = "/tmp/cacheinfoXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern;
    const std::vector<std::string> files = {"__data", "extra"};
    const size_t written = WriteEntryInfoFile(folder, files, 1700000000);
    EXPECT_EQ(std::string("-1\n1700000000\n2\n__data\nextra\n").size(), written);
    int32_t time = 0;
    std::vector<std::string> read;
    EXPECT_TRUE(ReadEntryInfoFile(folder, &time, &read));
    EXPECT_EQ(1700000000, time);
    EXPECT_EQ(files, read);
    EXPECT_FALSE(ReadEntryInfoFile(folder + "/missing", &time, &read));
    EXPECT_EQ(0u, WriteEntryInfoFile(folder + "/missing", files, 1));
    std::filesystem::remove_all(folder);
}
} // namespace
