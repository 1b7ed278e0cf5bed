#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Kits/UIKit/Sandbox.h"
#include "Runtime/Support/CacheFolders.h"
#include "Runtime/Threads/EngineThread.h"

namespace fs = std::filesystem;

namespace
{
std::string gConsoleText;

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[2048];
    vsnprintf(buffer, sizeof(buffer), format, args);
    gConsoleText += buffer;
    return 0;
}

void WriteBytes(const fs::path& path, size_t count)
{
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// Each test gets a sandbox home of its own, so the cache root starts missing.
class CacheFolders : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (GetFileSystemIfExists() == nullptr)
        {
            CreateFileSystem();
            s_MadeFileSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_MadeFileSystem) DestroyFileSystem();
        s_MadeFileSystem = false;
    }

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tovra-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Home = pattern;
        m_SavedHome = uikit::NSHomeDirectory();
        uikit::SetSandboxHome(m_Home.string());
        m_Root = m_Home / "Library" / "TovraCache";
        gConsoleText.clear();
        SetConsoleCallback(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleCallback(nullptr);
        uikit::SetSandboxHome(m_SavedHome);
        std::error_code error;
        fs::remove_all(m_Home, error);
    }

    static bool s_MadeFileSystem;
    fs::path m_Home, m_Root;
    std::string m_SavedHome;
};

bool CacheFolders::s_MadeFileSystem = false;

Hash128 CountingHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(i);
    return hash;
}
} // namespace

TEST_F(CacheFolders, RootIsUnderTheLibraryFolder)
{
    EXPECT_EQ(GetCacheRootPath(), m_Root.string());
    EXPECT_EQ(GetCachePath("", false), m_Root.string());
    EXPECT_FALSE(fs::exists(m_Root)); // asking does not create

    EXPECT_EQ(GetCachePath("", true), m_Root.string());
    EXPECT_TRUE(fs::is_directory(m_Root));
    EXPECT_EQ(GetCachePath("a", false), (m_Root / "a").string());
    EXPECT_FALSE(fs::exists(m_Root / "a"));
}

TEST_F(CacheFolders, CreatesEveryMissingLevel)
{
    const std::string path = GetCachePath("a/b", true);
    EXPECT_EQ(path, (m_Root / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(m_Root / "a" / "b"));
    EXPECT_EQ(GetCachePath("a/b", true), path); // already there

    WriteBytes(m_Root / "file", 3);
    EXPECT_EQ(GetCachePath("file/b", true), "");
    EXPECT_TRUE(fs::is_regular_file(m_Root / "file"));
}

TEST_F(CacheFolders, NamesCannotLeaveTheRoot)
{
    const char* const escapes[] = {"..", "../outside", "a/../../outside", "/tmp/outside", "a/..", "a/../b"};
    for (const char* name : escapes)
    {
        gConsoleText.clear();
        EXPECT_EQ(GetCachePath(name, true), "") << name;
        EXPECT_EQ(GetCachePath(name, false), "") << name;
        EXPECT_NE(gConsoleText.find("outside the cache folder"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(m_Home / "Library" / "outside"));

    Cache cache("bundles");
    EXPECT_EQ(cache.GetFolderPath("../../../escape", true), "");
    EXPECT_FALSE(fs::exists(m_Home / "escape"));
    EXPECT_EQ(cache.GetFolderPath("level..bundle", false), (m_Root / "bundles" / "level..bundle").string());
    EXPECT_EQ(cache.GetFolderPath("abc", true), (m_Root / "bundles" / "abc").string());
    EXPECT_TRUE(fs::is_directory(m_Root / "bundles" / "abc"));
}

TEST_F(CacheFolders, CachedFileNames)
{
    struct Case
    {
        const char* url;
        bool withHash;
        const char* name;
    };
    // Digests from an independent SHA-1 of the texts in the comments.
    const Case cases[] = {
        // "level.bundle"
        {"http://example.test/dir/level.bundle?x=1", false, "ea93c7507b836ec421c01a7deed40e13c7a8932f"},
        {"http://example.test/dir/level.bundle", false, "ea93c7507b836ec421c01a7deed40e13c7a8932f"},
        {"level.bundle", false, "ea93c7507b836ec421c01a7deed40e13c7a8932f"},
        // "level.bundle000102030405060708090a0b0c0d0e0f"
        {"http://example.test/dir/level.bundle?x=1", true, "2071f4b971fa40f6383bff0fb61987b3db4defe1"},
        // ""
        {"http://example.test/dir/", false, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"http://example.test/dir/?level.bundle", false, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // "000102030405060708090a0b0c0d0e0f"
        {"http://example.test/dir/", true, "60ef1710d7cc28f856bde48ba1ceb087fa1c8442"},
        // "abc", the standard's own example
        {"http://example.test/abc?", false, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCachedFileName(c.url, c.withHash ? CountingHash() : Hash128()), c.name) << c.url;
}

TEST_F(CacheFolders, FolderSizeCountsEveryFileBelow)
{
    const fs::path folder = m_Home / "sized";
    fs::create_directories(folder / "sub" / "deeper");
    WriteBytes(folder / "ten", 10);
    WriteBytes(folder / "sub" / "five", 5);
    EXPECT_EQ(GetFolderSizeRecursive(folder.string()), 15u);

    WriteBytes(folder / "sub" / "deeper" / "seven", 7);
    EXPECT_EQ(GetFolderSizeRecursive(folder.string()), 22u);
    EXPECT_EQ(GetFolderSizeRecursive((folder / "ten").string()), 0u); // a file is not a folder
    EXPECT_EQ(GetFolderSizeRecursive((m_Home / "missing").string()), 0u);
}

TEST_F(CacheFolders, MoveRefusesAnExistingDestination)
{
    const fs::path from = m_Root / "from", to = m_Root / "to";
    fs::create_directories(from);
    fs::create_directories(to);
    WriteBytes(from / "a", 1);
    WriteBytes(to / "b", 2);

    EXPECT_FALSE(MoveCacheFolder(from.string(), to.string()));
    EXPECT_NE(gConsoleText.find("Unable to move cache folder '" + from.string() + "' to '" + to.string() +
                                "': destination exists"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(from / "a"));
    EXPECT_TRUE(fs::exists(to / "b"));
    EXPECT_FALSE(fs::exists(to / "a"));

    const fs::path moved = m_Root / "moved";
    EXPECT_TRUE(MoveCacheFolder(from.string(), moved.string()));
    EXPECT_TRUE(fs::exists(moved / "a"));
    EXPECT_FALSE(fs::exists(from));
}

TEST_F(CacheFolders, FailedMoveReportsTheErrorCode)
{
    const fs::path missing = m_Root / "missing", to = m_Root / "to";
    EXPECT_FALSE(MoveCacheFolder(missing.string(), to.string()));
    EXPECT_NE(gConsoleText.find("Unable to move cache folder '" + missing.string() + "' to '" + to.string() +
                                "': error code - "),
              std::string::npos);
    EXPECT_FALSE(fs::exists(to));
}

TEST_F(CacheFolders, FolderInUseMarks)
{
    Cache cache("bundles");
    EXPECT_FALSE(cache.IsFolderInUse("a"));
    cache.MarkFolderInUse("a");
    cache.MarkFolderInUse("a");
    EXPECT_TRUE(cache.IsFolderInUse("a"));
    cache.UnmarkFolderInUse("b"); // not marked: nothing changes
    EXPECT_TRUE(cache.IsFolderInUse("a"));
    cache.UnmarkFolderInUse("a");
    EXPECT_FALSE(cache.IsFolderInUse("a")); // marking twice kept one entry
}

TEST_F(CacheFolders, PauseLoadQueueWaitSleepsAboutTenMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    PauseLoadQueueWait();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(9999));
    const timespec request = ThreadSleepDuration(double(0.01f));
    EXPECT_EQ(request.tv_sec, 0);
    EXPECT_EQ(request.tv_nsec, 9999000);
}

using CacheFoldersConcurrency = CacheFolders;

TEST_F(CacheFoldersConcurrency, ThreadsCreatingTheSameFoldersAllSucceed)
{
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&results, t] { results[t] = GetCachePath(t % 2 ? "x/y/z" : "x/y/w", true); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], (m_Root / "x" / "y" / (t % 2 ? "z" : "w")).string());

    Cache cache("c");
    threads.clear();
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&cache, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    const std::string name = "f" + std::to_string((i + t) % 10);
                    cache.MarkFolderInUse(name);
                    cache.UnmarkFolderInUse(name);
                }
                cache.MarkFolderInUse("t" + std::to_string(t));
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(cache.IsFolderInUse("t" + std::to_string(t)));
}
