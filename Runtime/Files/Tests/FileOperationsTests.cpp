#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "Runtime/Files/File.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/FileTestSupport.h"

namespace
{
std::string Pattern(size_t size, int seed)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = char((i * 31 + size_t(seed)) & 0xFF);
    return data;
}

std::string ReadMemory(const std::string& path)
{
    std::string text;
    if (!ReadStringFromFile(&text, path.c_str()))
        return "<missing>";
    return text;
}

// A memory file system whose writes fail once a byte budget is used up; counts its writes.
class FailingFileSystem : public MemoryFileSystem
{
public:
    FailingFileSystem() : MemoryFileSystem("fail:/") {}
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* written) override
    {
        ++writes;
        if (size > budget)
            return false;
        budget -= size;
        return MemoryFileSystem::Write(entry, size, data, written);
    }
    bool Move(FileEntry& source, FileEntry& destination) override
    {
        if (refuseRestore && std::string(source.m_Path).ends_with(".bak"))
            return false;
        return MemoryFileSystem::Move(source, destination);
    }
    bool Delete(FileEntry& entry, bool recursive) override
    {
        return !refuseDelete && MemoryFileSystem::Delete(entry, recursive);
    }
    uint64_t budget = ~0ull;
    int writes = 0;
    bool refuseRestore = false;
    bool refuseDelete = false;
};

class FileOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Memory = GetFileSystem().AcquireMemoryFileSystem();
        GetFileSystem().Mount(&m_Failing);
    }
    void TearDown() override { GetFileSystem().Unmount(&m_Failing); }

    TempDirectory m_Dir;
    MemoryFileSystem* m_Memory = nullptr;
    FailingFileSystem m_Failing;
};
} // namespace

TEST_F(FileOperationsTest, CopyAcrossHandlersInChunks)
{
    std::string data = Pattern(65537, 1);
    WriteTextFile(m_Dir / "big", data);
    FileEntry source((m_Dir / "big").c_str());
    FileEntry destination("fail:/big");
    EXPECT_TRUE(CopyFileOrDirectory(source, destination, 0));
    EXPECT_EQ(m_Failing.writes, 2) << "65536 bytes, then 1 byte";
    EXPECT_EQ(ReadMemory("fail:/big"), data);

    WriteTextFile(m_Dir / "empty", "");
    FileEntry emptySource((m_Dir / "empty").c_str());
    FileEntry emptyDestination("mem:/empty");
    EXPECT_TRUE(CopyFileOrDirectory(emptySource, emptyDestination, 0));
    EXPECT_TRUE(FileExists("mem:/empty"));
    EXPECT_EQ(ReadMemory("mem:/empty"), "");

    FileEntry none;
    EXPECT_FALSE(CopyFileOrDirectory(none, destination, 0));
}

TEST_F(FileOperationsTest, CopyDirectoryTreeToMemoryAndBack)
{
    mkdir((m_Dir / "tree").c_str(), 0755);
    mkdir((m_Dir / "tree/sub").c_str(), 0755);
    WriteTextFile(m_Dir / "tree/a", "A");
    WriteTextFile(m_Dir / "tree/sub/b", "B");
    FileEntry tree((m_Dir / "tree").c_str());
    FileEntry memoryTree("mem:/tree");
    ASSERT_TRUE(CopyFileOrDirectory(tree, memoryTree, 0));
    EXPECT_EQ(ReadMemory("mem:/tree/a"), "A");
    EXPECT_EQ(ReadMemory("mem:/tree/sub/b"), "B");

    FileEntry back((m_Dir / "back").c_str());
    ASSERT_TRUE(CopyFileOrDirectory(memoryTree, back, 0));
    EXPECT_EQ(ReadTextFile(m_Dir / "back/sub/b"), "B");
    DeleteFileOrDirectory("mem:/tree");
}

TEST_F(FileOperationsTest, MoveBetweenLocalPathsRenames)
{
    WriteTextFile(m_Dir / "from", "content");
    struct stat before;
    stat((m_Dir / "from").c_str(), &before);
    FileEntry source((m_Dir / "from").c_str());
    FileEntry destination((m_Dir / "to").c_str());
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, 0));
    struct stat after;
    stat((m_Dir / "to").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "a rename, not a copy";
    EXPECT_FALSE(FileExists((m_Dir / "from").c_str()));
}

TEST_F(FileOperationsTest, MoveLocalToMemoryFallsBackToCopy)
{
    WriteTextFile(m_Dir / "file", "moved");
    FileEntry source((m_Dir / "file").c_str());
    FileEntry destination("mem:/moved");
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_EQ(source.m_Error, kFileErrorDifferentFileSystem);
    EXPECT_FALSE(FileExists((m_Dir / "file").c_str()));
    EXPECT_EQ(ReadMemory("mem:/moved"), "moved");

    // A directory moves through copy and delete as well.
    mkdir((m_Dir / "dir").c_str(), 0755);
    WriteTextFile(m_Dir / "dir/x", "X");
    FileEntry dirSource((m_Dir / "dir").c_str());
    FileEntry dirDestination("mem:/dir");
    EXPECT_TRUE(MoveFileOrDirectory(dirSource, dirDestination, 0));
    EXPECT_FALSE(DirectoryExists((m_Dir / "dir").c_str()));
    EXPECT_FALSE(DirectoryExists((m_Dir / "dir.tmp").c_str()));
    EXPECT_EQ(ReadMemory("mem:/dir/x"), "X");
    DeleteFileOrDirectory("mem:/dir");
    DeleteFileOrDirectory("mem:/moved");
}

TEST_F(FileOperationsTest, MoveWithBackupLeavesNoBackupAfterSuccess)
{
    WriteTextFile(m_Dir / "new", "new content");
    ASSERT_TRUE(WriteBytesToFile("old content", 11, "fail:/target"));
    FileEntry source((m_Dir / "new").c_str());
    FileEntry destination("fail:/target");
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ(ReadMemory("fail:/target"), "new content");
    EXPECT_FALSE(FileExists("fail:/target.bak"));
    EXPECT_FALSE(FileExists((m_Dir / "new").c_str()));
}

TEST_F(FileOperationsTest, FailureMidCopyRestoresTheBackup)
{
    std::string replacement = Pattern(100000, 2);
    WriteTextFile(m_Dir / "replacement", replacement);
    ASSERT_TRUE(WriteBytesToFile("old bytes", 9, "fail:/save"));
    m_Failing.budget = 65536; // the second chunk fails
    FileEntry source((m_Dir / "replacement").c_str());
    FileEntry destination("fail:/save");
    ConsoleCapture console;
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ(ReadMemory("fail:/save"), "old bytes");
    EXPECT_FALSE(FileExists("fail:/save.bak"));
    EXPECT_EQ(ReadTextFile(m_Dir / "replacement"), replacement) << "the source stays";
    EXPECT_FALSE(console.Contains("rolling data back")) << "a successful roll-back is quiet";
}

TEST_F(FileOperationsTest, FailedRollBackNamesTheBackup)
{
    WriteTextFile(m_Dir / "source", Pattern(70000, 3));
    ASSERT_TRUE(WriteBytesToFile("precious", 8, "fail:/held"));
    m_Failing.budget = 65536;
    m_Failing.refuseRestore = true;
    FileEntry source((m_Dir / "source").c_str());
    FileEntry destination("fail:/held");
    ConsoleCapture console;
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_TRUE(console.Contains("Error while rolling data back after failed file move operation from '" +
                                 (m_Dir / "source") + "' to 'fail:/held'. Backup is located at 'fail:/held.bak'"));
    EXPECT_EQ(ReadMemory("fail:/held.bak"), "precious");
}

TEST_F(FileOperationsTest, DirectoryMoveRestoresTheSourceWhenItCannotBeDeleted)
{
    ASSERT_TRUE(CreateDirectoryAtPath("fail:/src"));
    ASSERT_TRUE(WriteBytesToFile("one", 3, "fail:/src/a"));
    ASSERT_TRUE(WriteBytesToFile("two", 3, "fail:/src/b"));
    m_Failing.refuseDelete = true;
    FileEntry source("fail:/src");
    FileEntry destination("mem:/dst");
    ConsoleCapture console;
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_EQ(ReadMemory("fail:/src/a"), "one");
    EXPECT_EQ(ReadMemory("mem:/dst/b"), "two") << "the copy stays where the data is safe";
    EXPECT_FALSE(console.Contains("rolling data back"));

    // When copying back fails as well, the message says where the data lies.
    m_Failing.budget = 0;
    FileEntry again("fail:/src");
    FileEntry otherDestination("mem:/dst2");
    EXPECT_FALSE(MoveFileOrDirectory(again, otherDestination, 0));
    EXPECT_TRUE(console.Contains("Error while rolling data back after failed file move operation from 'fail:/src' to "
                                 "'mem:/dst2'. Backup is located at 'mem:/dst2'"));
    m_Failing.refuseDelete = false;
    DeleteFileOrDirectory("mem:/dst");
    DeleteFileOrDirectory("mem:/dst2");
}

namespace
{
// Claims more bytes than it gives, as a damaged archive entry might.
class ShortFile : public MemoryFile
{
public:
    ShortFile() : MemoryFile(kMemFile, nullptr, kFileReadWriteMode) {}
    uint64_t GetLength() override { return 1000; }
};
} // namespace

TEST_F(FileOperationsTest, CopyOfASourceThatStopsShortFails)
{
    ShortFile* file = NewObjectWithLabel<ShortFile>(kMemFile);
    uint64_t count = 0;
    file->Write(10, "ten bytes!", &count);
    FileEntry source;
    MakeFileAdapterEntry(source, kMemFile, file, true);
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(source, kFileReadMode));
    reader.Seek(0, kSeekBegin);
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("mem:/short", kFileWriteMode));
    EXPECT_FALSE(CopyOpenFile(reader, writer));
    writer.Close();
    DeleteFileOrDirectory("mem:/short");
}

TEST(FileOperations, ReadStringAndWriteBytes)
{
    TempDirectory dir;
    std::string text = "unchanged";
    EXPECT_FALSE(ReadStringFromFile(&text, (dir / "missing").c_str()));
    EXPECT_EQ(text, "unchanged");
    WriteTextFile(dir / "empty", "");
    EXPECT_TRUE(ReadStringFromFile(&text, (dir / "empty").c_str()));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(WriteBytesToFile("payload", 7, (dir / "out").c_str()));
    EXPECT_TRUE(ReadStringFromFile(&text, (dir / "out").c_str()));
    EXPECT_EQ(text, "payload");
    char range[4] = {};
    EXPECT_TRUE(ReadFileRange((dir / "out").c_str(), range, 3, 4));
    EXPECT_EQ(std::string(range, 4), "load");
    EXPECT_FALSE(WriteBytesToFile("x", 1, (dir / "no/such/dir").c_str()));

    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContentsAtPath(dir.Path().c_str(), 0, contents));
    EXPECT_EQ(contents, (std::set<std::string>{dir / "empty", dir / "out"}));
}

TEST(FileObject, ShortWriteFailsAndAdvancesByWhatWasWritten)
{
    char eight[8] = {};
    FileEntry entry;
    MakeMemoryFileEntry(entry, kMemFile, kFileWriteMode, eight, sizeof(eight), false);
    File file;
    ASSERT_TRUE(file.OpenEntry(entry, kFileWriteMode));
    EXPECT_FALSE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_EQ(std::string(eight, 8), "01234567");
    EXPECT_TRUE(file.Close());

    File never;
    EXPECT_TRUE(never.Close());
    EXPECT_FALSE(never.IsOpen());
}

TEST(FileObject, ReadsTrackThePosition)
{
    TempDirectory dir;
    WriteTextFile(dir / "f", "0123456789");
    File file;
    ASSERT_TRUE(file.Open((dir / "f").c_str(), kFileReadMode));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.ReadAt(8, buffer, 16), 2u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetFileLength(), 10u);
    EXPECT_TRUE(file.Open((dir / "f").c_str(), kFileReadMode)) << "reopening closes first";
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_FALSE(file.Open((dir / "missing").c_str(), kFileReadMode));
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileObject, RetriedOpenWaitsForTheFile)
{
    TempDirectory dir;
    std::string path = dir / "late";
    std::thread creator([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteTextFile(path, "arrived");
    });
    File file;
    EXPECT_TRUE(file.Open(path.c_str(), kFileReadMode, kFileFlagRetryOpen));
    creator.join();
}

TEST(FileObject, LockUsesASeparateOpen)
{
    TempDirectory dir;
    WriteTextFile(dir / "f", "x");
    File file;
    ASSERT_TRUE(file.Open((dir / "f").c_str(), kFileReadMode));
    EXPECT_TRUE(file.Lock(kFileLockExclusive));
    EXPECT_TRUE(IsPathLocked((dir / "f").c_str()));
    EXPECT_TRUE(file.Lock(kFileUnlock));
    EXPECT_FALSE(IsPathLocked((dir / "f").c_str()));
    EXPECT_TRUE(file.Lock(kFileLockExclusive));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(IsPathLocked((dir / "f").c_str())) << "closing the File gives up its lock";

    FileEntry entry((dir / "f").c_str());
    FileAccessor accessor;
    ASSERT_TRUE(LockFileEntry(entry, kFileLockShared, &accessor));
    EXPECT_FALSE(accessor.WasOpened()) << "the accessor borrows the locked stream";
    char c = 0;
    uint64_t count = 0;
    EXPECT_TRUE(accessor.ReadAt(0, 1, &c, &count));
    EXPECT_EQ(c, 'x');
    EXPECT_TRUE(LockFileEntry(entry, kFileUnlock, nullptr));
}
