#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/FileTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"

TEST(FileEntry, LengthAndSeparatorRules)
{
    std::string longPath = "/" + std::string(1500, 'a');
    FileEntry entry(longPath.c_str());
    EXPECT_EQ(strlen(entry.m_Path), kMaxPathLength - 1);
    EXPECT_EQ(entry.m_Handler, GetFileSystem().GetDefaultHandler());

    FileEntry windows("C:\\dir\\file.txt");
    EXPECT_STREQ(windows.m_Path, "C:/dir/file.txt");

    FileEntry copy(entry);
    EXPECT_EQ(strlen(copy.m_Path), kMaxPathLength - 1);
    EXPECT_EQ(copy.m_Handler, entry.m_Handler);
    EXPECT_EQ(copy.m_File, nullptr);

    FileEntry empty;
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(empty, kFileReadMode)) << "an entry without handlers opens nothing";
    uint64_t count = 0;
    EXPECT_FALSE(accessor.Read(1, &count, &count));
    EXPECT_EQ(accessor.GetFileLength(), 0u);
}

TEST(FileSystemHandlers, LastMountedClaimingHandlerWins)
{
    FileSystem& fileSystem = GetFileSystem();
    MemoryFileSystem* memory = fileSystem.AcquireMemoryFileSystem();
    EXPECT_EQ(fileSystem.AcquireMemoryFileSystem(), memory);
    MemoryFileSystem catalogue("res:");
    fileSystem.Mount(&catalogue);
    fileSystem.Mount(nullptr);

    // Both claim a path that holds both prefixes; the one mounted last gets it.
    EXPECT_EQ(fileSystem.GetHandlerForPath("res:mem:/both"), &catalogue);
    EXPECT_EQ(fileSystem.GetHandlerForPath("mem:/only"), memory);
    EXPECT_EQ(fileSystem.GetHandlerForPath("/tmp/x"), fileSystem.GetLocalFileSystem());
    FileEntry entry("res:mem:/both");
    EXPECT_EQ(entry.m_Handler, &catalogue);
    EXPECT_TRUE(fileSystem.IsAbsolutePath("res:anything"));
    EXPECT_EQ(fileSystem.ToAbsolutePath("mem:/x"), "mem:/x");

    fileSystem.Unmount(&catalogue);
    EXPECT_EQ(fileSystem.GetHandlerForPath("res:mem:/both"), memory);
    EXPECT_EQ(fileSystem.GetHandlerForPath("res:x"), fileSystem.GetLocalFileSystem());
}

namespace
{
// Stands in for the player data archive: a read-only memory file system under the data folder.
class FakeArchive : public MemoryFileSystem
{
public:
    using MemoryFileSystem::MemoryFileSystem;
    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override
    {
        return mode == kFileReadMode && MemoryFileSystem::Open(entry, mode, flags);
    }
    void Add(const std::string& path, const std::string& content)
    {
        FileEntry entry(path.c_str());
        MemoryFileSystem::Open(entry, kFileWriteMode, 0);
        uint64_t written = 0;
        Write(entry, content.size(), content.data(), &written);
        Close(entry);
    }
};

std::string gDataFolder;
int gArchivesMade = 0;

FileSystemHandler* MakeFakeArchive(const char* dataFolder, const char*)
{
    ++gArchivesMade;
    FakeArchive* archive = NewObjectWithLabel<FakeArchive>(kMemFile, dataFolder);
    archive->Add(gDataFolder + "/inarchive.txt", "archived");
    archive->Add(gDataFolder + "/both.txt", "archive copy");
    return archive;
}

FileSystemHandler* FailToMakeArchive(const char*, const char*)
{
    return nullptr;
}

// Runs against a file system object of its own, since the archive changes the default handler.
class PlayerDataArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DestroyFileSystem();
        CreateFileSystem();
        gDataFolder = m_Dir / "Data";
        mkdir(gDataFolder.c_str(), 0755);
        WriteTextFile(gDataFolder + "/data.tovra3d", "archive file");
        WriteTextFile(gDataFolder + "/both.txt", "local");
        WriteTextFile(gDataFolder + "/local.txt", "loose");
        gArchivesMade = 0;
    }
    void TearDown() override
    {
        SetPlayerDataArchiveFactory(nullptr);
        DestroyFileSystem();
        CreateFileSystem();
    }
    void Install() { GetFileSystem().MountPlayerDataArchive(gDataFolder.c_str(), (gDataFolder + "/data.tovra3d").c_str()); }

    TempDirectory m_Dir;
};
} // namespace

TEST_F(PlayerDataArchive, ChainTriesTheArchiveFirst)
{
    SetPlayerDataArchiveFactory(MakeFakeArchive);
    Install();
    FileSystemHandler* chain = GetFileSystem().GetDefaultHandler();
    ASSERT_STREQ(chain->GetName(), "Chain");

    EXPECT_TRUE(FileExists((gDataFolder + "/inarchive.txt").c_str()));
    EXPECT_TRUE(FileExists((gDataFolder + "/local.txt").c_str()));
    EXPECT_FALSE(FileExists((gDataFolder + "/nowhere.txt").c_str()));
    EXPECT_EQ(GetFileLengthAtPath((gDataFolder + "/both.txt").c_str()), strlen("archive copy"));

    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, (gDataFolder + "/both.txt").c_str()));
    EXPECT_EQ(text, "archive copy");
    EXPECT_TRUE(ReadStringFromFile(&text, (gDataFolder + "/local.txt").c_str()));
    EXPECT_EQ(text, "loose");

    FileEntry folder(gDataFolder.c_str());
    FileSystemEntryInfoArray elements(kMemDynamicArray);
    EXPECT_TRUE(chain->Enumerate(folder, elements, false, nullptr, 0));
    std::vector<std::string> names;
    for (const FileSystemEntryInfo& element : elements)
        names.push_back(FileNameOfPath(element.path));
    ASSERT_EQ(names.size(), 5u);
    // The archive's elements come first, in key order; then the local ones; both.txt twice.
    EXPECT_EQ(names[0], "both.txt");
    EXPECT_EQ(names[1], "inarchive.txt");
    EXPECT_EQ(std::count(names.begin(), names.end(), "both.txt"), 2);

    EXPECT_EQ(chain->ToAbsolutePath("inner"), gDataFolder + "/inner") << "the archive answers first";

    ConsoleCapture console;
    Install();
    EXPECT_TRUE(console.Contains("Player data archive is already mounted!"));
    EXPECT_EQ(gArchivesMade, 1);
}

TEST_F(PlayerDataArchive, MissingOrBrokenArchiveKeepsTheLocalHandler)
{
    SetPlayerDataArchiveFactory(MakeFakeArchive);
    GetFileSystem().MountPlayerDataArchive(gDataFolder.c_str(), (gDataFolder + "/absent.tovra3d").c_str());
    EXPECT_EQ(gArchivesMade, 0);
    EXPECT_EQ(GetFileSystem().GetDefaultHandler(), GetFileSystem().GetLocalFileSystem());

    SetPlayerDataArchiveFactory(FailToMakeArchive);
    ConsoleCapture console;
    Install();
    EXPECT_TRUE(console.Contains("Failed to install Player data archive: " + gDataFolder + "/data.tovra3d!"));
    EXPECT_EQ(GetFileSystem().GetDefaultHandler(), GetFileSystem().GetLocalFileSystem());
}

TEST(HandlerChain, AnswersOfItsHandlers)
{
    LocalFileSystemPosix first;
    MemoryFileSystem second("second:/");
    HandlerChain chain;
    chain.Add(&first);
    chain.Add(&second);
    EXPECT_EQ(chain.ToAbsolutePath("/same"), "second:/same") << "the last added handler changes it first";
    HandlerChain locals;
    LocalFileSystemPosix other;
    locals.Add(&first);
    locals.Add(&other);
    EXPECT_EQ(locals.ToAbsolutePath("/unchanged/path"), "/unchanged/path");

    FileEntry entry("second:/f");
    EXPECT_FALSE(chain.Exists(entry));
    EXPECT_TRUE(chain.CreateAsFile(entry)) << "the last added handler is asked first";
    EXPECT_TRUE(second.Exists(entry));
    EXPECT_EQ(chain.GetFileLength(entry), 0u);
    EXPECT_TRUE(chain.Close(entry));
    uint64_t count = 0;
    EXPECT_FALSE(chain.Read(entry, 1, &count, &count));
    EXPECT_STREQ(chain.GetName(), "Chain");
}
