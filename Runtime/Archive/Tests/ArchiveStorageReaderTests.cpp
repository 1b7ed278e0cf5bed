#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include "Runtime/Archive/ArchiveHeaderReader.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/Tests/ArchiveTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// An archive written to a file (after `prefix` junk bytes) and opened at that offset.
class OpenedArchive
{
public:
    explicit OpenedArchive(const Bytes& archive, size_t prefix = 0)
    {
        Bytes file = MakeRandomData(prefix, 77);
        file.insert(file.end(), archive.begin(), archive.end());
        m_Path = m_Dir / "archive.bin";
        WriteFileBytes(m_Path, file);
        m_Reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
        m_Result = m_Reader->Open(m_Path.c_str(), prefix);
    }
    ~OpenedArchive()
    {
        if (m_Result == 0)
            m_Reader->CloseFile();
        m_Reader->Release();
    }
    int Result() const { return m_Result; }
    ArchiveStorageReader* operator->() { return m_Reader; }
    ArchiveStorageReader* Get() { return m_Reader; }
    const std::string& Path() const { return m_Path; }

    Bytes Read(uint64_t offset, uint64_t size, bool* ok = nullptr)
    {
        Bytes out(size);
        uint64_t read = 0;
        const bool result = m_Reader->Read(offset, size, out.data(), &read);
        if (ok != nullptr)
            *ok = result;
        out.resize(read);
        return out;
    }

private:
    TempDirectory m_Dir;
    std::string m_Path;
    ArchiveStorageReader* m_Reader = nullptr;
    int m_Result = -2;
};

// Offsets inside SimpleArchive's TovraFS header.
constexpr size_t kVersionAt = 8, kSizeAt = 26, kCompressedInfoAt = 34, kUncompressedInfoAt = 38, kFlagsAt = 42,
                 kSectionAt = 46;

Bytes Slice(const Bytes& bytes, size_t offset, size_t size)
{
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
}

void ExpectRandomReadsMatch(OpenedArchive& archive, const Bytes& expected, int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i)
    {
        const size_t offset = rng() % expected.size();
        const size_t size = std::min<size_t>(rng() % 300000 + 1, expected.size() - offset);
        bool ok = false;
        ASSERT_EQ(archive.Read(offset, size, &ok), Slice(expected, offset, size)) << offset << "+" << size;
        ASSERT_TRUE(ok);
    }
}

std::vector<FixtureBlock> MixedBlocks()
{
    return {
        {0, false, MakeTestData(70000, 1)},  {1, false, MakeTestData(90000, 2)}, {2, false, MakeTestData(131072, 3)},
        {3, false, MakeTestData(5000, 4)},   {1, true, MakeTestData(280000, 5)}, {1, true, MakeTestData(200001, 6)},
        {0, true, MakeTestData(20000, 7)},
    };
}

struct PlacementCase
{
    const char* name;
    int sectionCode;
    bool atEnd;
    size_t prefix;
};

class TovraFSReads : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(TovraFSReads, EveryCodeReadsBackAtAnyOffset)
{
    const PlacementCase& c = GetParam();
    const std::vector<FixtureBlock> blocks = MixedBlocks();
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraFS(blocks, {{0, 1000, 4, "CAB-a"}, {1000, expected.size() - 1000, 0, "CAB-a.resS"}},
                                       c.sectionCode, c.atEnd),
                          c.prefix);
    ASSERT_EQ(archive.Result(), 0);
    EXPECT_TRUE(archive->IsDirectoryComplete());
    EXPECT_TRUE(archive->HasStreamedCompressedBlocks());
    ASSERT_EQ(archive->GetNodes().size(), 2u);
    EXPECT_EQ(archive->GetNodes()[0].path, "CAB-a");
    EXPECT_EQ(archive.Read(0, expected.size()), expected);
    ExpectRandomReadsMatch(archive, expected, 40, 3);
}

INSTANTIATE_TEST_SUITE_P(Placements, TovraFSReads,
                         ::testing::Values(PlacementCase{"StoredSection", 0, false, 0},
                                           PlacementCase{"Lz4Section", 2, false, 0},
                                           PlacementCase{"LzmaSectionAtEnd", 1, true, 0},
                                           PlacementCase{"AtBaseOffset", 2, false, 12345},
                                           PlacementCase{"AtEndAndBaseOffset", 0, true, 999}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(ArchiveReads, EdgesOfTheStream)
{
    const std::vector<FixtureBlock> blocks = {{2, false, MakeTestData(1000, 1)}, {0, false, MakeTestData(1000, 2)}};
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraFS(blocks, {}));
    ASSERT_EQ(archive.Result(), 0);
    bool ok = true;
    EXPECT_TRUE(archive.Read(2000, 1, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(archive.Read(500, 0, &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(archive.Read(1990, 100, &ok), Slice(expected, 1990, 10));
    EXPECT_TRUE(ok);
    // A read spanning both blocks returns both.
    EXPECT_EQ(archive.Read(900, 200), Slice(expected, 900, 200));
}

TEST(ArchiveReads, StreamedLzmaAcrossBlocksAndBackwards)
{
    const std::vector<FixtureBlock> blocks = {{1, true, MakeTestData(500000, 8)}, {1, true, MakeTestData(450000, 9)}};
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraFS(blocks, {}));
    ASSERT_EQ(archive.Result(), 0);
    // Forward in pieces across the block boundary and the 128 KiB windows.
    for (size_t at = 0; at < expected.size(); at += 77777)
    {
        const size_t n = std::min<size_t>(77777, expected.size() - at);
        ASSERT_EQ(archive.Read(at, n), Slice(expected, at, n)) << at;
    }
    // Backwards: every read lies before the windows held, so the block decodes again.
    for (int64_t at = int64_t(expected.size()) - 1000; at > 1000; at -= 150001)
        ASSERT_EQ(archive.Read(uint64_t(at), 1000), Slice(expected, size_t(at), 1000)) << at;
    // One reader at a time needs no more than one slot per block it crossed at once.
    EXPECT_LE(archive->GetCachedBlockCount(), 2u);
}

TEST(ArchiveReads, CacheReusesIdleSlots)
{
    std::vector<FixtureBlock> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back({i % 2 == 0 ? 2 : 1, false, MakeTestData(20000, 20 + i)});
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraFS(blocks, {}));
    ASSERT_EQ(archive.Result(), 0);
    for (int pass = 0; pass < 3; ++pass)
        for (size_t block = 0; block < blocks.size(); ++block)
            ASSERT_EQ(archive.Read(block * 20000 + 100, 500), Slice(expected, block * 20000 + 100, 500));
    // Sequential readers never hold two slots at once, so one slot serves every block.
    EXPECT_EQ(archive->GetCachedBlockCount(), 1u);
    // Closing the last user of the file empties the cache.
    archive->CloseFile();
    EXPECT_EQ(archive->GetCachedBlockCount(), 0u);
    archive->OpenFile();
    EXPECT_EQ(archive.Read(100, 10), Slice(expected, 100, 10));
}

TEST(ArchiveReads, CompressedBlockOfEqualSizesIsReadAsStored)
{
    const Bytes data = MakeRandomData(3000, 4);
    ByteWriter section;
    section.Zeros(16).U32(1).U32(3000).U32(3000).U16(2).U32(0);
    ByteWriter archive;
    archive.Str("TovraFS").U32(6).Str("5.x.x").Str("5.3.5f1");
    const uint64_t headerSize = archive.bytes.size() + 20;
    archive.U64(headerSize + section.bytes.size() + data.size())
        .U32(uint32_t(section.bytes.size()))
        .U32(uint32_t(section.bytes.size()))
        .U32(0x40)
        .Raw(section.bytes)
        .Raw(data);
    OpenedArchive opened(archive.bytes);
    ASSERT_EQ(opened.Result(), 0);
    EXPECT_EQ(opened.Read(0, 3000), data);
}

TEST(ArchiveReads, UnreadableBlockFailsAndLeavesTheReaderUsable)
{
    std::vector<FixtureBlock> blocks = {{0, false, MakeTestData(1000, 1)}, {2, false, MakeTestData(4000, 2)}};
    Bytes bytes = BuildTovraFS(blocks, {});
    OpenedArchive good(bytes);
    ASSERT_EQ(good.Result(), 0);
    // The same archive with the second block's code changed to 7, which nothing decodes: its
    // flags follow the hash, the count, the first block and its own two sizes.
    const size_t secondFlags = kSectionAt + 16 + 4 + 10 + 8;
    ASSERT_EQ(bytes[secondFlags + 1], 2);
    bytes[secondFlags + 1] = 7;
    OpenedArchive damaged(bytes);
    ASSERT_EQ(damaged.Result(), 0);
    bool ok = true;
    damaged.Read(1500, 10, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(damaged.Read(0, 1000, &ok), blocks[0].data);
    EXPECT_TRUE(ok);
}

// Truncated data: a read returns what lies before the damage; a block cut short gives nothing.
TEST(ArchiveReads, TruncatedBlocksStopTheRead)
{
    const std::vector<FixtureBlock> blocks = {{0, false, MakeTestData(10000, 1)}, {2, false, MakeTestData(10000, 2)}};
    const Bytes expected = JoinBlocks(blocks);
    Bytes bytes = BuildTovraFS(blocks, {});
    bytes.resize(bytes.size() - 50);
    OpenedArchive lz4(bytes);
    ASSERT_EQ(lz4.Result(), 0);
    bool ok = false;
    EXPECT_EQ(lz4.Read(9000, 5000, &ok), Slice(expected, 9000, 1000));
    EXPECT_TRUE(ok);

    const std::vector<FixtureBlock> stored = {{0, false, MakeTestData(10000, 1)}};
    Bytes storedBytes = BuildTovraFS(stored, {});
    storedBytes.resize(storedBytes.size() - 4000);
    OpenedArchive cut(storedBytes);
    ASSERT_EQ(cut.Result(), 0);
    EXPECT_EQ(cut.Read(5000, 5000, &ok), Slice(stored[0].data, 5000, 1000));

    const std::vector<FixtureBlock> streamed = {{1, true, MakeTestData(600000, 3)}};
    Bytes streamedBytes = BuildTovraFS(streamed, {});
    streamedBytes.resize(streamedBytes.size() - streamedBytes.size() / 3);
    OpenedArchive partial(streamedBytes);
    ASSERT_EQ(partial.Result(), 0);
    const Bytes got = partial.Read(0, 600000, &ok);
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), 600000u);
    EXPECT_EQ(got, Slice(streamed[0].data, 0, got.size()));
}

// Whole compressed blocks in a row are read from the file together: a run that reaches past the
// stored bytes, one with a block nothing decodes, and a file that arrives while it is read.
TEST(ArchiveReads, WholeBlocksReadTogetherKeepTheBlockByBlockResults)
{
    std::vector<FixtureBlock> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back({2, false, MakeTestData(10000, 10 + i)});
    const Bytes expected = JoinBlocks(blocks);
    const Bytes whole = BuildTovraFS(blocks, {});
    bool ok = false;

    // Cut inside the last block: the three before it come back whole.
    Bytes cut = whole;
    cut.resize(cut.size() - 50);
    OpenedArchive truncated(cut);
    ASSERT_EQ(truncated.Result(), 0);
    EXPECT_EQ(truncated.Read(0, expected.size(), &ok), Slice(expected, 0, 30000));
    EXPECT_TRUE(ok);

    // The third block's code changed to 7: reads through it fail, reads before it do not.
    Bytes damaged = whole;
    const size_t thirdFlags = kSectionAt + 16 + 4 + 10 + 10 + 8;
    ASSERT_EQ(damaged[thirdFlags + 1], 2);
    damaged[thirdFlags + 1] = 7;
    OpenedArchive undecodable(damaged);
    ASSERT_EQ(undecodable.Result(), 0);
    undecodable.Read(0, expected.size(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(undecodable.Read(0, 20000, &ok), Slice(expected, 0, 20000));
    EXPECT_TRUE(ok);

    // Half of the file first, then the rest: the same reader then reads everything.
    OpenedArchive arriving(Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)));
    ASSERT_EQ(arriving.Result(), 0);
    const Bytes early = arriving.Read(0, expected.size(), &ok);
    EXPECT_LT(early.size(), expected.size());
    EXPECT_EQ(early, Slice(expected, 0, early.size()));
    WriteFileBytes(arriving.Path(), whole);
    EXPECT_EQ(arriving.Read(0, expected.size(), &ok), expected);
    EXPECT_TRUE(ok);
}

TEST(ArchiveReads, TovraRawOpensWithItsDirectory)
{
    for (uint32_t version : {1u, 2u, 3u, 4u})
    {
        const Bytes a = MakeTestData(5000, 1), b = MakeTestData(3000, 2), c = MakeTestData(100, 3);
        Bytes stream;
        const Bytes bytes = BuildLegacyArchive(
            false, version, {{"CAB-x", a}, {"level0.assets", b}, {"data.sharedAssets", c}, {"tex.resS", a}, {"ui.Assets", c}},
            &stream);
        OpenedArchive archive(bytes, 100);
        ASSERT_EQ(archive.Result(), 0) << version;
        EXPECT_TRUE(archive->IsDirectoryComplete());
        const ArchiveNodeArray& nodes = archive->GetNodes();
        ASSERT_EQ(nodes.size(), 5u);
        EXPECT_EQ(nodes[0].flags, 4u);
        EXPECT_EQ(nodes[1].flags, 4u);
        EXPECT_EQ(nodes[2].flags, 4u);
        EXPECT_EQ(nodes[3].flags, 0u);
        EXPECT_EQ(nodes[4].flags, 0u);
        EXPECT_EQ(archive.Read(nodes[1].offset, nodes[1].size), b);
        EXPECT_EQ(archive->GetHeader().size, version >= 2 ? bytes.size() : 0u);
    }
}

TEST(ArchiveReads, OldTovraWebDiscoversItsDirectoryFromTheFirstReads)
{
    const Bytes a = MakeTestData(200000, 1), b = MakeTestData(150000, 2);
    Bytes stream;
    const Bytes bytes = BuildLegacyArchive(true, 3, {{"CAB-web", a}, {"CAB-web.resS", b}}, &stream);
    OpenedArchive archive(bytes);
    ASSERT_EQ(archive.Result(), 0);
    EXPECT_FALSE(archive->IsDirectoryComplete());
    EXPECT_TRUE(archive->HasStreamedCompressedBlocks());
    // The directory is split across two reads; the second completes it.
    EXPECT_EQ(archive.Read(0, 10), Slice(stream, 0, 10));
    EXPECT_FALSE(archive->IsDirectoryComplete());
    // Bytes below what was gathered are ignored.
    EXPECT_EQ(archive.Read(2, 5), Slice(stream, 2, 5));
    EXPECT_FALSE(archive->IsDirectoryComplete());
    EXPECT_EQ(archive.Read(10, 40), Slice(stream, 10, 40));
    ASSERT_TRUE(archive->IsDirectoryComplete());
    ASSERT_EQ(archive->GetNodes().size(), 2u);
    EXPECT_EQ(archive->GetNodes()[1].path, "CAB-web.resS");
    EXPECT_EQ(archive.Read(archive->GetNodes()[1].offset, b.size()), b);
    ExpectRandomReadsMatch(archive, stream, 20, 8);
}

TEST(ArchiveReads, OldTovraWebDirectoryInOneRead)
{
    Bytes stream;
    const Bytes bytes = BuildLegacyArchive(true, 4, {{"CAB-one", MakeTestData(1000, 1)}}, &stream);
    OpenedArchive archive(bytes);
    ASSERT_EQ(archive.Result(), 0);
    EXPECT_EQ(archive.Read(0, stream.size()), stream);
    EXPECT_TRUE(archive->IsDirectoryComplete());
    EXPECT_EQ(archive->GetNodes()[0].flags, 4u);
}

TEST(ArchiveReads, TovraArchiveFormReadsItsDescriptor)
{
    const std::vector<FixtureBlock> blocks = {
        {0, false, MakeTestData(30000, 1)}, {1, false, MakeTestData(60000, 2)}, {1, true, MakeTestData(300000, 3)},
        {2, false, MakeTestData(40000, 4)}};
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraArchive(blocks, {{0, 30000, 4, "a/b"}, {30000, 400000, 0, "a/c"}}));
    ASSERT_EQ(archive.Result(), 0);
    EXPECT_EQ(archive->GetHeader().flags, 0x40u);
    EXPECT_TRUE(archive->IsDirectoryComplete());
    ASSERT_EQ(archive->GetBlocks().size(), 4u);
    EXPECT_TRUE(archive->GetBlocks()[2].IsStreamed());
    EXPECT_EQ(archive->GetBlocks()[3].CompressionType(), 2);
    EXPECT_EQ(archive->GetNodes()[1].path, "a/c");
    EXPECT_EQ(archive.Read(0, expected.size()), expected);
    ExpectRandomReadsMatch(archive, expected, 30, 4);
}

// Damaged and hostile headers: the result, and the message when one is due.
struct DamageCase
{
    const char* name;
    std::function<Bytes()> build;
    int result;
    const char* message;
};

Bytes SimpleArchive(int sectionCode = 0)
{
    return BuildTovraFS({{2, false, MakeTestData(5000, 1)}}, {{0, 5000, 4, "CAB-a"}}, sectionCode);
}


Bytes WithU32(Bytes bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    return bytes;
}

Bytes WithNode(uint64_t offset, uint64_t size, const std::string& path)
{
    return BuildTovraFS({{0, false, MakeTestData(100, 1)}}, {{offset, size, 0, path}});
}

const DamageCase kDamageCases[] = {
    {"UnknownSignature", [] { return ByteWriter().Str("TovraZip").U32(6).bytes; }, -1,
     "Unable to read header from archive file: "},
    {"VersionSeven", [] { return WithU32(SimpleArchive(), kVersionAt, 7); }, -1,
     "Unable to read header from archive file: "},
    {"CompressedInfoAboveUncompressed",
     [] {
         Bytes b = SimpleArchive();
         return WithU32(b, kCompressedInfoAt, 1000);
     },
     -1, "Unable to read header from archive file: "},
    {"SectionCodeWithoutDecompressor", [] { return WithU32(SimpleArchive(), kFlagsAt, 0x45); }, -1,
     "Unable to read header from archive file: "},
    {"TovraArchiveVersionFour",
     [] {
         Bytes b = BuildTovraArchive({{0, false, MakeTestData(10, 1)}}, {});
         const size_t descriptor = 13 + 8 + 10;
         return WithU32(b, descriptor, 4);
     },
     -1, "Unable to read header from archive file: "},
    {"SectionDecodesToAnotherSize",
     [] {
         Bytes b = SimpleArchive(2);
         return WithU32(b, kUncompressedInfoAt, uint32_t(b[kUncompressedInfoAt + 3]) + 1);
     },
     1, nullptr},
    {"EmptyFile", [] { return Bytes(); }, 1, nullptr},
    {"HeaderCutShort", [] { return Slice(SimpleArchive(), 0, 20); }, 1, nullptr},
    {"BlockTableCutShort", [] { return Slice(SimpleArchive(), 0, kSectionAt + 25); }, 1, nullptr},
    {"HugeBlockCount", [] { return WithU32(SimpleArchive(), kSectionAt + 16, 0xFFFFFFF0u); }, 1, nullptr},
    {"HugeNodeCount", [] { return WithU32(SimpleArchive(), kSectionAt + 16 + 4 + 10, 0x7FFFFFFFu); }, 1, nullptr},
    {"InfoAtEndWithoutSize",
     [] {
         Bytes b = WithU32(SimpleArchive(), kFlagsAt, 0xC0);
         return WithU32(WithU32(b, kSizeAt, 0), kSizeAt + 4, 0);
     },
     1, nullptr},
    {"LevelsToDownloadAboveLevelCount",
     [] {
         Bytes b = BuildLegacyArchive(false, 2, {{"a", MakeTestData(10, 1)}}, nullptr);
         const size_t levels = 9 + 4 + 6 + 8 + 8; // signature, version, strings, min streamed, header size
         return WithU32(b, levels, 3);
     },
     1, nullptr},
    {"ImpossibleBlockSize", [] { return WithU32(SimpleArchive(), kSectionAt + 20, 0x7FFFFFFF); }, 1,
     "Archive block claims an impossible size in archive file: "},
    {"NodeEscapesUpwards", [] { return WithNode(0, 10, "../outside"); }, 1,
     "Archive node path '../outside' is not allowed in archive file: "},
    {"NodeWithAbsolutePath", [] { return WithNode(0, 10, "/etc/passwd"); }, 1, "is not allowed in archive file"},
    {"NodeInsideFolderEscapes", [] { return WithNode(0, 10, "a/../../b"); }, 1, "is not allowed in archive file"},
    {"NodeBeyondTheData", [] { return WithNode(50, 51, "CAB-late"); }, 1,
     "Archive node 'CAB-late' lies outside the data of archive file: "},
    {"NodeOffsetWraps", [] { return WithNode(~uint64_t(0) - 5, 10, "CAB-wrap"); }, 1, "lies outside the data"},
};

class ArchiveOpenFailures : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(ArchiveOpenFailures, GiveTheirResultAndMessage)
{
    const DamageCase& c = GetParam();
    LogCapture log;
    OpenedArchive archive(c.build());
    EXPECT_EQ(archive.Result(), c.result);
    if (c.message != nullptr)
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    else
        EXPECT_FALSE(log.Contains("Unable to read header")) << log.Text();
    uint64_t read = 0;
    uint8_t byte;
    EXPECT_FALSE(archive->Read(0, 1, &byte, &read));
}

INSTANTIATE_TEST_SUITE_P(DamagedArchives, ArchiveOpenFailures, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(ArchiveOpen, MissingFileIsNoArchive)
{
    LogCapture log;
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    EXPECT_EQ(reader->Open("/nonexistent/folder/archive.tovra", 0), -1);
    EXPECT_TRUE(log.Contains("Unable to open archive file: /nonexistent/folder/archive.tovra"));
    reader->Release();
}

TEST(ArchiveOpen, SignatureTest)
{
    TempDirectory dir;
    for (const char* signature : {"TovraFS", "TovraWeb", "TovraRaw", "TovraArchive"})
    {
        WriteFileBytes(dir / "s", ByteWriter().Str(signature).U32(1).bytes);
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath((dir / "s").c_str(), kFileReadMode));
        EXPECT_TRUE(IsArchiveStreamSignature(file)) << signature;
    }
    WriteFileBytes(dir / "s", Bytes{'T', 'o', 'v', 'r', 'a', 'F'});
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath((dir / "s").c_str(), kFileReadMode));
    EXPECT_FALSE(IsArchiveStreamSignature(file));
}

TEST(ArchiveReadsConcurrency, EightThreadsReadRandomRanges)
{
    const std::vector<FixtureBlock> blocks = MixedBlocks();
    const Bytes expected = JoinBlocks(blocks);
    OpenedArchive archive(BuildTovraFS(blocks, {}));
    ASSERT_EQ(archive.Result(), 0);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            for (int i = 0; i < 40; ++i)
            {
                const size_t offset = rng() % expected.size();
                const size_t size = std::min<size_t>(rng() % 100000 + 1, expected.size() - offset);
                Bytes out(size);
                uint64_t read = 0;
                if (!archive->Read(offset, size, out.data(), &read) || read != size ||
                    !std::equal(out.begin(), out.end(), expected.begin() + offset))
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Slots are made only when none is idle: never more than the readers at once (each holds one).
    EXPECT_LE(archive->GetCachedBlockCount(), 8u);
}
// Readers of one block while it is being decoded wait for it and share the slot.
TEST(ArchiveReadsConcurrency, OneBlockIsDecodedOnceAndShared)
{
    const std::vector<FixtureBlock> blocks = {{1, false, MakeTestData(131072, 31)}};
    OpenedArchive archive(BuildTovraFS(blocks, {}));
    ASSERT_EQ(archive.Result(), 0);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
            {
                const size_t offset = size_t(t) * 1000 + size_t(i) * 37;
                Bytes out(500);
                uint64_t read = 0;
                if (!archive->Read(offset, 500, out.data(), &read) || read != 500 ||
                    !std::equal(out.begin(), out.end(), blocks[0].data.begin() + offset))
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(archive->GetCachedBlockCount(), 1u);
}
} // namespace
