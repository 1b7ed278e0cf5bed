#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::vector<uint8_t> ReadAll(MemoryFileData& data, uint64_t offset, uint64_t size)
{
    std::vector<uint8_t> bytes(size, 0xEE);
    bytes.resize(data.Read(offset, size, bytes.data()));
    return bytes;
}

template <class Data, class... Args>
Data* MakeData(Args... args)
{
    return NewObjectWithLabel<Data>(kMemFile, kMemFile, args...);
}
} // namespace

TEST(MultiBlocksMemoryFileData, SparseWritesAllocateOnlyTouchedBlocks)
{
    MultiBlocksMemoryFileData* data = MakeData<MultiBlocksMemoryFileData>(8192u);
    uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(data->Write(20000, 10, bytes), 10u);
    EXPECT_EQ(data->CountAllocatedBlocks(), 1u);
    EXPECT_EQ(data->GetLength(), 20010u);
    std::vector<uint8_t> head = ReadAll(*data, 0, 8192);
    EXPECT_EQ(head, std::vector<uint8_t>(8192, 0));
    std::vector<uint8_t> inside = ReadAll(*data, 16384, 3626);
    EXPECT_EQ(inside.size(), 3626u);
    EXPECT_EQ(inside[20000 - 16384], 1);
    EXPECT_EQ(inside[0], 0) << "a fresh block holds zeros where nothing was written";
    EXPECT_EQ(ReadAll(*data, 20005, 100).size(), 5u);

    // Straddling a block boundary.
    std::vector<uint8_t> pattern(9000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i);
    EXPECT_EQ(data->Write(8000, pattern.size(), pattern.data()), pattern.size());
    EXPECT_EQ(ReadAll(*data, 8000, 9000), pattern);
    MemoryFileData::Release(data, kMemFile);
}

TEST(MultiBlocksMemoryFileData, SetLengthKeepsHeadAndFreesTheRest)
{
    MultiBlocksMemoryFileData* data = MakeData<MultiBlocksMemoryFileData>(8192u);
    std::vector<uint8_t> pattern(10000, 0xAB);
    data->Write(0, pattern.size(), pattern.data());
    data->SetLength(100);
    EXPECT_EQ(data->CountAllocatedBlocks(), 1u);
    EXPECT_EQ(ReadAll(*data, 0, 200), std::vector<uint8_t>(100, 0xAB));

    // Growing again shows zeros where the old content was, never the stale bytes.
    uint8_t one = 1;
    data->Write(5000, 1, &one);
    std::vector<uint8_t> gap = ReadAll(*data, 100, 4900);
    EXPECT_EQ(gap, std::vector<uint8_t>(4900, 0));

    void* contents = nullptr;
    ASSERT_TRUE(data->LockContents(&contents));
    EXPECT_EQ(static_cast<uint8_t*>(contents)[99], 0xAB);
    data->UnlockContents(contents);

    data->SetLength(0);
    EXPECT_EQ(data->CountAllocatedBlocks(), 0u);
    EXPECT_EQ(data->GetLength(), 0u);
    ASSERT_TRUE(data->LockContents(&contents));
    EXPECT_EQ(contents, nullptr);
    data->UnlockContents(contents);
    MemoryFileData::Release(data, kMemFile);
}

TEST(MultiBlocksMemoryFileData, LockContentsJoinsBlocks)
{
    MultiBlocksMemoryFileData* data = MakeData<MultiBlocksMemoryFileData>(16u);
    const char text[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    data->Write(0, sizeof(text), text);
    void* contents = nullptr;
    ASSERT_TRUE(data->LockContents(&contents));
    EXPECT_STREQ(static_cast<char*>(contents), text);
    data->UnlockContents(contents);
    MemoryFileData::Release(data, kMemFile);
}

TEST(SingleBlockMemoryFileData, BorrowedBytesAreCutAtTheirSize)
{
    uint8_t bytes[100] = {};
    SingleBlockMemoryFileData* data = MakeData<SingleBlockMemoryFileData>(static_cast<void*>(bytes), uint64_t(100), false);
    std::vector<uint8_t> fifty(50, 7);
    EXPECT_EQ(data->Write(80, 50, fifty.data()), 20u);
    EXPECT_EQ(bytes[99], 7);
    EXPECT_EQ(data->Write(100, 50, fifty.data()), 0u);
    EXPECT_EQ(data->GetLength(), 100u);
    EXPECT_TRUE(data->IsBorrowed());

    // Growing the length copies into owned memory; the caller's bytes are left alone.
    data->SetLength(300);
    EXPECT_FALSE(data->IsBorrowed());
    EXPECT_EQ(data->Write(250, 50, fifty.data()), 50u);
    EXPECT_EQ(ReadAll(*data, 99, 2), (std::vector<uint8_t>{7, 0}));
    MemoryFileData::Release(data, kMemFile);
}

TEST(SingleBlockMemoryFileData, WriteBeyondTheEndLeavesZerosInTheGap)
{
    SingleBlockMemoryFileData* data = MakeData<SingleBlockMemoryFileData>(static_cast<void*>(nullptr), uint64_t(64), false);
    std::vector<uint8_t> full(64, 0xCD);
    data->Write(0, 64, full.data());
    data->SetLength(10);
    uint8_t one = 1;
    EXPECT_EQ(data->Write(40, 1, &one), 1u);
    EXPECT_EQ(ReadAll(*data, 10, 30), std::vector<uint8_t>(30, 0));
    // Growth past the capacity doubles it and keeps the zero gap rule.
    EXPECT_EQ(data->Write(200, 1, &one), 1u);
    EXPECT_EQ(data->GetLength(), 201u);
    EXPECT_EQ(ReadAll(*data, 41, 159), std::vector<uint8_t>(159, 0));
    MemoryFileData::Release(data, kMemFile);
}

TEST(MemoryFile, SeekAndModeRules)
{
    std::vector<uint8_t> hundred(100, 3);
    MemoryFile writer(kMemFile, nullptr, kFileWriteMode);
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(100, hundred.data(), &count));
    EXPECT_EQ(writer.GetPosition(), 100u);
    EXPECT_FALSE(writer.ReadAt(0, 1, hundred.data(), &count)) << "a writer cannot read";

    MemoryFile reader(kMemFile, writer.GetData(), kFileReadMode);
    EXPECT_EQ(writer.GetData()->GetRefCount(), 2);
    EXPECT_TRUE(reader.Seek(10, kSeekEnd));
    EXPECT_EQ(reader.GetPosition(), 90u);
    EXPECT_TRUE(reader.Seek(5, kSeekCurrent));
    EXPECT_EQ(reader.GetPosition(), 95u);
    EXPECT_FALSE(reader.Seek(101, kSeekBegin));
    EXPECT_EQ(reader.GetPosition(), 95u);
    EXPECT_FALSE(reader.Write(1, hundred.data(), &count));
    EXPECT_FALSE(reader.SetLength(5));

    uint8_t buffer[10];
    count = 99;
    EXPECT_TRUE(reader.ReadAt(100, 10, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(reader.GetPosition(), 95u) << "a read at the end leaves the position";
    EXPECT_TRUE(reader.Read(10, buffer, &count));
    EXPECT_EQ(count, 5u);

    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Read(1, buffer, &count));
    EXPECT_EQ(writer.GetData()->GetRefCount(), 1);
}

TEST(IFileAdapter, MemoryEntryServesOneOpenCloseCycle)
{
    char text[] = "adapter bytes";
    FileEntry entry;
    MakeMemoryFileEntry(entry, kMemFile, kFileReadMode, text, strlen(text), false);
    EXPECT_EQ(entry.m_Handler, nullptr);
    ASSERT_NE(entry.m_AccessorHandler, nullptr);
    EXPECT_EQ(entry.m_AccessorHandler->GetFileLength(entry), strlen(text));

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileReadMode));
    char buffer[32] = {};
    uint64_t count = 0;
    EXPECT_TRUE(accessor.ReadAt(8, 5, buffer, &count));
    EXPECT_STREQ(buffer, "bytes");
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(accessor.Entry().m_AccessorHandler, nullptr);
    EXPECT_FALSE(accessor.Close()) << "the adapter is gone after the first close";

    // Owned bytes are freed with the file.
    void* owned = MallocWithLabel(4, 16, kMemFile);
    memcpy(owned, "abcd", 4);
    FileEntry ownedEntry;
    MakeMemoryFileEntry(ownedEntry, kMemFile, kFileReadWriteMode, owned, 4, true);
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(ownedEntry, kFileReadWriteMode));
    EXPECT_TRUE(writer.WriteAt(4, 4, "efgh", &count));
    EXPECT_EQ(writer.GetFileLength(), 8u);
}
