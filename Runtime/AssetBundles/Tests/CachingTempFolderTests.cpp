#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Runtime/AssetBundles/CachingTempFolder.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Kits/UIKit/Sandbox.h"

namespace
{
TEST(CachingTempFolder, CleanKeepsOnlyFoldersLockedByAnotherProcess)
{
    CreateFileSystem();
    char pattern[] = "/tmp/cachetempXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    uikit::SetSandboxHome(pattern);

    const std::string stale = CreateCachingTempFolder();
    const std::string unlocked = CreateCachingTempFolder();
    const std::string held = CreateCachingTempFolder();
    ASSERT_FALSE(stale.empty());
    ASSERT_NE(stale, unlocked);
    EXPECT_EQ(32u, stale.substr(stale.rfind('/') + 1).size());
    ASSERT_TRUE(WriteBytesToFile("x", 1, (unlocked + "/__lock").c_str()));
    ASSERT_TRUE(WriteBytesToFile("x", 1, (held + "/__lock").c_str()));

    // Another process holds the lock of one folder while the cleaner runs.
    int ready[2];
    int release[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(release));
    pid_t child = fork();
    if (child == 0)
    {
        int fd = open((held + "/__lock").c_str(), O_RDWR);
        char c = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(1, read(ready[0], &locked, 1));
    ASSERT_EQ(1, locked);

    CleanCachingTempFolder();
    EXPECT_FALSE(DirectoryExists(stale.c_str()));
    EXPECT_FALSE(DirectoryExists(unlocked.c_str()));
    EXPECT_TRUE(DirectoryExists(held.c_str()));

    char c = 0;
    (void)!write(release[1], &c, 1);
    waitpid(child, nullptr, 0);
    CleanCachingTempFolder();
    EXPECT_FALSE(DirectoryExists(held.c_str()));
    std::filesystem::remove_all(pattern);
}
} // namespace
