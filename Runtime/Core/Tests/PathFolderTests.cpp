#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Core/CopyBuffer.h"
#include "Runtime/Core/FileDateTime.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PreferenceFlags.h"
#include "Runtime/Core/UserAuthorization.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
// A file system in memory: folders, plain files and a set of paths where creation fails.
struct FakeFileSystem
{
    std::set<std::string> folders{"/"};
    std::set<std::string> files;
    std::set<std::string> refuse;
    std::vector<std::string> created;
    std::string contents = "/bundle/Tovra.app";
    std::string documents = "/home/Documents";
    uint8_t nextUUIDByte = 0;
    int uuidCalls = 0;
};
FakeFileSystem* s_Fake;

std::string FakeContents()
{
    return s_Fake->contents;
}
std::string FakeDocuments()
{
    return s_Fake->documents;
}
bool FakeDirectoryExists(const char* path)
{
    return s_Fake->folders.count(path) != 0;
}
bool FakePathExists(const char* path)
{
    return s_Fake->folders.count(path) != 0 || s_Fake->files.count(path) != 0;
}
bool FakeCreateDirectory(const char* path)
{
    if (s_Fake->refuse.count(path) != 0)
        return false;
    s_Fake->folders.insert(path);
    s_Fake->created.push_back(path);
    return true;
}
void FakeUUID(uint8_t bytes[16])
{
    ++s_Fake->uuidCalls;
    for (int i = 0; i < 16; ++i)
        bytes[i] = s_Fake->nextUUIDByte;
    ++s_Fake->nextUUIDByte;
}

std::vector<std::string> s_Warnings;
void RecordLog(const char* message, const char*, int logType, bool)
{
    if (logType == kLogTypeWarning)
        s_Warnings.push_back(message);
}

class PathFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = &fake;
        services = {FakeContents, FakeDocuments, FakeDirectoryExists, FakePathExists, FakeCreateDirectory, FakeUUID};
        layer.folders = &services;
        SetPlatformLayer(&layer);
        s_Warnings.clear();
        GetGlobalCallbacks().logMessage.Register(RecordLog);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().logMessage.Unregister(RecordLog);
        SetPlatformLayer(nullptr);
        s_Fake = nullptr;
    }

    FakeFileSystem fake;
    ApplicationFolderServices services;
    PlatformLayer layer = GetDefaultPlatformLayer();
};

std::string GuidTextOfByte(uint8_t byte)
{
    // Four equal bytes make each word's nibbles read the same in either order.
    static const char kDigits[] = "0123456789abcdef";
    std::string pair = {kDigits[byte & 0xF], kDigits[byte >> 4]};
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += pair;
    return text;
}
} // namespace

TEST_F(PathFolderTest, DataPathIsUnderTheApplicationContents)
{
    EXPECT_EQ(GetApplicationContentsPath(), "/bundle/Tovra.app");
    EXPECT_EQ(GetDataPath(), "/bundle/Tovra.app/Data");
    EXPECT_STREQ(GetSharedFolderName(), "Shared");
}

TEST_F(PathFolderTest, PersistentDataPathIsCreatedWhenMissing)
{
    fake.folders.insert("/home");
    EXPECT_EQ(GetPersistentDataPath(), "/home/Documents");
    EXPECT_EQ(fake.created, (std::vector<std::string>{"/home/Documents"}));
    // Existing now: nothing more is created.
    EXPECT_EQ(GetPersistentDataPath(), "/home/Documents");
    EXPECT_EQ(fake.created.size(), 1u);

    fake.documents = "/locked/Documents";
    fake.refuse.insert("/locked");
    EXPECT_EQ(GetPersistentDataPath(), "");
    fake.documents = "";
    EXPECT_EQ(GetPersistentDataPath(), "");
}

TEST_F(PathFolderTest, CreateDirectoryRecursiveMakesMissingParentsInOrder)
{
    EXPECT_TRUE(CreateDirectoryRecursive("/a/b/c"));
    EXPECT_EQ(fake.created, (std::vector<std::string>{"/a", "/a/b", "/a/b/c"}));
    EXPECT_TRUE(CreateDirectoryRecursive("/a/b/c"));
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_EQ(fake.created.size(), 3u);
}

TEST_F(PathFolderTest, CreateDirectoryRecursiveFailures)
{
    fake.folders.insert("/a");
    fake.files.insert("/a/file");
    EXPECT_FALSE(CreateDirectoryRecursive("/a/file"));
    EXPECT_FALSE(CreateDirectoryRecursive("/a/file/below"));
    fake.refuse.insert("/x");
    EXPECT_FALSE(CreateDirectoryRecursive("/x/y"));
    EXPECT_TRUE(fake.created.empty());
}

TEST_F(PathFolderTest, SingleRelativeComponentIsCreatedNotJustReported)
{
    EXPECT_TRUE(CreateDirectoryRecursive("relative"));
    EXPECT_EQ(fake.created, (std::vector<std::string>{"relative"}));
    fake.refuse.insert("refused");
    EXPECT_FALSE(CreateDirectoryRecursive("refused"));
}

TEST_F(PathFolderTest, TemporaryCacheDirectoryTakesTheFirstFreeName)
{
    fake.folders.insert("/cache");
    fake.folders.insert("/cache/" + GuidTextOfByte(0));
    fake.refuse.insert("/cache/" + GuidTextOfByte(1));

    EXPECT_EQ(CreateTemporaryCacheDirectory("/cache/", 5), "/cache/" + GuidTextOfByte(2));
    EXPECT_EQ(s_Warnings, (std::vector<std::string>{
                              "Temporary cache directory '/cache/" + GuidTextOfByte(0) + "' exists",
                              "Failed to create temporary cache directory '/cache/" + GuidTextOfByte(1) + "'",
                          }));
}

TEST_F(PathFolderTest, TemporaryCacheDirectoryGivesUpAfterItsTries)
{
    fake.refuse.insert("tmp" + GuidTextOfByte(0));
    fake.refuse.insert("tmp" + GuidTextOfByte(1));
    EXPECT_EQ(CreateTemporaryCacheDirectory("tmp", 2), "");
    EXPECT_EQ(s_Warnings.size(), 2u);

    fake.uuidCalls = 0;
    EXPECT_EQ(CreateTemporaryCacheDirectory("tmp", 0), "");
    EXPECT_EQ(fake.uuidCalls, 0);
    EXPECT_TRUE(fake.created.empty());
}

TEST(PathApplicationState, FileDateTimeFromPosixSeconds)
{
    const FileDateTime empty;
    EXPECT_EQ(empty.highSeconds, 0);
    EXPECT_EQ(empty.lowSeconds, 0u);
    const FileDateTime later = FileDateTime::FromPosixSeconds(1700000000);
    EXPECT_EQ(later.highSeconds, 0);
    EXPECT_EQ(later.lowSeconds, 1700000000u);
    const FileDateTime earlier = FileDateTime::FromPosixSeconds(-5);
    EXPECT_EQ(earlier.highSeconds, 0xFFFF);
    EXPECT_EQ(earlier.lowSeconds, 0xFFFFFFFBu);
    EXPECT_EQ(earlier.fraction, 0);
}

TEST(PathApplicationState, PreferenceFlagsAreYesAndNo)
{
    EXPECT_TRUE(GetPreferenceBool("test.flag.absent", true));
    EXPECT_FALSE(GetPreferenceBool("test.flag.absent", false));
    SetPreferenceBool("test.flag", true);
    EXPECT_EQ(GetPreferenceString("test.flag"), "yes");
    EXPECT_TRUE(GetPreferenceBool("test.flag", false));
    SetPreferenceBool("test.flag", false);
    EXPECT_EQ(GetPreferenceString("test.flag"), "no");
    EXPECT_FALSE(GetPreferenceBool("test.flag", true));
    SetPreferenceString("test.flag", "Yes");
    EXPECT_TRUE(GetPreferenceBool("test.flag", true));
    EXPECT_FALSE(GetPreferenceBool("test.flag", false));
    EXPECT_EQ(GetPreferenceString("test.never.set"), "");
}

TEST(PathApplicationState, CopyBufferKeepsACopy)
{
    EXPECT_EQ(GetCopyBuffer(), "");
    std::string text = "copied";
    SetCopyBuffer(text);
    text = "changed";
    EXPECT_EQ(GetCopyBuffer(), "copied");
    SetCopyBuffer("");
}

TEST(PathApplicationState, UserAuthorizationStartsGrantedWithoutARequest)
{
    const UserAuthorizationState& state = GetUserAuthorizationState();
    EXPECT_EQ(state.grantedMask, 3);
    EXPECT_EQ(state.pendingRequest, nullptr);
    EXPECT_EQ(state.dialogInstanceID, 0);
    EXPECT_EQ(&state, &GetUserAuthorizationState());
}

namespace
{
// The default folder services on a real scratch folder, without and with the file system.
class PathDiskFolderTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tovra-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        if (GetParam() && GetFileSystemIfExists() == nullptr)
        {
            CreateFileSystem();
            ownsFileSystem = true;
        }
    }
    void TearDown() override
    {
        if (ownsFileSystem)
            DestroyFileSystem();
        std::filesystem::remove_all(root);
    }

    std::string root;
    bool ownsFileSystem = false;
};
} // namespace

TEST_P(PathDiskFolderTest, CreatesFoldersAndTemporaryCacheFolders)
{
    const std::string nested = root + "/a/b/c";
    EXPECT_TRUE(CreateDirectoryRecursive(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(CreateDirectoryRecursive(nested));

    const std::string file = root + "/plain";
    std::fclose(std::fopen(file.c_str(), "w"));
    EXPECT_FALSE(CreateDirectoryRecursive(file));
    EXPECT_FALSE(CreateDirectoryRecursive(file + "/below"));

    const std::string first = CreateTemporaryCacheDirectory(root + "/", 3);
    const std::string second = CreateTemporaryCacheDirectory(root + "/", 3);
    ASSERT_EQ(first.size(), root.size() + 1 + 32);
    EXPECT_TRUE(std::filesystem::is_directory(first));
    EXPECT_TRUE(std::filesystem::is_directory(second));
    EXPECT_NE(first, second);
}

INSTANTIATE_TEST_SUITE_P(PathOnDisk, PathDiskFolderTest, ::testing::Bool());
