#include <gtest/gtest.h>

#include <random>

#include "Runtime/Archive/ArchiveStorageConverter.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/Tests/ArchiveTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Opens the output as soon as the header is known, as the bundle cache does.
struct OutputListener : IArchiveStorageConverterListener
{
    std::string path;
    int code = 2;
    bool answerHeader = true;
    bool directoryHeard = false;
    uint64_t convertedWhenDirectoryHeard = 0;
    ArchiveStorageConverter* self = nullptr;

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return answerHeader && converter.OpenOutput(path.c_str(), code, 131072);
    }
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        directoryHeard = true;
        convertedWhenDirectoryHeard = uint64_t(converter.GetProgress() * 1000000.0f);
        return true;
    }
};

// Feeds the bytes in random chunk sizes; not threaded, the last feed must report completion.
bool FeedInChunks(ArchiveStorageConverter& converter, const Bytes& bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> chunk(1, 40000);
    int result = 1;
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t n = std::min(bytes.size() - at, chunk(random));
        result = converter.Feed(bytes.data() + at, n);
        if (result == -1)
            return false;
        at += n;
    }
    return result == 0;
}

struct ReaderHandle
{
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    ~ReaderHandle()
    {
        reader->CloseFile();
        reader->Release();
    }
    ArchiveStorageReader* operator->() { return reader; }
};

Bytes ReadAllData(const std::string& path, ArchiveNodeArray* nodes)
{
    ReaderHandle reader;
    EXPECT_EQ(0, reader->Open(path.c_str(), 0));
    uint64_t total = 0;
    for (const StorageBlock& block : reader->GetBlocks())
        total += block.uncompressedSize;
    Bytes data(total);
    uint64_t read = 0;
    if (total > 0)
    {
        EXPECT_TRUE(reader->Read(0, total, data.data(), &read));
    }
    EXPECT_EQ(total, read);
    if (nodes != nullptr)
        *nodes = reader->GetNodes();
    return data;
}

std::vector<FixtureBlock> Lz4Blocks(const Bytes& data, size_t blockSize)
{
    std::vector<FixtureBlock> blocks;
    for (size_t at = 0; at < data.size(); at += blockSize)
        blocks.push_back({2, false, Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + blockSize))});
    return blocks;
}

struct ConvertCase
{
    const char* name;
    bool threaded;
    uint32_t seed;
};

class ArchiveConverterConcurrency : public ::testing::TestWithParam<ConvertCase>
{
};

TEST_P(ArchiveConverterConcurrency, CopiesAnLz4ArchiveByteForByte)
{
    TempDirectory dir;
    Bytes data = MakeTestData(600000, 3);
    Bytes source = BuildTovraFS(Lz4Blocks(data, 131072), {{0, 200000, 4, "CAB-a"}, {200000, 400000, 0, "CAB-a.resS"}});
    OutputListener listener;
    listener.path = dir / "copy.tovra";
    ArchiveStorageConverter converter(&listener, GetParam().threaded);
    ASSERT_TRUE(FeedInChunks(converter, source, GetParam().seed));
    uint32_t crc = 1;
    ASSERT_TRUE(converter.Finish(&crc));
    EXPECT_EQ(0u, crc);
    EXPECT_EQ(source, ReadFileBytes(listener.path));
    EXPECT_TRUE(listener.directoryHeard);
}

TEST_P(ArchiveConverterConcurrency, RecompressesALegacyWebArchiveWithTheSameContent)
{
    TempDirectory dir;
    std::vector<std::pair<std::string, Bytes>> files = {{"CAB-b", MakeTestData(900000, 4)},
                                                        {"CAB-b.resS", MakeRandomData(400000, 5)}};
    Bytes stream;
    Bytes source = BuildLegacyArchive(true, 3, files, &stream);
    OutputListener listener;
    listener.path = dir / "recompressed.tovra";
    ArchiveStorageConverter converter(&listener, GetParam().threaded);
    ASSERT_TRUE(FeedInChunks(converter, source, GetParam().seed));
    uint32_t crc = 0;
    ASSERT_TRUE(converter.Finish(&crc));
    EXPECT_TRUE(listener.directoryHeard);
    EXPECT_GT(listener.convertedWhenDirectoryHeard, 0u);

    ArchiveNodeArray nodes(kMemFile);
    Bytes converted = ReadAllData(listener.path, &nodes);
    EXPECT_EQ(stream, converted);
    EXPECT_EQ(ZlibCrc32(stream), crc);
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ("CAB-b", nodes[0].path);
    EXPECT_EQ(900000u, nodes[0].size);
    EXPECT_EQ("CAB-b.resS", nodes[1].path);
}

INSTANTIATE_TEST_SUITE_P(Feeds, ArchiveConverterConcurrency,
                         ::testing::Values(ConvertCase{"Inline", false, 1}, ConvertCase{"InlineOther", false, 77},
                                           ConvertCase{"Threaded", true, 2}, ConvertCase{"ThreadedOther", true, 99}),
                         [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(ArchiveConverter, Lz4BlocksAskedForStoredAreRecompressed)
{
    TempDirectory dir;
    Bytes data = MakeTestData(300000, 6);
    Bytes source = BuildTovraFS(Lz4Blocks(data, 100000), {{0, 300000, 4, "CAB-c"}});
    OutputListener listener;
    listener.path = dir / "out.tovra";
    listener.code = 0;
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_TRUE(FeedInChunks(converter, source, 5));
    EXPECT_GT(converter.GetRequiredStorageSize(), data.size());
    EXPECT_EQ(source.size(), converter.GetTotalSize());
    EXPECT_FLOAT_EQ(1.0f, converter.GetProgress());
    ASSERT_TRUE(converter.Finish(nullptr));
    EXPECT_NE(source, ReadFileBytes(listener.path));
    EXPECT_EQ(data, ReadAllData(listener.path, nullptr));
}

TEST(ArchiveConverter, TwelveBytesOnlyAskForMore)
{
    Bytes source = BuildTovraFS(Lz4Blocks(MakeTestData(1000, 7), 131072), {});
    ArchiveStorageConverter converter(nullptr, false);
    EXPECT_EQ(1, converter.Feed(source.data(), 12));
    EXPECT_EQ(0u, converter.GetTotalSize());
    EXPECT_EQ(0u, converter.GetRequiredStorageSize());
    EXPECT_EQ(0.0f, converter.GetProgress());
    EXPECT_EQ(nullptr, converter.GetNodes());
}

TEST(ArchiveConverter, FailuresAreReported)
{
    TempDirectory dir;
    Bytes source = BuildTovraFS(Lz4Blocks(MakeTestData(200000, 8), 131072), {{0, 200000, 4, "CAB-d"}});

    {
        SCOPED_TRACE("listener refuses the header");
        OutputListener listener;
        listener.path = dir / "refused.tovra";
        listener.answerHeader = false;
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_EQ(-1, converter.Feed(source.data(), source.size()));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
    {
        SCOPED_TRACE("listener refuses the header, threaded");
        OutputListener listener;
        listener.path = dir / "refused2.tovra";
        listener.answerHeader = false;
        ArchiveStorageConverter converter(&listener, true);
        converter.Feed(source.data(), source.size());
        EXPECT_FALSE(converter.Finish(nullptr));
        EXPECT_EQ(-1, converter.Feed(source.data(), 1));
    }
    {
        SCOPED_TRACE("finish before the whole source arrived");
        OutputListener listener;
        listener.path = dir / "short.tovra";
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_EQ(1, converter.Feed(source.data(), source.size() - 100));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
    {
        SCOPED_TRACE("no output opened");
        ArchiveStorageConverter converter(nullptr, false);
        EXPECT_EQ(-1, converter.Feed(source.data(), source.size()));
        EXPECT_FALSE(converter.OpenOutput((dir / "late.tovra").c_str(), 2, 131072) &&
                     converter.OpenOutput((dir / "late2.tovra").c_str(), 2, 131072));
    }
    {
        SCOPED_TRACE("not an archive");
        Bytes junk = MakeRandomData(5000, 9);
        ArchiveStorageConverter converter(nullptr, false);
        EXPECT_EQ(-1, converter.Feed(junk.data(), junk.size()));
    }
    {
        SCOPED_TRACE("output cannot be opened");
        LogCapture log;
        OutputListener listener;
        listener.path = dir / "missing-folder/out.tovra";
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_EQ(-1, converter.Feed(source.data(), source.size()));
        EXPECT_TRUE(log.Contains("Unable to open archive file for writing"));
    }
}
} // namespace
