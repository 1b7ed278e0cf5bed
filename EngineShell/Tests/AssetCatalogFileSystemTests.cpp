#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineShell/AssetCatalogFileSystemHandler.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
const std::string kBlob = "0123456789";

class AssetCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_Sandbox.Bundle() + "/Assets/folder");
        std::ofstream(m_Sandbox.Bundle() + "/Assets/blob", std::ios::binary) << kBlob;
        std::ofstream(m_Sandbox.Bundle() + "/Assets/folder/inner", std::ios::binary) << "inner";
        std::ofstream(m_Sandbox.Home() + "/outside", std::ios::binary) << "secret";
    }

    // An entry bound to the handler, as the file system binds paths under its prefix.
    FileEntry Entry(const char* path)
    {
        FileEntry entry;
        CopyPathText(entry.m_Path, path);
        m_Handler.InitEntry(entry);
        return entry;
    }

    std::string ReadWhole(const char* path)
    {
        FileEntry entry = Entry(path);
        if (!m_Handler.Open(entry, kFileReadMode, 0))
            return "<not opened>";
        std::string bytes(m_Handler.GetFileLength(entry), '\0');
        uint64_t read = 0;
        EXPECT_TRUE(m_Handler.Read(entry, bytes.size(), bytes.data(), &read));
        bytes.resize(read);
        EXPECT_TRUE(m_Handler.Close(entry));
        return bytes;
    }

    IOSTestSandbox m_Sandbox;
    AssetCatalogFileSystemHandler m_Handler{"res:"};
};
} // namespace

TEST_F(AssetCatalogTest, PrefixAndLeadingSlashesNameOneAsset)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"res:blob", "blob"},   {"res:/blob", "blob"}, {"res://blob", "blob"}, {"res:///blob", "blob"},
        {"res:folder/inner", "folder/inner"}, {"res:/folder//inner", "folder//inner"}, {"res:", ""},
        {"re", ""}, {"rex:blob", "x:blob"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Handler.AssetName(c.path), c.name) << c.path;
    for (const char* path : {"res:blob", "res:/blob", "res://blob"})
        EXPECT_EQ(ReadWhole(path), kBlob) << path;
    EXPECT_EQ(ReadWhole("res:folder/inner"), "inner");

    EXPECT_TRUE(m_Handler.ContainsPrefix("res:anything"));
    EXPECT_FALSE(m_Handler.ContainsPrefix("RES:blob"));
    EXPECT_TRUE(m_Handler.HasPrefix("res:"));
    EXPECT_EQ(m_Handler.ToAbsolutePath("blob"), "res:/blob");
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
}

TEST_F(AssetCatalogTest, SeeksStayWithinTheAsset)
{
    FileEntry entry = Entry("res:blob");
    ASSERT_TRUE(m_Handler.Open(entry, kFileReadMode, 0));
    const int64_t length = int64_t(kBlob.size());
    struct Case
    {
        uint64_t from;
        int64_t offset;
        FileOrigin origin;
        bool moves;
        uint64_t position;
    };
    const Case cases[] = {
        {3, length, kSeekBegin, true, 10},       // exactly to the end
        {3, length + 1, kSeekBegin, false, 3},   // one further keeps the position
        {3, 0, kSeekEnd, true, 10},              // from the end with 0
        {3, 4, kSeekEnd, true, 6},               // from the end counts backwards
        {3, -1, kSeekEnd, false, 3},
        {3, 11, kSeekEnd, false, 3},
        {3, 7, kSeekCurrent, true, 10},
        {3, 8, kSeekCurrent, false, 3},
        {3, -4, kSeekCurrent, false, 3},
        {3, -3, kSeekCurrent, true, 0},
        {3, INT64_MIN, kSeekCurrent, false, 3},
        {3, INT64_MIN, kSeekEnd, false, 3},
        {3, 5, FileOrigin(0), true, 0},          // an unknown origin rewinds
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Handler.Seek(entry, int64_t(c.from), kSeekBegin));
        EXPECT_EQ(m_Handler.Seek(entry, c.offset, c.origin), c.moves) << c.offset << " from " << int(c.origin);
        EXPECT_EQ(m_Handler.GetPosition(entry), c.position) << c.offset << " from " << int(c.origin);
    }

    char buffer[16];
    uint64_t read = 99;
    ASSERT_TRUE(m_Handler.Seek(entry, 0, kSeekEnd));
    EXPECT_TRUE(m_Handler.Read(entry, sizeof buffer, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(m_Handler.ReadAt(entry, 8, sizeof buffer, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "89");
    EXPECT_EQ(m_Handler.GetPosition(entry), 10u);
    EXPECT_TRUE(m_Handler.ReadAt(entry, 11, sizeof buffer, buffer, &read));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(m_Handler.Close(entry));

    EXPECT_FALSE(m_Handler.Read(entry, 1, buffer, &read));
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kSeekBegin));
    EXPECT_EQ(m_Handler.GetPosition(entry), 0u);
    EXPECT_FALSE(m_Handler.Close(entry));
}

TEST_F(AssetCatalogTest, NothingCanBeWrittenAndNoNameLeavesTheCatalogue)
{
    FileEntry entry = Entry("res:blob");
    for (FileMode mode : {kFileWriteMode, kFileReadWriteMode, kFileAppendMode})
        EXPECT_FALSE(m_Handler.Open(entry, mode, 0));
    ASSERT_TRUE(m_Handler.Open(entry, kFileReadMode, 0));
    uint64_t written = 0;
    EXPECT_FALSE(m_Handler.Write(entry, 3, "abc", &written));
    EXPECT_FALSE(m_Handler.WriteAt(entry, 0, 3, "abc", &written));
    EXPECT_FALSE(m_Handler.SetLength(entry, 0));
    m_Handler.Close(entry);
    FileEntry folder = Entry("res:newfolder");
    EXPECT_FALSE(m_Handler.CreateDirectory(folder));
    EXPECT_FALSE(m_Handler.Delete(entry, false));
    EXPECT_FALSE(std::filesystem::exists(m_Sandbox.Bundle() + "/Assets/newfolder"));
    EXPECT_EQ(ReadWhole("res:blob"), kBlob);

    for (const char* path : {"res:../../outside", "res:folder/../../../outside", "res:", "res:/", "res:folder", "res:missing"})
    {
        FileEntry outside = Entry(path);
        EXPECT_FALSE(m_Handler.Exists(outside)) << path;
        EXPECT_EQ(m_Handler.GetFileLength(outside), 0u) << path;
        EXPECT_FALSE(m_Handler.Open(outside, kFileReadMode, 0)) << path;
    }
    FileEntry blob = Entry("res:blob");
    EXPECT_TRUE(m_Handler.Exists(blob));
    EXPECT_EQ(m_Handler.GetFileLength(blob), kBlob.size());
    EXPECT_TRUE(m_Handler.Lock(blob, kFileUnlock));
}

TEST_F(AssetCatalogTest, BeforeDataAssetsExistEveryQueryFailsWithAConsoleLine)
{
    uikit::DeviceProfile old;
    old.systemVersion = "8.4";
    uikit::SetDeviceProfile(old);
    ConsoleCapture console;
    FileEntry entry = Entry("res:blob");
    EXPECT_FALSE(m_Handler.Open(entry, kFileReadMode, 0));
    EXPECT_EQ(m_Handler.GetFileLength(entry), 0u);
    EXPECT_FALSE(m_Handler.Exists(entry));
    const std::string line = "Asset catalog file system is since iOS9 (path: \"res:blob\")";
    EXPECT_EQ(console.Text(), line + line + line);
}

TEST_F(AssetCatalogTest, MountedPathsReachTheCatalogueThroughTheFileSystem)
{
    const bool made = GetFileSystemIfExists() == nullptr;
    if (made)
        CreateFileSystem();
    GetFileSystem().Mount(&m_Handler);
    {
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath("res://folder/inner", kFileReadMode));
        char buffer[8];
        uint64_t read = 0;
        ASSERT_TRUE(file.Read(sizeof buffer, buffer, &read));
        EXPECT_EQ(std::string(buffer, read), "inner");
        EXPECT_FALSE(file.Write(1, "x", &read));
        EXPECT_TRUE(file.Close());
        FileAccessor writer;
        EXPECT_FALSE(writer.OpenPath("res:created", kFileWriteMode));
    }
    GetFileSystem().Unmount(&m_Handler);
    if (made)
        DestroyFileSystem();
}
