#include <gtest/gtest.h>

#include <random>

#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/Tests/ArchiveTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct StorageReaderHandle
{
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    ~StorageReaderHandle()
    {
        reader->CloseFile();
        reader->Release();
    }
    ArchiveStorageReader* operator->() { return reader; }
};

struct WriterCase
{
    const char* name;
    bool blocksInfoAfterHeader;
    bool web;
    bool streamed;
    int code;
    uint32_t blockSize;
};

class ArchiveWriterRoundTrip : public ::testing::TestWithParam<WriterCase>
{
};

// Every placement and code the writer takes, read back at random offsets and sizes.
TEST_P(ArchiveWriterRoundTrip, ReadsBackEveryByteAndTheCrc)
{
    const WriterCase& c = GetParam();
    TempDirectory dir;
    const std::string path = dir / "bundle.tovra";
    Bytes data = MakeTestData(700000, 11);
    // An incompressible stretch makes the compressor store some blocks as they are.
    Bytes noise = MakeRandomData(150000, 12);
    std::copy(noise.begin(), noise.end(), data.begin() + 262144);

    ArchiveStorageCreator writer;
    ASSERT_TRUE(writer.Create(path.c_str(), c.blocksInfoAfterHeader, c.web));
    ASSERT_TRUE(writer.BeginBlock(c.streamed, c.code, 5, c.blockSize));
    // Added in uneven pieces, so blocks fill across calls.
    for (size_t at = 0; at < data.size();)
    {
        const size_t n = std::min<size_t>(data.size() - at, 1 + (at * 7919) % 90000);
        ASSERT_TRUE(writer.AddData(data.data() + at, n));
        at += n;
    }
    ASSERT_TRUE(writer.AddNode("CAB-first", 4, 0, 300000));
    ASSERT_TRUE(writer.AddNode("CAB-first.resS", 0, 300000, 400000));
    uint32_t crc = 0;
    ASSERT_TRUE(writer.Finish(&crc));
    EXPECT_EQ(crc, ZlibCrc32(data));
    EXPECT_FALSE(PathExists(path + ".tmp"));

    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(std::string(file.begin(), file.begin() + (c.web ? 8 : 7)), c.web ? "TovraWeb" : "TovraFS");

    StorageReaderHandle reader;
    ASSERT_EQ(reader->Open(path.c_str(), 0), 0);
    EXPECT_EQ(reader->GetHeader().signature, "TovraFS");
    EXPECT_EQ(reader->GetHeader().size, file.size());
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    EXPECT_EQ(reader->GetNodes()[1].path, "CAB-first.resS");
    EXPECT_EQ(reader->GetNodes()[1].offset, 300000u);
    if (c.code == 2)
    {
        bool stored = false, compressed = false;
        for (const StorageBlock& block : reader->GetBlocks())
        {
            stored |= block.CompressionType() == 0;
            compressed |= block.CompressionType() == 2;
            if (block.CompressionType() == 0)
            {
                EXPECT_EQ(block.compressedSize, block.uncompressedSize);
            }
        }
        EXPECT_TRUE(stored && compressed);
    }

    Bytes all(data.size());
    uint64_t read = 0;
    ASSERT_TRUE(reader->Read(0, all.size(), all.data(), &read));
    ASSERT_EQ(read, data.size());
    EXPECT_EQ(ZlibCrc32(all), crc);

    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i)
    {
        const uint64_t offset = rng() % data.size();
        const uint64_t size = rng() % 200000;
        Bytes out(size);
        ASSERT_TRUE(reader->Read(offset, size, out.data(), &read));
        const uint64_t expected = std::min<uint64_t>(size, data.size() - offset);
        ASSERT_EQ(read, expected);
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + expected, data.begin() + offset)) << offset << " " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlacementsAndCodes, ArchiveWriterRoundTrip,
    ::testing::Values(WriterCase{"StoredInfoAtEnd", false, false, false, 0, 131072},
                      WriterCase{"StoredInfoAfterHeader", true, false, false, 0, 65536},
                      WriterCase{"Lz4InfoAtEnd", false, false, false, 2, 131072},
                      WriterCase{"Lz4InfoAfterHeader", true, false, false, 2, 131072},
                      WriterCase{"Lz4WebSignature", true, true, false, 2, 100000},
                      WriterCase{"StreamedStored", false, false, true, 0, 0},
                      WriterCase{"StreamedStoredWebSignature", false, true, true, 0, 0}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(ArchiveWriter, SplitsDataIntoBlocksOfTheBlockSize)
{
    TempDirectory dir;
    ArchiveStorageCreator writer;
    ASSERT_TRUE(writer.Create((dir / "a").c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 131072));
    Bytes data = MakeTestData(300000, 3);
    ASSERT_TRUE(writer.AddData(data.data(), data.size()));
    EXPECT_EQ(writer.GetBlocks().size(), 2u);
    ASSERT_TRUE(writer.Finish(nullptr));
    ASSERT_EQ(writer.GetBlocks().size(), 3u);
    EXPECT_EQ(writer.GetBlocks()[0].uncompressedSize, 131072u);
    EXPECT_EQ(writer.GetBlocks()[1].uncompressedSize, 131072u);
    EXPECT_EQ(writer.GetBlocks()[2].uncompressedSize, 37856u);
}

TEST(ArchiveWriter, IncompressibleBlockIsStoredWithEqualSizes)
{
    TempDirectory dir;
    ArchiveStorageCreator writer;
    ASSERT_TRUE(writer.Create((dir / "a").c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 4096));
    Bytes noise = MakeRandomData(4096, 9);
    ASSERT_TRUE(writer.AddData(noise.data(), noise.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
    ASSERT_EQ(writer.GetBlocks().size(), 1u);
    EXPECT_EQ(writer.GetBlocks()[0].CompressionType(), 0);
    EXPECT_EQ(writer.GetBlocks()[0].compressedSize, 4096u);
}

TEST(ArchiveWriter, BlocksInfoAtTheEndLeavesDataRightAfterTheHeader)
{
    TempDirectory dir;
    const std::string path = dir / "a";
    ArchiveStorageCreator writer;
    ASSERT_TRUE(writer.Create(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, 0, 5, 1000));
    const Bytes data = MakeTestData(2500, 1);
    ASSERT_TRUE(writer.AddData(data.data(), data.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
    const Bytes file = ReadFileBytes(path);
    const uint64_t headerSize = ArchiveHeaderSize(writer.GetHeader());
    EXPECT_EQ(writer.GetHeader().flags, 0xC0u);
    ASSERT_GE(file.size(), headerSize + data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + headerSize));
}

TEST(ArchiveWriter, RefusesDuplicateOverlappingAndEscapingNodes)
{
    TempDirectory dir;
    ArchiveStorageCreator writer;
    ASSERT_TRUE(writer.Create((dir / "a").c_str(), false, false));
    LogCapture log;
    EXPECT_TRUE(writer.AddNode("a", 0, 0, 100));
    EXPECT_TRUE(writer.AddNode("b", 0, 100, 50));
    EXPECT_TRUE(writer.AddNode("empty", 0, 100, 0));
    EXPECT_FALSE(writer.AddNode("c", 0, 99, 2));
    EXPECT_TRUE(log.Contains("Node 'c' overlaps with existing node 'a' in the archive"));
    EXPECT_FALSE(writer.AddNode("a", 0, 500, 1));
    EXPECT_TRUE(log.Contains("Node 'a' already exists in the archive"));
    // A refused overlap does not reserve the name.
    EXPECT_TRUE(writer.AddNode("c", 0, 150, 10));
    for (const char* bad : {"../up", "/absolute", "a/../../b", "back\\slash", "", "x//y"})
        EXPECT_FALSE(writer.AddNode(bad, 0, 1000, 1)) << bad;
}

TEST(ArchiveWriter, RefusesWhatItCannotWrite)
{
    TempDirectory dir;
    LogCapture log;
    ArchiveStorageCreator writer;
    EXPECT_FALSE(writer.Create((dir / "missing/folder/a").c_str(), false, false));
    EXPECT_TRUE(log.Contains("Unable to open archive file for writing: '"));

    ASSERT_TRUE(writer.Create((dir / "a").c_str(), true, false));
    uint8_t byte = 1;
    EXPECT_FALSE(writer.AddData(&byte, 1));
    EXPECT_TRUE(log.Contains("BeginBlock must be called before adding any data to the archive '"));
    // Only LZ4 compresses here, and nothing streams compressed.
    EXPECT_FALSE(writer.BeginBlock(false, 1, 5, 100));
    EXPECT_FALSE(writer.BeginBlock(false, 3, 5, 100));
    EXPECT_FALSE(writer.BeginBlock(true, 2, 5, 0));
    EXPECT_TRUE(writer.BeginBlock(false, 0, 5, 100));
    EXPECT_TRUE(writer.Finish(nullptr));
    EXPECT_FALSE(PathExists(dir / "a.tmp"));
}
} // namespace
