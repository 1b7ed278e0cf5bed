#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Kits/UIKit/Sandbox.h"
#include "Runtime/Files/Tests/FileTestSupport.h"

namespace
{
LocalFileSystemHandler& Local()
{
    return *GetFileSystem().GetLocalFileSystem();
}

std::set<std::string> EnumeratedNames(const std::string& directory, uint32_t flags, bool recursive = false)
{
    FileEntry entry(directory.c_str());
    FileSystemEntryInfoArray elements(kMemDynamicArray);
    EXPECT_TRUE(entry.m_Handler->Enumerate(entry, elements, recursive, nullptr, flags));
    std::set<std::string> names;
    for (const FileSystemEntryInfo& element : elements)
        names.insert(std::string(element.path).substr(directory.size() + 1));
    return names;
}
} // namespace

TEST(LocalFileSystem, ErrnoMapsToFileSystemErrors)
{
    struct Case
    {
        int error;
        FileSystemError expected;
    } cases[] = {
        {0, kFileErrorNone},          {EPERM, kFileErrorAccessDenied}, {EACCES, kFileErrorAccessDenied},
        {ENOENT, kFileErrorNotFound}, {EXDEV, kFileErrorDifferentFileSystem}, {EIO, kFileErrorUnknown},
        {ENOSPC, kFileErrorUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemErrorFromErrno(c.error), c.expected) << "errno " << c.error;
}

TEST(LocalFileSystem, OpenModesTable)
{
    struct Case
    {
        FileMode mode;
        bool exists;
        bool opens;
        FileSystemError error;
        uint64_t position;   // right after the open
        const char* content; // of the file after writing "XY" through the open file
    } cases[] = {
        {kFileReadMode, true, true, kFileErrorNone, 0, "hello"},
        {kFileReadMode, false, false, kFileErrorNotFound, 0, nullptr},
        {kFileWriteMode, true, true, kFileErrorNone, 0, "XY"},
        {kFileWriteMode, false, true, kFileErrorNone, 0, "XY"},
        {kFileReadWriteMode, true, true, kFileErrorNone, 0, "XYllo"},
        {kFileReadWriteMode, false, true, kFileErrorNone, 0, "XY"},
        {kFileAppendMode, true, true, kFileErrorNone, 5, "helloXY"},
        {kFileAppendMode, false, true, kFileErrorNone, 0, "XY"},
        {FileMode(7), true, false, kFileErrorUnknown, 0, nullptr},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index++);
        TempDirectory dir;
        std::string path = dir / "file.bin";
        if (c.exists)
            WriteTextFile(path, "hello");
        FileEntry entry(path.c_str());
        FileAccessor accessor;
        ASSERT_EQ(accessor.Open(entry, c.mode), c.opens);
        EXPECT_EQ(accessor.Entry().m_Error, c.error);
        if (!c.opens)
            continue;
        EXPECT_EQ(accessor.GetPosition(), c.position);
        if (c.mode != kFileReadMode)
        {
            uint64_t written = 0;
            EXPECT_TRUE(accessor.Write(2, "XY", &written));
            EXPECT_EQ(written, 2u);
        }
        EXPECT_TRUE(accessor.Close());
        EXPECT_EQ(ReadTextFile(path), c.content);
    }
}

TEST(LocalFileSystem, UnreadableFileIsAccessDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    TempDirectory dir;
    std::string path = dir / "secret";
    WriteTextFile(path, "x");
    chmod(path.c_str(), 0);
    FileAccessor accessor;
    EXPECT_FALSE(accessor.OpenPath(path.c_str(), kFileReadMode));
    EXPECT_EQ(accessor.Entry().m_Error, kFileErrorAccessDenied);
}

TEST(LocalFileSystem, ReadAtEndFailsButReadAtSucceedsWithZeroBytes)
{
    TempDirectory dir;
    std::string path = dir / "four";
    WriteTextFile(path, "abcd");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(path.c_str(), kFileReadMode));
    char buffer[8];
    uint64_t count = 99;
    EXPECT_TRUE(accessor.Read(8, buffer, &count));
    EXPECT_EQ(count, 4u);

    count = 99;
    EXPECT_FALSE(accessor.Read(8, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(accessor.Entry().m_Error, kFileErrorNone);

    count = 99;
    EXPECT_TRUE(accessor.ReadAt(4, 8, buffer, &count));
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_TRUE(accessor.ReadAt(2, 8, buffer, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(buffer, 2), "cd");
}

TEST(LocalFileSystem, ClosingTwiceClosesOnceAndUnopenedAccessorClosesTrue)
{
    TempDirectory dir;
    std::string path = dir / "f";
    WriteTextFile(path, "x");
    FileAccessor never;
    EXPECT_TRUE(never.Close());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(path.c_str(), kFileReadMode));
    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(accessor.Close());
}

TEST(LocalFileSystem, LockHeldByAnotherProcessFailsAtOnce)
{
    TempDirectory dir;
    std::string path = dir / "locked";
    WriteTextFile(path, "data");

    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child holds an exclusive lock until the parent is done.
        int fd = open(path.c_str(), O_RDWR);
        int ok = fd >= 0 && flock(fd, LOCK_EX) == 0;
        char byte = char(ok);
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);

    FileEntry entry(path.c_str());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(entry.m_Handler->Lock(entry, kFileLockExclusive));
    EXPECT_FALSE(entry.m_Handler->Lock(entry, kFileLockShared));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    EXPECT_EQ(entry.m_File, nullptr) << "a failed lock leaves the entry closed";
    EXPECT_TRUE(IsPathLocked(path.c_str()));
    EXPECT_TRUE(IsPathLocked(dir.Path().c_str())) << "a directory is locked when a child is";

    (void)!write(release[1], &byte, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(IsPathLocked(path.c_str()));
    EXPECT_TRUE(entry.m_Handler->Lock(entry, kFileLockExclusive));
    EXPECT_NE(entry.m_File, nullptr) << "the stream holds the lock";
    EXPECT_TRUE(entry.m_Handler->Lock(entry, kFileUnlock));
    EXPECT_EQ(entry.m_File, nullptr);
    EXPECT_FALSE(entry.m_Handler->Lock(entry, kFileUnlock));
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

TEST(LocalFileSystem, EnumerationFilters)
{
    TempDirectory dir;
    for (const char* file : {"a.txt", ".hidden", "cvs", "backup~", "x.TMP"})
        WriteTextFile(dir / file, "x");
    for (const char* folder : {"CvS", "dir.tmp", ".hdir", "sub"})
        mkdir((dir / folder).c_str(), 0755);
    WriteTextFile(dir / "sub/inner.txt", "x");

    typedef std::set<std::string> Names;
    struct Case
    {
        uint32_t flags;
        Names expected;
    } cases[] = {
        {0, {"a.txt", ".hidden", "cvs", "backup~", "x.TMP", "CvS", "dir.tmp", ".hdir", "sub"}},
        {kSkipHiddenFiles, {"a.txt", "cvs", "backup~", "x.TMP", "CvS", "dir.tmp", ".hdir", "sub"}},
        {kSkipHiddenDirectories, {"a.txt", ".hidden", "cvs", "backup~", "x.TMP", "CvS", "dir.tmp", "sub"}},
        {kSkipVisibleFiles, {".hidden", "CvS", "dir.tmp", ".hdir", "sub"}},
        {kSkipVisibleDirectories, {"a.txt", ".hidden", "cvs", "backup~", "x.TMP", ".hdir"}},
        {kSkipIgnoredNames, {"a.txt", "x.TMP", "dir.tmp", "sub"}},
        {kSkipTemporaryFiles, {"a.txt", ".hidden", "cvs", "backup~", "CvS", "dir.tmp", ".hdir", "sub"}},
        {kSkipIgnoredNames | kSkipTemporaryFiles | kSkipVisibleDirectories, {"a.txt"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnumeratedNames(dir.Path(), c.flags), c.expected) << "flags " << c.flags;

    Names recursive = EnumeratedNames(dir.Path(), kSkipIgnoredNames, true);
    EXPECT_TRUE(recursive.count("sub/inner.txt"));
}

TEST(LocalFileSystem, RecursiveEnumerationDoesNotFollowLinkedDirectories)
{
    TempDirectory dir;
    mkdir((dir / "sub").c_str(), 0755);
    ASSERT_EQ(symlink(dir.Path().c_str(), (dir / "sub/up").c_str()), 0);
    std::set<std::string> names = EnumeratedNames(dir.Path(), 0, true);
    EXPECT_EQ(names, (std::set<std::string>{"sub", "sub/up"}));
}

TEST(LocalFileSystem, PathRules)
{
    LocalFileSystemHandler& local = Local();
    struct ParentCase
    {
        const char* path;
        bool ok;
        const char* parent;
    } parents[] = {{"name", false, "unchanged"}, {"/a/b/", true, "/a"}, {"/a", true, ""}, {"a\\b\\c", true, "a/b"}};
    for (const ParentCase& c : parents)
    {
        std::string parent = "unchanged";
        EXPECT_EQ(local.GetParentPath(c.path, parent), c.ok) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    EXPECT_STREQ(local.GetFileName("dir\\sub\\file.txt"), "file.txt");
    EXPECT_STREQ(local.GetFileName("a/b\\c"), "b\\c");
    EXPECT_STREQ(local.GetFileName("single"), "single");
    EXPECT_TRUE(local.HasPrefix("/abs"));
    EXPECT_FALSE(local.HasPrefix("rel"));
    EXPECT_FALSE(local.HasPrefix(nullptr));
}

TEST(LocalFileSystem, AbsolutePathsFromHomeAndCurrentDirectory)
{
    const char* savedHome = getenv("HOME");
    std::string saved = savedHome != nullptr ? savedHome : "";
    setenv("HOME", "/var/home", 1);
    LocalFileSystemPosix fresh;
    EXPECT_EQ(fresh.ToAbsolutePath("~/x"), "/var/home/x");
    setenv("HOME", "/elsewhere", 1);
    EXPECT_EQ(fresh.ToAbsolutePath("~/y"), "/var/home/y") << "the home folder is taken once";
    setenv("HOME", saved.c_str(), 1);

    std::string previous = SetCurrentDirectory("/data");
    EXPECT_EQ(fresh.ToAbsolutePath("x"), "/data/x");
    EXPECT_EQ(fresh.ToAbsolutePath("/abs/x"), "/abs/x");
    EXPECT_EQ(GetFileSystem().ToAbsolutePath("x"), "/data/x");
    SetCurrentDirectory(previous.c_str());

    std::string longPath(1500, 'c');
    SetCurrentDirectory(longPath.c_str());
    EXPECT_EQ(GetCurrentDirectory().size(), kMaxPathLength - 1);
    SetCurrentDirectory(previous.c_str());
}

TEST(LocalFileSystem, DeleteCreateAndLength)
{
    TempDirectory dir;
    std::string sub = dir / "sub";
    ASSERT_TRUE(CreateDirectoryAtPath(sub.c_str()));
    EXPECT_TRUE(CreateDirectoryAtPath(sub.c_str())) << "an existing directory is fine";
    WriteTextFile(sub + "/file", "12345");
    EXPECT_EQ(GetFileLengthAtPath((sub + "/file").c_str()), 5u);

    FileEntry entry(sub.c_str());
    EXPECT_FALSE(entry.m_Handler->Delete(entry, false));
    EXPECT_TRUE(FileExists((sub + "/file").c_str()));
    EXPECT_TRUE(entry.m_Handler->Delete(entry, true));
    EXPECT_FALSE(DirectoryExists(sub.c_str()));

    std::string file = dir / "plain";
    WriteTextFile(file, "x");
    ConsoleCapture console;
    EXPECT_FALSE(CreateDirectoryAtPath(file.c_str()));
    EXPECT_EQ(console.Text(), "") << "an existing file is refused without a message";
    EXPECT_FALSE(CreateDirectoryAtPath((dir / "missing/child").c_str()));
    EXPECT_TRUE(console.Contains("CreateDirectory '"));
}

TEST(LocalFileSystem, CopyTakesSeveralChunks)
{
    TempDirectory dir;
    std::string data(65537, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    WriteTextFile(dir / "src", data);
    FileEntry source((dir / "src").c_str());
    FileEntry destination((dir / "dst").c_str());
    EXPECT_TRUE(source.m_Handler->Copy(source, destination));
    EXPECT_EQ(ReadTextFile(dir / "dst"), data);
}

TEST(LocalFileSystem, SpecialFoldersLiveInTheSandbox)
{
    TempDirectory sandbox;
    std::string previous = uikit::NSHomeDirectory();
    uikit::SetSandboxHome(sandbox.Path());
    LocalFileSystemHandler& local = Local();
    EXPECT_EQ(local.GetApplicationFolder(), sandbox / "Tovra.app");
    EXPECT_EQ(local.GetApplicationContentsFolder(), sandbox / "Tovra.app");
    EXPECT_EQ(local.GetDataFolder(), sandbox / "Tovra.app/Data");
    EXPECT_EQ(local.GetManagedFolder(), sandbox / "Tovra.app/Data/Managed");
    EXPECT_EQ(local.GetCachesFolder(), sandbox / "Library/Caches");
    uikit::SetSandboxHome(previous);

    LocalFileSystemPosix posix;
    EXPECT_EQ(posix.GetApplicationFolder(), "");
    EXPECT_EQ(posix.GetDataFolder(), "Data");
}

TEST(LocalFileSystem, UserConfigFolderIsCreatedUnderHome)
{
    TempDirectory home;
    mkdir((home / ".config").c_str(), 0755);
    const char* savedHome = getenv("HOME");
    std::string saved = savedHome != nullptr ? savedHome : "";
    setenv("HOME", home.Path().c_str(), 1);
    LocalFileSystemPosix posix;
    ConsoleCapture console;
    EXPECT_EQ(posix.GetUserConfigFolder(), home / ".config/tovra3d");
    EXPECT_TRUE(console.Contains("Creating user config folder: " + home / ".config/tovra3d"));
    EXPECT_TRUE(DirectoryExists((home / ".config/tovra3d").c_str()));
    EXPECT_EQ(posix.GetCachesFolder(), home / ".config/tovra3d/Caches");
    EXPECT_TRUE(DirectoryExists((home / ".config/tovra3d/Caches").c_str()));
    setenv("HOME", saved.c_str(), 1);
}

TEST(LocalFileSystem, AvailableDiskSpace)
{
    TempDirectory dir;
    uint64_t available = 0;
    EXPECT_TRUE(Local().GetAvailableDiskSpace(dir.Path().c_str(), &available));
    EXPECT_GT(available, 0u);
    ConsoleCapture console;
    EXPECT_FALSE(Local().GetAvailableDiskSpace((dir / "missing").c_str(), &available));
    EXPECT_TRUE(console.Contains("statvfs failed with errno="));
}

TEST(LocalFileSystem, BackupExclusionFlags)
{
    TempDirectory dir;
    std::string path = dir / "f";
    WriteTextFile(path, "x");
    if (!SetExcludedFromBackup(path.c_str(), true))
        GTEST_SKIP() << "the temp folder keeps no user attributes";
    SetExcludedFromBackup(path.c_str(), false);

    EXPECT_TRUE(SetFileFlagsAtPath(path.c_str(), 11, 3));
    EXPECT_TRUE(IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(SetFileFlagsAtPath(path.c_str(), 1, 0)) << "mask 1 with values 0 changes nothing";
    EXPECT_TRUE(IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(SetFileFlagsAtPath(path.c_str(), 8, 0));
    EXPECT_FALSE(IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(SetFileFlagsAtPath(path.c_str(), 4, 4)) << "other bits change nothing";
}

TEST(LocalFileSystem, ReadLinkAndSymbolicLinks)
{
    TempDirectory dir;
    WriteTextFile(dir / "target", "x");
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    FileEntry link((dir / "link").c_str());
    FileEntry out;
    EXPECT_TRUE(link.m_Handler->IsSymLink(link));
    EXPECT_TRUE(link.m_Handler->ReadLink(link, out));
    EXPECT_EQ(std::string(out.m_Path), dir / "target");
    FileEntry plain((dir / "target").c_str());
    EXPECT_TRUE(plain.m_Handler->ReadLink(plain, out));
    EXPECT_EQ(std::string(out.m_Path), dir / "target");
    EXPECT_FALSE(plain.m_Handler->ReservedOperation(plain));
    EXPECT_EQ(plain.m_Error, kFileErrorNotSupported);
}
