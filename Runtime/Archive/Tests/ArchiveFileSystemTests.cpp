#include <gtest/gtest.h>

#include <set>

#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/Archive/Tests/ArchiveTestSupport.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct NodeSpec
{
    std::string path;
    uint32_t flags;
    uint64_t size;
};

// Writes an LZ4 archive whose nodes lie back to back; returns the data stream.
Bytes WriteArchive(const std::string& path, const std::vector<NodeSpec>& nodes, uint32_t seed = 1)
{
    uint64_t total = 0;
    for (const NodeSpec& node : nodes)
        total += node.size;
    const Bytes data = MakeTestData(size_t(total), seed);
    ArchiveStorageCreator writer;
    EXPECT_TRUE(writer.Create(path.c_str(), false, false));
    EXPECT_TRUE(writer.BeginBlock(false, 2, 5, 4096));
    EXPECT_TRUE(writer.AddData(data.data(), data.size()));
    uint64_t offset = 0;
    for (const NodeSpec& node : nodes)
    {
        EXPECT_TRUE(writer.AddNode(node.path.c_str(), node.flags, offset, node.size));
        offset += node.size;
    }
    EXPECT_TRUE(writer.Finish(nullptr));
    return data;
}

ArchiveStorageReader* OpenReader(const std::string& path, const std::string& mountPrefix)
{
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    EXPECT_EQ(reader->Open(path.c_str(), 0), 0);
    reader->SetMountPrefix(mountPrefix);
    reader->CloseFile();
    return reader;
}

// An entry bound to the handler under test, as the file system would bind it once mounted.
FileEntry EntryFor(FileSystemHandler& handler, const std::string& path)
{
    FileEntry entry(path.c_str());
    handler.InitEntry(entry);
    return entry;
}

std::set<std::string> Listed(ArchiveFileSystem& fs, const std::string& path, bool recursive, uint32_t flags = 0,
                             bool* ok = nullptr)
{
    FileEntry entry = EntryFor(fs, path);
    FileSystemEntryInfoArray out(kMemTempAlloc);
    const bool result = fs.Enumerate(entry, out, recursive, nullptr, flags);
    if (ok != nullptr)
        *ok = result;
    std::set<std::string> names;
    for (const FileSystemEntryInfo& info : out)
        names.insert(std::string(info.path) + (info.isDirectory ? "/" : ""));
    return names;
}

class ArchiveFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = WriteArchive(m_Dir / "bundle", {{"D", 1, 0},
                                                 {"D/x", 0, 100},
                                                 {"D/sub", 1, 0},
                                                 {"D/sub/deep", 0, 10},
                                                 {"D-x", 0, 5},
                                                 {"Dy", 0, 7},
                                                 {"Dy/x", 0, 8},
                                                 {".hidden", 0, 3},
                                                 {"notes.tmp", 0, 3}});
        ASSERT_TRUE(m_FileSystem.MountArchive((m_Dir / "bundle").c_str(), nullptr));
    }

    TempDirectory m_Dir;
    Bytes m_Data;
    ArchiveFileSystem m_FileSystem{"archive:/"};
};

TEST_F(ArchiveFileSystemTest, ResolvesPathsBelowItsPrefix)
{
    EXPECT_EQ(m_FileSystem.GetPrefix(), "archive:");
    FileEntry node = EntryFor(m_FileSystem, "archive:/D/x");
    EXPECT_TRUE(m_FileSystem.Exists(node));
    EXPECT_EQ(m_FileSystem.GetFileLength(node), 100u);
    FileEntry relative = EntryFor(m_FileSystem, "D/x");
    EXPECT_TRUE(m_FileSystem.Exists(relative));
    FileEntry twoSlashes = EntryFor(m_FileSystem, "archive://D/x");
    EXPECT_FALSE(m_FileSystem.Exists(twoSlashes));
    FileEntry caseDiffers = EntryFor(m_FileSystem, "archive:/d/x");
    EXPECT_FALSE(m_FileSystem.Exists(caseDiffers));
    FileEntry folder = EntryFor(m_FileSystem, "archive:/D/sub");
    EXPECT_TRUE(m_FileSystem.IsDirectory(folder));
    EXPECT_FALSE(m_FileSystem.IsDirectory(node));

    std::string parent;
    EXPECT_TRUE(m_FileSystem.GetParentPath("archive:/D/x", parent));
    EXPECT_EQ(parent, "archive:/D");
    EXPECT_FALSE(m_FileSystem.GetParentPath("archive:/Q/x", parent));
    EXPECT_STREQ(m_FileSystem.GetFileName("archive:/D/x"), "archive:/D/x");
    EXPECT_TRUE(m_FileSystem.ContainsPrefix("/x/archive:/y"));
    EXPECT_TRUE(m_FileSystem.HasPrefix("archive:/D"));
    EXPECT_FALSE(m_FileSystem.HasPrefix("/archive:/D"));
    EXPECT_EQ(m_FileSystem.ToAbsolutePath("D/x"), "archive:/D/x");

    FileEntry other = EntryFor(m_FileSystem, "archive:/D-x");
    EXPECT_FALSE(m_FileSystem.Move(node, other));
    EXPECT_EQ(node.m_Error, kFileErrorNotSupported);
}

TEST_F(ArchiveFileSystemTest, EnumeratesOneFolderOrEverything)
{
    bool ok = false;
    EXPECT_EQ(Listed(m_FileSystem, "archive:/D", false, 0, &ok),
              (std::set<std::string>{"archive:/D/x", "archive:/D/sub/"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Listed(m_FileSystem, "archive:/D/", true),
              (std::set<std::string>{"archive:/D/x", "archive:/D/sub/", "archive:/D/sub/deep"}));
    // Without the prefix the keys come back as they are.
    EXPECT_EQ(Listed(m_FileSystem, "D/sub", false), (std::set<std::string>{"D/sub/deep"}));
    EXPECT_EQ(Listed(m_FileSystem, "archive:/D", false, kSkipVisibleDirectories),
              (std::set<std::string>{"archive:/D/x"}));
    // A folder without a node of its own cannot be listed.
    Listed(m_FileSystem, "archive:/Q", false, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Listed(m_FileSystem, "archive:", false),
              (std::set<std::string>{"archive:/D/", "archive:/D-x", "archive:/Dy", "archive:/.hidden",
                                     "archive:/notes.tmp"}));
    EXPECT_EQ(Listed(m_FileSystem, "archive:", false, kSkipIgnoredNames | kSkipTemporaryFiles),
              (std::set<std::string>{"archive:/D/", "archive:/D-x", "archive:/Dy"}));
    EXPECT_EQ(Listed(m_FileSystem, "archive:", true).size(), 9u);
}

TEST_F(ArchiveFileSystemTest, NodeFilesSeekAndReadWithinTheirNode)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(EntryFor(m_FileSystem, "archive:/D/x"), kFileReadMode));
    EXPECT_EQ(file.GetFileLength(), 100u);
    struct SeekCase
    {
        int64_t from, offset;
        FileOrigin origin;
        bool ok;
        uint64_t position;
    };
    for (const SeekCase& c : {SeekCase{0, 0, kSeekEnd, false, 0}, SeekCase{0, 1, kSeekEnd, true, 99},
                              SeekCase{50, 10, kSeekCurrent, true, 60}, SeekCase{50, -60, kSeekCurrent, false, 50},
                              SeekCase{50, 100, kSeekBegin, false, 50}, SeekCase{50, 99, FileOrigin(9), true, 99}})
    {
        ASSERT_TRUE(file.Seek(c.from, kSeekBegin));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset;
        EXPECT_EQ(file.GetPosition(), c.position) << c.offset;
    }
    uint8_t buffer[200];
    uint64_t read = 7;
    EXPECT_TRUE(file.ReadAt(100, 10, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(file.ReadAt(101, 1, buffer, &read));
    ASSERT_TRUE(file.ReadAt(90, 50, buffer, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes(m_Data.begin() + 90, m_Data.begin() + 100));
    EXPECT_EQ(file.GetPosition(), 100u);
    ASSERT_TRUE(file.Seek(0, kSeekBegin));
    ASSERT_TRUE(file.Read(100, buffer, &read));
    EXPECT_EQ(Bytes(buffer, buffer + 100), Bytes(m_Data.begin(), m_Data.begin() + 100));
    uint64_t written = 0;
    EXPECT_FALSE(file.Write(1, buffer, &written));
    EXPECT_FALSE(file.SetLength(5));
    EXPECT_TRUE(file.Close());

    FileAccessor writer;
    EXPECT_FALSE(writer.Open(EntryFor(m_FileSystem, "archive:/D/x"), kFileReadWriteMode));
    FileAccessor missing;
    EXPECT_FALSE(missing.Open(EntryFor(m_FileSystem, "archive:/D/none"), kFileReadMode));
}

TEST_F(ArchiveFileSystemTest, MountingAPathTwiceKeepsTheFirstMount)
{
    EXPECT_FALSE(m_FileSystem.MountArchive((m_Dir / "bundle").c_str(), "again/"));
    FileEntry node = EntryFor(m_FileSystem, "archive:/D/x");
    EXPECT_TRUE(m_FileSystem.Exists(node));
    FileEntry again = EntryFor(m_FileSystem, "archive:/again/D/x");
    EXPECT_FALSE(m_FileSystem.Exists(again));

    LogCapture log;
    WriteFileBytes(m_Dir / "junk", MakeRandomData(100, 3));
    EXPECT_FALSE(m_FileSystem.MountArchive((m_Dir / "junk").c_str(), nullptr));
    EXPECT_TRUE(log.Contains("Unable to read header from archive file: "));
}

TEST(ArchiveFileSystem, RemovingAnArchiveErasesItsKeysEvenWhenReused)
{
    TempDirectory dir;
    const Bytes first = WriteArchive(dir / "a", {{"N", 0, 10}}, 1);
    const Bytes second = WriteArchive(dir / "b", {{"N", 0, 20}}, 2);
    ArchiveStorageReader* a = OpenReader(dir / "a", "F/");
    ArchiveStorageReader* b = OpenReader(dir / "b", "F/");
    {
        ArchiveFileSystem fs("archive:/");
        EXPECT_TRUE(fs.AddArchive(a));
        EXPECT_TRUE(fs.AddArchive(b));
        FileEntry node = EntryFor(fs, "archive:/F/N");
        EXPECT_EQ(fs.GetFileLength(node), 20u);
        EXPECT_TRUE(fs.RemoveArchive(a));
        EXPECT_FALSE(fs.Exists(node));
        EXPECT_TRUE(fs.HasArchives());
        EXPECT_TRUE(fs.RemoveArchive(b));
        EXPECT_TRUE(fs.RemoveArchive(b));
        EXPECT_FALSE(fs.HasArchives());
    }
    a->Release();
    b->Release();
}

TEST(ArchiveFileSystem, OpenNodesKeepTheArchiveOpenAndTheLastCloseEmptiesTheCache)
{
    TempDirectory dir;
    const Bytes data = WriteArchive(dir / "a", {{"one", 0, 9000}, {"two", 0, 9000}});
    ArchiveStorageReader* reader = OpenReader(dir / "a", "");
    ArchiveFileSystem fs("archive:/");
    fs.AddArchive(reader);
    {
        FileAccessor one, two;
        ASSERT_TRUE(one.Open(EntryFor(fs, "archive:/one"), kFileReadMode));
        ASSERT_TRUE(two.Open(EntryFor(fs, "archive:/two"), kFileReadMode));
        Bytes buffer(9000);
        uint64_t read = 0;
        ASSERT_TRUE(two.Read(9000, buffer.data(), &read));
        EXPECT_EQ(buffer, Bytes(data.begin() + 9000, data.end()));
        ASSERT_TRUE(one.Read(9000, buffer.data(), &read));
        EXPECT_EQ(buffer, Bytes(data.begin(), data.begin() + 9000));
        EXPECT_GT(reader->GetCachedBlockCount(), 0u);
        EXPECT_TRUE(one.Close());
        EXPECT_GT(reader->GetCachedBlockCount(), 0u);
    }
    EXPECT_EQ(reader->GetCachedBlockCount(), 0u);
    fs.RemoveArchive(reader);
    reader->Release();
}

TEST(AssetBundleFileSystem, ClaimsArchivePathsOnlyWhileBundlesAreMounted)
{
    TempDirectory dir;
    const Bytes data = WriteArchive(dir / "a", {{"N", 4, 300}, {"N.resS", 0, 200}});
    ArchiveStorageReader* reader = OpenReader(dir / "a", "CAB-1/");
    {
        AssetBundleFileSystem redirect;
        ASSERT_TRUE(redirect.MountArchive(reader));
        EXPECT_TRUE(redirect.IsRegistered());
        FileEntry entry("archive:/CAB-1/N.resS");
        EXPECT_EQ(entry.m_Handler, redirect.GetArchiveFileSystem());
        FileAccessor file;
        ASSERT_TRUE(file.Open(entry, kFileReadMode));
        Bytes buffer(200);
        uint64_t read = 0;
        ASSERT_TRUE(file.Read(200, buffer.data(), &read));
        EXPECT_EQ(buffer, Bytes(data.begin() + 300, data.end()));
        file.Close();

        // A redirect serves one path from another; one back into "archive:/" cannot loop.
        redirect.AddRedirect("alias", "archive:/CAB-1/N");
        redirect.AddRedirect("loop", "archive:/loop");
        redirect.AddRedirect("local", dir / "a");
        FileEntry alias("archive:/alias");
        EXPECT_STREQ(alias.Path(), "archive:/CAB-1/N");
        EXPECT_EQ(GetFileLength(alias), 300u);
        FileEntry loop("archive:/loop");
        EXPECT_EQ(loop.m_Handler, redirect.GetArchiveFileSystem());
        EXPECT_FALSE(Exists(loop));
        FileEntry local("archive://local");
        EXPECT_STREQ(local.m_Handler->GetName(), "Local");

        EXPECT_FALSE(redirect.IsSymLink(entry));
        EXPECT_EQ(entry.m_Error, kFileErrorNotSupported);
        EXPECT_EQ(redirect.ToAbsolutePath("x"), "archive:/x");
        EXPECT_EQ(redirect.ToAbsolutePath("archive:/x"), "archive:/x");

        // The redirect table keeps it registered; a fresh one without redirects unmounts.
        redirect.UnmountArchive(reader);
        EXPECT_TRUE(redirect.IsRegistered());
    }
    {
        AssetBundleFileSystem bundles;
        ASSERT_TRUE(bundles.MountArchive(reader));
        bundles.UnmountArchive(reader);
        EXPECT_FALSE(bundles.IsRegistered());
        FileEntry entry("archive:/CAB-1/N");
        EXPECT_EQ(entry.m_Handler, GetFileSystem().GetDefaultHandler());
    }
    reader->Release();
    EXPECT_EQ(&GetAssetBundleFileSystem(), &GetAssetBundleFileSystem());
}

TEST(PlayerDataArchive, MountsOnceAndServesTheDataFolder)
{
    TempDirectory data;
    const Bytes bytes = WriteArchive(data / "data.tovra3d", {{"globalgamemanagers", 4, 500}, {"level0", 4, 700}});
    WriteFileBytes(data / "loose.txt", Bytes{'h', 'i'});
    LogCapture log;
    GetFileSystem().MountPlayerDataArchive(data.Path().c_str(), (data / "data.tovra3d").c_str());
    EXPECT_STREQ(GetFileSystem().GetDefaultHandler()->GetName(), "Chain");
    GetFileSystem().MountPlayerDataArchive(data.Path().c_str(), (data / "data.tovra3d").c_str());
    EXPECT_TRUE(log.Contains("Player data archive is already mounted!"));

    {
        FileEntry level((data / "level0").c_str());
        EXPECT_TRUE(Exists(level));
        EXPECT_EQ(GetFileLength(level), 700u);
        FileAccessor file;
        ASSERT_TRUE(file.Open(level, kFileReadMode));
        Bytes buffer(700);
        uint64_t read = 0;
        ASSERT_TRUE(file.Read(700, buffer.data(), &read));
        EXPECT_EQ(buffer, Bytes(bytes.begin() + 500, bytes.end()));
        FileEntry loose((data / "loose.txt").c_str());
        EXPECT_EQ(GetFileLength(loose), 2u);
    }

    // The rest of the tests run against a file system without the archive.
    DestroyFileSystem();
    CreateFileSystem();
}
} // namespace
