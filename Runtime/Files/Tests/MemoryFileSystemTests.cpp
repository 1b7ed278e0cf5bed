#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    MemoryFileSystem m_FileSystem{"test:/"};

    void Put(const char* path, const std::string& content)
    {
        FileEntry entry(path);
        ASSERT_TRUE(m_FileSystem.Open(entry, kFileWriteMode, 0));
        uint64_t written = 0;
        m_FileSystem.Write(entry, content.size(), content.data(), &written);
        m_FileSystem.Close(entry);
    }
    std::string Get(const char* path)
    {
        FileEntry entry(path);
        if (!m_FileSystem.Open(entry, kFileReadMode, 0))
            return "<unreadable>";
        std::string content(m_FileSystem.GetFileLength(entry), '\0');
        uint64_t count = 0;
        m_FileSystem.Read(entry, content.size(), content.data(), &count);
        m_FileSystem.Close(entry);
        return content;
    }
    std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0)
    {
        FileEntry entry(path);
        FileSystemEntryInfoArray elements(kMemDynamicArray);
        EXPECT_TRUE(m_FileSystem.Enumerate(entry, elements, recursive, nullptr, flags));
        std::vector<std::string> paths;
        for (const FileSystemEntryInfo& element : elements)
            paths.push_back(element.path);
        return paths;
    }
    bool Create(const char* path, bool directory)
    {
        FileEntry entry(path);
        return directory ? m_FileSystem.CreateDirectory(entry) : m_FileSystem.CreateAsFile(entry);
    }
};
} // namespace

TEST_F(MemoryFileSystemTest, KeysIgnoreCaseAndPrefix)
{
    EXPECT_EQ(m_FileSystem.KeyOfPath("test:/Dir/File.TXT/"), "dir/file.txt");
    EXPECT_EQ(m_FileSystem.KeyOfPath("///a"), "a");
    EXPECT_EQ(m_FileSystem.KeyOfPath("x/test:/a"), "a");
    EXPECT_TRUE(m_FileSystem.ContainsPrefix("x/test:/a"));
    EXPECT_FALSE(m_FileSystem.HasPrefix("x/test:/a"));
    EXPECT_EQ(m_FileSystem.ToAbsolutePath("a/b"), "test:/a/b");
}

TEST_F(MemoryFileSystemTest, WriterExcludesReadersAndSecondWriters)
{
    FileEntry writer("test:/Data/FILE.bin");
    ASSERT_TRUE(m_FileSystem.Open(writer, kFileWriteMode, 0));
    uint64_t count = 0;
    m_FileSystem.Write(writer, 5, "hello", &count);
    EXPECT_TRUE(m_FileSystem.IsLocked(writer));

    FileEntry reader("test:/data/file.bin");
    EXPECT_FALSE(m_FileSystem.Open(reader, kFileReadMode, 0));
    FileEntry secondWriter("test:/data/file.bin");
    EXPECT_FALSE(m_FileSystem.Open(secondWriter, kFileAppendMode, 0));
    EXPECT_TRUE(m_FileSystem.Close(writer));
    EXPECT_EQ(m_FileSystem.GetNodeState("test:/data/file.bin"), MemoryFileSystem::kNodeIdle);

    ASSERT_TRUE(m_FileSystem.Open(reader, kFileReadMode, 0));
    FileEntry secondReader("test:/DATA/file.bin");
    ASSERT_TRUE(m_FileSystem.Open(secondReader, kFileReadMode, 0));
    // A writer may join readers; the record is then open for writing until the last one closes.
    ASSERT_TRUE(m_FileSystem.Open(secondWriter, kFileAppendMode, 0));
    EXPECT_EQ(m_FileSystem.GetPosition(secondWriter), 5u);
    FileEntry lateReader("test:/data/file.bin");
    EXPECT_FALSE(m_FileSystem.Open(lateReader, kFileReadMode, 0));
    m_FileSystem.Close(secondWriter);
    m_FileSystem.Close(reader);
    EXPECT_EQ(m_FileSystem.GetNodeState("test:/data/file.bin"), MemoryFileSystem::kNodeOpenForWriting);
    m_FileSystem.Close(secondReader);
    EXPECT_EQ(m_FileSystem.GetNodeState("test:/data/file.bin"), MemoryFileSystem::kNodeIdle);
    EXPECT_FALSE(m_FileSystem.Close(secondReader)) << "no open file left on the entry";
    EXPECT_EQ(Get("test:/data/file.bin"), "hello");

    FileEntry wrongMode("test:/data/file.bin");
    EXPECT_FALSE(m_FileSystem.Open(wrongMode, FileMode(9), 0));
}

TEST_F(MemoryFileSystemTest, WriteModeEmptiesAndAppendModeEnds)
{
    Put("test:/f", "0123456789");
    FileEntry append("test:/f");
    ASSERT_TRUE(m_FileSystem.Open(append, kFileAppendMode, 0));
    uint64_t count = 0;
    m_FileSystem.Write(append, 2, "ab", &count);
    m_FileSystem.Close(append);
    EXPECT_EQ(Get("test:/f"), "0123456789ab");
    Put("test:/f", "x");
    EXPECT_EQ(Get("test:/f"), "x");
}

TEST_F(MemoryFileSystemTest, DirectoriesEnumerateAndDeleteOnlyTheirChildren)
{
    ASSERT_TRUE(Create("test:/d", true));
    Put("test:/d/inside", "1");
    Put("test:/d-other", "2");
    ASSERT_TRUE(Create("test:/d/sub", true));
    Put("test:/d/sub/deep", "3");

    EXPECT_EQ(List("test:/d", false), (std::vector<std::string>{"test:/d/inside", "test:/d/sub"}));
    EXPECT_EQ(List("test:/d/", true),
              (std::vector<std::string>{"test:/d/inside", "test:/d/sub", "test:/d/sub/deep"}));
    EXPECT_EQ(List("d", false), (std::vector<std::string>{"d/inside", "d/sub"})) << "without the prefix, bare keys";
    EXPECT_EQ(List("test:/d", false, kSkipVisibleDirectories), (std::vector<std::string>{"test:/d/inside"}));
    EXPECT_EQ(List("test:/", false), (std::vector<std::string>{"test:/d", "test:/d-other"}));
    FileEntry missing("test:/missing");
    FileSystemEntryInfoArray elements(kMemDynamicArray);
    EXPECT_FALSE(m_FileSystem.Enumerate(missing, elements, false, nullptr, 0));

    FileEntry directory("test:/d");
    EXPECT_TRUE(m_FileSystem.IsDirectory(directory));
    EXPECT_FALSE(m_FileSystem.Delete(directory, false));
    EXPECT_EQ(List("test:/d", true).size(), 3u);
    EXPECT_TRUE(m_FileSystem.Delete(directory, true));
    EXPECT_FALSE(m_FileSystem.Exists(directory));
    EXPECT_EQ(Get("test:/d-other"), "2");
    FileEntry root("test:/");
    EXPECT_FALSE(m_FileSystem.Delete(root, true));

    EXPECT_FALSE(Create("test:/d-other", true));
    EXPECT_FALSE(Create("test:/d-other", false));
    EXPECT_TRUE(Create("test:/new", false));
    EXPECT_EQ(Get("test:/new"), "");

    std::string parent;
    EXPECT_TRUE(m_FileSystem.GetParentPath("test:/d-other", parent));
    EXPECT_FALSE(m_FileSystem.GetParentPath("test:/gone/x", parent));
}

TEST_F(MemoryFileSystemTest, MoveRules)
{
    Put("test:/a", "A");
    Put("test:/b", "B");
    ASSERT_TRUE(Create("test:/dir", true));
    FileEntry a("test:/a"), b("test:/b"), dir("test:/dir"), fresh("test:/fresh");

    EXPECT_FALSE(m_FileSystem.Move(a, dir)) << "onto a directory";
    EXPECT_FALSE(m_FileSystem.Move(dir, fresh)) << "directories do not move";
    EXPECT_FALSE(m_FileSystem.Move(a, a));

    // An open reader keeps the moved data.
    FileEntry reader("test:/a");
    ASSERT_TRUE(m_FileSystem.Open(reader, kFileReadMode, 0));
    EXPECT_TRUE(m_FileSystem.Move(a, b));
    EXPECT_FALSE(m_FileSystem.Exists(a));
    EXPECT_EQ(Get("test:/b"), "A");
    char c = 0;
    uint64_t count = 0;
    EXPECT_TRUE(m_FileSystem.ReadAt(reader, 0, 1, &c, &count));
    EXPECT_EQ(c, 'A');
    m_FileSystem.Close(reader);

    EXPECT_TRUE(m_FileSystem.Move(b, fresh));
    EXPECT_EQ(Get("test:/fresh"), "A");
    EXPECT_FALSE(m_FileSystem.Copy(fresh, a)) << "copying inside one memory file system fails";
}

TEST_F(MemoryFileSystemTest, NamesThatClimbOutAreNeverCreated)
{
    EXPECT_FALSE(Create("test:/d/../x", false));
    EXPECT_FALSE(Create("test:/..", true));
    FileEntry entry("test:/a/../../etc");
    EXPECT_FALSE(m_FileSystem.Open(entry, kFileWriteMode, 0));
    Put("test:/ok", "1");
    FileEntry source("test:/ok"), destination("test:/x/../../y");
    EXPECT_FALSE(m_FileSystem.Move(source, destination));
    EXPECT_TRUE(Create("test:/..name", false)) << "only whole '..' components are refused";
}

TEST(MemoryFileSystemConcurrency, OneWriterAtATime)
{
    MemoryFileSystem fileSystem("conc:/");
    std::atomic<int> writers{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> writes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
            {
                FileEntry entry("conc:/Shared");
                bool write = (i + t) % 3 == 0;
                if (!fileSystem.Open(entry, write ? kFileReadWriteMode : kFileReadMode, 0))
                    continue;
                if (write)
                {
                    if (writers.fetch_add(1) != 0)
                        ++overlaps;
                    uint64_t count = 0;
                    fileSystem.WriteAt(entry, 0, 4, &i, &count);
                    ++writes;
                    writers.fetch_sub(1);
                }
                else
                {
                    int value = 0;
                    uint64_t count = 0;
                    fileSystem.ReadAt(entry, 0, 4, &value, &count);
                }
                fileSystem.Close(entry);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(fileSystem.GetNodeState("conc:/shared"), MemoryFileSystem::kNodeIdle);
}
