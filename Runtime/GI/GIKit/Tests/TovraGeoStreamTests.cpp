#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/GI/GIKit/TovraGeoStream.h"

namespace
{
// A file in memory that notes every transfer the stream asks of it.
class RecordingFile : public FileAccessorHandler
{
public:
    struct Transfer
    {
        uint64_t offset, size;
        bool operator==(const Transfer& o) const { return offset == o.offset && size == o.size; }
    };

    explicit RecordingFile(size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(uint8_t(i * 7 + i / 256));
    }

    bool Open(FileEntry&, FileMode, uint32_t) override { return true; }
    bool ReadAt(FileEntry&, uint64_t offset, uint64_t size, void* buffer, uint64_t* read) override
    {
        reads.push_back({offset, size});
        *read = 0;
        if (failReads) return false;
        if (offset >= bytes.size()) return true;
        *read = std::min<uint64_t>(size, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, size_t(*read));
        return true;
    }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t offset, uint64_t size, const void* data, uint64_t* written) override
    {
        writes.push_back({offset, size});
        if (bytes.size() < offset + size) bytes.resize(size_t(offset + size));
        std::memcpy(bytes.data() + offset, data, size_t(size));
        *written = size;
        return true;
    }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t GetPosition(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileEntry&) override { return bytes.size(); }

    std::vector<uint8_t> bytes;
    std::vector<Transfer> reads, writes;
    bool failReads = false;
};

struct OpenFile
{
    explicit OpenFile(RecordingFile& handler)
    {
        FileEntry entry;
        entry.m_AccessorHandler = &handler;
        accessor.Open(entry, kFileReadWriteMode);
    }
    FileAccessor accessor;
};
} // namespace

// Where each read goes: the page around the position, or straight to the file when the request
// crosses a page boundary.
TEST(TovraGeoStream, ReadsGoThroughPagesUnlessTheyCrossABoundary)
{
    struct Case
    {
        const char* what;
        uint64_t position;
        size_t size;
        std::vector<RecordingFile::Transfer> reads;
    };
    const Case cases[] = {
        {"100 bytes at 4,090 cross into the next page", 4090, 100, {{4090, 100}}},
        {"4 bytes at 4,096 load the page at 4,096", 4096, 4, {{4096, 4096}}},
        {"the last 6 bytes of the first page", 4090, 6, {{0, 4096}}},
        {"a whole page", 8192, 4096, {{8192, 4096}}},
        {"more than a page", 10, 5000, {{10, 5000}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingFile file(16384);
        OpenFile open(file);
        TovraGeoStream stream(open.accessor);
        stream.SetPosition(c.position);
        std::vector<uint8_t> out(c.size);
        EXPECT_EQ(stream.Read(out.data(), 1, c.size), c.size);
        EXPECT_EQ(file.reads, c.reads);
        EXPECT_EQ(stream.GetPosition(), c.position + c.size);
        EXPECT_EQ(out, std::vector<uint8_t>(file.bytes.begin() + long(c.position), file.bytes.begin() + long(c.position + c.size)));
        EXPECT_TRUE(stream.IsOk());
    }
}

TEST(TovraGeoStream, ReadsInsideTheLoadedPageTouchNoFile)
{
    RecordingFile file(5000);
    OpenFile open(file);
    TovraGeoStream stream(open.accessor);
    uint32_t values[4];
    ASSERT_EQ(stream.Read(values, 4, 4), 4u);
    stream.SetPosition(4000);
    ASSERT_EQ(stream.Read(values, 4, 2), 2u);
    EXPECT_EQ(file.reads, (std::vector<RecordingFile::Transfer>{{0, 4096}}));
    // The page past the file's end holds only what the file has.
    stream.SetPosition(4096);
    uint8_t tail[904];
    EXPECT_EQ(stream.Read(tail, 1, sizeof(tail)), sizeof(tail));
    EXPECT_EQ(tail[903], file.bytes[4999]);
    EXPECT_EQ(file.reads.back(), (RecordingFile::Transfer{4096, 4096}));
}

TEST(TovraGeoStream, AShortReadGivesTheWholeElementsItGotAndClearsOk)
{
    RecordingFile file(4096 + 10);
    OpenFile open(file);
    TovraGeoStream stream(open.accessor);
    stream.SetPosition(4090);
    uint32_t values[8];
    // 16 bytes remain: four whole elements of the eight asked for, and the position stays.
    EXPECT_EQ(stream.Read(values, 4, 8), 4u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 4090u);

    RecordingFile failing(64);
    failing.failReads = true;
    OpenFile failed(failing);
    TovraGeoStream broken(failed.accessor);
    EXPECT_EQ(broken.Read(values, 4, 1), 0u);
    EXPECT_FALSE(broken.IsOk());
    // A count whose bytes do not fit a size is a failed transfer, not a wrapped one.
    TovraGeoStream huge(open.accessor);
    EXPECT_EQ(huge.Read(values, 16, SIZE_MAX / 8), 0u);
    EXPECT_FALSE(huge.IsOk());
    EXPECT_EQ(huge.Read(values, 0, 4), 0u);
}

TEST(TovraGeoStream, WritesCollectInThePageAndLandOnce)
{
    RecordingFile file(0);
    OpenFile open(file);
    {
        TovraGeoStream stream(open.accessor);
        const uint32_t values[3] = {1, 2, 3};
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(stream.Write(values, 4, 3), 3u);
        EXPECT_TRUE(file.writes.empty()) << "held behind until the page is needed";
        EXPECT_EQ(stream.GetPosition(), 1200u);
        // Too large for the page: the pending page first, then the bytes themselves.
        std::vector<uint8_t> big(5000, 0xEE);
        ASSERT_EQ(stream.Write(big.data(), 1, big.size()), big.size());
        EXPECT_EQ(file.writes, (std::vector<RecordingFile::Transfer>{{0, 1200}, {1200, 5000}}));
        ASSERT_EQ(stream.Write(values, 4, 1), 1u);
        EXPECT_TRUE(stream.IsOk());
    }
    // The last page lands when the stream goes.
    EXPECT_EQ(file.writes.back(), (RecordingFile::Transfer{6200, 4}));
    ASSERT_EQ(file.bytes.size(), 6204u);
    EXPECT_EQ(file.bytes[4], 2);
    EXPECT_EQ(file.bytes[6200], 1);
}
