// Reads of an archive's uncompressed data stream and the shared cache of decoded blocks.
#include <algorithm>
#include <new>

#include "Runtime/Archive/ArchiveHeaderReader.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// Streamed blocks are decoded in windows of this size, and read in inputs of this size.
constexpr uint32_t kStreamWindowSize = 0x20000;
constexpr uint32_t kAccumulationBlockSize = 8192;
// Whole blocks read together bring at most this many stored bytes into memory at once.
constexpr uint64_t kWholeBlocksInputLimit = 4u << 20;
// The skipped bytes of "TovraWeb" LZMA data follow the 5 property bytes.
constexpr uint64_t kWebSkipPosition = 5;
constexpr uint64_t kWebSkipSize = 8;

enum DecodeResult
{
    kDecodeOk = 0,
    kDecodeEnd = 1,
    kDecodeError = -1,
    kDecodeReadError = -2,
};

bool TryMarkBusy(CachedBlock* slot)
{
    int expected = 0;
    return slot->busy.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
}

// A fresh reader of borrowed bytes, for parsing a directory out of data just read.
bool ParseLegacyDirectory(IFile* file, ArchiveNodeArray& nodes)
{
    FileEntry entry;
    MakeFileAdapterEntry(entry, kMemFile, file, false);
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileReadMode))
        return false;
    return ReadLegacyArchiveDirectory(accessor, nodes) == 0;
}
} // namespace

bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    const size_t blockCount = m_BlocksInfo.blocks.size();
    if (m_UncompressedOffsets.empty() || blockCount == 0 || offset >= m_UncompressedOffsets[blockCount])
        return false;
    // The last block whose start is not above the offset.
    size_t block = size_t(std::upper_bound(m_UncompressedOffsets.begin(), m_UncompressedOffsets.begin() + blockCount,
                                           offset) -
                          m_UncompressedOffsets.begin()) -
                   1;
    if (size == 0)
        return true;

    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    // The compressed bytes of the whole blocks read, one buffer for all of them.
    dynamic_array<uint8_t> input(kMemTempAlloc);
    for (; block < blockCount && total < size; ++block)
    {
        const uint32_t inBlock = total == 0 ? uint32_t(offset - m_UncompressedOffsets[block]) : 0;
        // Whole compressed blocks in a row have their stored bytes read together.
        if (inBlock == 0)
        {
            const size_t run = CountWholeCompressedBlocks(block, size - total);
            if (run > 1)
            {
                const int result = DecodeWholeBlocks(uint32_t(block), uint32_t(run), out + total, input);
                if (result < 0)
                    return false;
                if (result > 0)
                {
                    total += m_UncompressedOffsets[block + run] - m_UncompressedOffsets[block];
                    block += run - 1;
                    continue;
                }
            }
        }
        const uint32_t blockSize = m_BlocksInfo.blocks[block].uncompressedSize;
        const uint32_t wanted = uint32_t(std::min<uint64_t>(size - total, blockSize - inBlock));
        uint32_t got = 0;
        if (ReadFromBlock(uint32_t(block), inBlock, wanted, out + total, &got, input) != 0)
            return false;
        if (got == 0)
            break;
        total += got;
        // A block that ends early ends the read.
        if (got < wanted)
            break;
    }
    if (!IsDirectoryComplete() && total > 0)
        DiscoverDirectory(offset, buffer, total);
    *bytesRead = total;
    return true;
}

// 0 success (possibly with fewer bytes when the stored data ends early), non-zero failure.
int ArchiveStorageReader::ReadFromBlock(uint32_t blockIndex, uint32_t offset, uint32_t count, uint8_t* buffer,
                                        uint32_t* bytesRead, dynamic_array<uint8_t>& input)
{
    *bytesRead = 0;
    const StorageBlock& block = m_BlocksInfo.blocks[blockIndex];
    if (block.CompressionType() == kCompressionNone)
    {
        uint64_t read = 0;
        if (ReadRaw(m_CompressedOffsets[blockIndex] + offset, count, buffer, &read) != 0)
            return -2;
        *bytesRead = uint32_t(read);
        return 0;
    }

    // A read of a whole block gains nothing from the cache: decode straight into the caller's buffer.
    if (!block.IsStreamed() && offset == 0 && count == block.uncompressedSize)
    {
        const int result = DecodeBlockInto(blockIndex, buffer, input);
        if (result < 0)
            return result;
        *bytesRead = result == kDecodeOk ? count : 0;
        return 0;
    }

    CachedBlock* slot = FindCachedBlock(blockIndex, offset);
    while (slot == nullptr)
    {
        int fillResult = 0;
        bool taken = false;
        slot = AcquireCachedBlock(blockIndex, &fillResult, &taken);
        if (slot == nullptr && !taken)
            return fillResult < 0 ? fillResult : 0;
        if (slot == nullptr)
            slot = FindCachedBlock(blockIndex, offset);
    }

    int result = kDecodeOk;
    while (*bytesRead < count)
    {
        const uint32_t windowEnd = slot->windowStart + uint32_t(slot->output.size());
        if (offset >= windowEnd)
        {
            if (!block.IsStreamed())
                break;
            result = DecodeNextWindow(slot);
            if (result != kDecodeOk)
                break;
            continue;
        }
        if (offset < slot->windowStart)
            break;
        const uint32_t n = std::min(count - *bytesRead, windowEnd - offset);
        memcpy(buffer + *bytesRead, slot->output.data() + (offset - slot->windowStart), n);
        *bytesRead += n;
        offset += n;
    }
    ReleaseCachedBlock(slot);
    return result < 0 ? result : 0;
}

size_t ArchiveStorageReader::CountWholeCompressedBlocks(size_t first, uint64_t size) const
{
    const size_t blockCount = m_BlocksInfo.blocks.size();
    size_t run = 0;
    for (size_t b = first; b < blockCount; ++b, ++run)
    {
        const StorageBlock& block = m_BlocksInfo.blocks[b];
        if (block.IsStreamed() || block.CompressionType() == kCompressionNone || block.uncompressedSize == 0 ||
            m_UncompressedOffsets[b + 1] - m_UncompressedOffsets[first] > size ||
            m_CompressedOffsets[b + 1] - m_CompressedOffsets[first] > kWholeBlocksInputLimit)
            break;
    }
    return run;
}

// 1 when every block of the run was decoded into `out`, 0 when the run is better read block by
// block (not all of it is stored yet, or the file ended early), < 0 on an error.
int ArchiveStorageReader::DecodeWholeBlocks(uint32_t first, uint32_t count, uint8_t* out, dynamic_array<uint8_t>& input)
{
    if (!IsBlockStored(first + count - 1))
        return 0;
    const uint64_t start = m_CompressedOffsets[first];
    const uint64_t length = m_CompressedOffsets[first + count] - start;
    input.resize_uninitialized(size_t(length));
    uint64_t read = 0;
    if (ReadRaw(start, length, input.data(), &read) != 0)
        return kDecodeReadError;
    if (read != length)
        return 0;
    const uint8_t* stored = input.data();
    for (uint32_t b = first; b < first + count; ++b)
    {
        const StorageBlock& block = m_BlocksInfo.blocks[b];
        if (block.uncompressedSize == block.compressedSize)
            memcpy(out, stored, block.compressedSize);
        else
        {
            IDecompressor* decompressor = GetDecompressor(block.CompressionType());
            uint32_t consumed = block.compressedSize;
            uint32_t produced = block.uncompressedSize;
            if (decompressor == nullptr || !decompressor->Decompress(stored, &consumed, out, &produced) ||
                produced != block.uncompressedSize)
                return kDecodeError;
        }
        stored += block.compressedSize;
        out += block.uncompressedSize;
    }
    return 1;
}

int ArchiveStorageReader::ReadRaw(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    RecursiveMutexGuard lock(m_FileLock);
    *bytesRead = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (m_WebSkip)
    {
        if (position < kWebSkipPosition)
        {
            const uint64_t head = std::min(count, kWebSkipPosition - position);
            uint64_t read = 0;
            if (!m_File.ReadAt(m_DataStart + position, head, out, &read))
                return -2;
            *bytesRead += read;
            if (read < head)
                return 0;
            position += head;
            out += head;
            count -= head;
        }
        position += kWebSkipSize;
    }
    if (count == 0)
        return 0;
    uint64_t read = 0;
    if (!m_File.ReadAt(m_DataStart + position, count, out, &read))
        return -2;
    *bytesRead += read;
    return 0;
}

CachedBlock* ArchiveStorageReader::FindCachedBlock(uint32_t blockIndex, uint32_t offset)
{
    const bool streamed = m_BlocksInfo.blocks[blockIndex].IsStreamed();
    RecursiveMutexGuard lock(m_CacheLock);
    for (size_t i = 0; i < m_CachedBlocks.size(); ++i)
    {
        CachedBlock* slot = m_CachedBlocks[i];
        if (slot->block != int(blockIndex))
            continue;
        if (!streamed)
        {
            slot->users.fetch_add(1, std::memory_order_seq_cst);
            // Another reader may be filling it: wait for it instead of decoding the block again.
            m_CacheLock.Unlock();
            while (slot->busy.load(std::memory_order_seq_cst) != 0)
                ThreadSleepSeconds(0.01);
            m_CacheLock.Lock();
            if (slot->block != int(blockIndex))
            {
                slot->users.fetch_sub(1, std::memory_order_seq_cst);
                return nullptr;
            }
            slot->stamp = m_UseCounter++;
            return slot;
        }
        if (!TryMarkBusy(slot))
            continue;
        if (offset < slot->windowStart || offset > slot->windowStart + slot->output.size())
        {
            slot->busy.store(0, std::memory_order_seq_cst);
            continue;
        }
        slot->users.fetch_add(1, std::memory_order_seq_cst);
        slot->stamp = m_UseCounter++;
        return slot;
    }
    return nullptr;
}

CachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t blockIndex, int* result, bool* takenMeanwhile)
{
    const StorageBlock& block = m_BlocksInfo.blocks[blockIndex];
    CachedBlock* slot = nullptr;
    *takenMeanwhile = false;
    {
        RecursiveMutexGuard lock(m_CacheLock);
        // Another reader may have taken a slot for this block since the search: the block is
        // decoded once, so the search is made again and waits for that slot.
        if (!block.IsStreamed())
            for (CachedBlock* candidate : m_CachedBlocks)
                if (candidate->block == int(blockIndex))
                {
                    *takenMeanwhile = true;
                    return nullptr;
                }
        for (CachedBlock* candidate : m_CachedBlocks)
        {
            if (candidate->users.load(std::memory_order_seq_cst) != 0 || !TryMarkBusy(candidate))
                continue;
            if (slot == nullptr || candidate->stamp < slot->stamp)
            {
                if (slot != nullptr)
                    slot->busy.store(0, std::memory_order_seq_cst);
                slot = candidate;
            }
            else
                candidate->busy.store(0, std::memory_order_seq_cst);
        }
        if (slot == nullptr)
        {
            slot = NewObjectWithLabel<CachedBlock>(kMemFile);
            if (slot == nullptr)
            {
                ErrorString(FormatString("Archive block %u: no memory left for another cached block.", blockIndex));
                *result = kDecodeError;
                return nullptr;
            }
            slot->busy.store(1, std::memory_order_seq_cst);
            slot->stamp = m_UseCounter++;
            m_CachedBlocks.push_back(slot);
        }
        RetargetCachedBlock(slot, int(blockIndex));
        slot->users.store(1, std::memory_order_seq_cst);
    }

    // Block sizes come from the archive's header: a damaged one may ask for more memory than exists.
    try
    {
        *result = block.IsStreamed() ? DecodeNextWindow(slot) : DecodeWholeBlock(slot);
    }
    catch (const std::bad_alloc&)
    {
        ErrorString(FormatString("Archive block %u needs %u bytes, more memory than is available; the archive is damaged.",
                                 blockIndex, block.uncompressedSize));
        *result = kDecodeError;
    }
    if (*result == kDecodeOk)
    {
        if (!block.IsStreamed())
            slot->busy.store(0, std::memory_order_seq_cst);
        return slot;
    }
    RecursiveMutexGuard lock(m_CacheLock);
    RetargetCachedBlock(slot, -1);
    slot->users.fetch_sub(1, std::memory_order_seq_cst);
    slot->busy.store(0, std::memory_order_seq_cst);
    return nullptr;
}

// One stamp scale for finding and releasing, so the slot released longest ago is reused first.
void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* slot)
{
    RecursiveMutexGuard lock(m_CacheLock);
    slot->stamp = m_UseCounter++;
    const bool streamed = slot->block >= 0 && m_BlocksInfo.blocks[slot->block].IsStreamed();
    slot->users.fetch_sub(1, std::memory_order_seq_cst);
    if (streamed)
        slot->busy.store(0, std::memory_order_seq_cst);
}

void ArchiveStorageReader::RetargetCachedBlock(CachedBlock* slot, int blockIndex)
{
    const StorageBlock* previous = slot->block >= 0 ? &m_BlocksInfo.blocks[slot->block] : nullptr;
    const StorageBlock* next = blockIndex >= 0 ? &m_BlocksInfo.blocks[blockIndex] : nullptr;
    if (previous != nullptr && previous->IsStreamed() && slot->streamState != nullptr &&
        (next == nullptr || !next->IsStreamed() || next->CompressionType() != previous->CompressionType()))
    {
        if (IDecompressor* decompressor = GetDecompressor(previous->CompressionType()))
            decompressor->DestroyStreamState(slot->streamState);
        slot->streamState = nullptr;
    }
    slot->block = blockIndex;
    slot->windowStart = 0;
    slot->output.clear();
    slot->input.clear();
    slot->inputConsumed = 0;
    slot->compressedRead = 0;
    slot->stamp = m_UseCounter++;
    if (next != nullptr && next->IsStreamed() && next->CompressionType() != kCompressionNone)
        if (IDecompressor* decompressor = GetDecompressor(next->CompressionType()))
            if (!decompressor->CreateStreamState(&slot->streamState))
                slot->streamState = nullptr;
}

int ArchiveStorageReader::DecodeNextWindow(CachedBlock* slot)
{
    const StorageBlock& block = m_BlocksInfo.blocks[slot->block];
    IDecompressor* decompressor = GetDecompressor(block.CompressionType());
    if (decompressor == nullptr || slot->streamState == nullptr)
        return kDecodeError;
    slot->windowStart += uint32_t(slot->output.size());
    const uint32_t windowLength = std::min(block.uncompressedSize - slot->windowStart, kStreamWindowSize);
    slot->output.resize_uninitialized(windowLength);
    if (windowLength == 0)
        return kDecodeEnd;

    const bool lastWindow = slot->windowStart + windowLength == block.uncompressedSize;
    uint32_t produced = 0;
    int result = kDecodeOk;
    while (produced < windowLength)
    {
        if (slot->inputConsumed == slot->input.size() && slot->compressedRead < block.compressedSize)
        {
            const uint32_t n = std::min(block.compressedSize - slot->compressedRead, kStreamWindowSize);
            slot->input.resize_uninitialized(n);
            uint64_t read = 0;
            if (ReadRaw(m_CompressedOffsets[slot->block] + slot->compressedRead, n, slot->input.data(), &read) != 0)
            {
                result = kDecodeReadError;
                break;
            }
            slot->input.resize_uninitialized(size_t(read));
            slot->inputConsumed = 0;
            slot->compressedRead += uint32_t(read);
            // Stored data shorter than recorded: no more input will come.
            if (read < n)
                slot->compressedRead = block.compressedSize;
        }
        const uint32_t available = uint32_t(slot->input.size()) - slot->inputConsumed;
        const bool final = slot->compressedRead == block.compressedSize && available == 0 && lastWindow;
        if (available == 0 && !final)
        {
            result = kDecodeEnd;
            break;
        }
        uint32_t consumed = available;
        uint32_t made = windowLength - produced;
        // The codec library copies from its input even when given none, so it always gets a pointer.
        static const uint8_t kNoInput = 0;
        const uint8_t* input = available > 0 ? slot->input.data() + slot->inputConsumed : &kNoInput;
        if (!decompressor->DecompressStream(slot->streamState, input, &consumed, slot->output.data() + produced, &made,
                                            final ? kDecompressFinishEnd : kDecompressFinishAny))
        {
            result = kDecodeError;
            break;
        }
        if (consumed == 0 && made == 0)
        {
            result = kDecodeEnd;
            break;
        }
        slot->inputConsumed += consumed;
        produced += made;
    }
    slot->output.resize_uninitialized(produced);
    if (result == kDecodeOk || produced > 0)
        return result < 0 ? result : kDecodeOk;
    return result;
}

bool ArchiveStorageReader::IsBlockStored(uint32_t blockIndex)
{
    // A file that holds every block is not asked again; one still arriving is asked each time.
    if (m_AllBlocksStored.load(std::memory_order_acquire))
        return true;
    RecursiveMutexGuard lock(m_FileLock);
    const uint64_t length = m_File.GetFileLength();
    if (length >= m_DataStart + m_CompressedOffsets[m_BlocksInfo.blocks.size()])
        m_AllBlocksStored.store(true, std::memory_order_release);
    const uint64_t end = m_DataStart + m_CompressedOffsets[blockIndex] + m_BlocksInfo.blocks[blockIndex].compressedSize;
    return end <= length;
}

int ArchiveStorageReader::DecodeWholeBlock(CachedBlock* slot)
{
    // A forged stored size would otherwise size both buffers; a block still arriving decodes later.
    if (!IsBlockStored(uint32_t(slot->block)))
        return kDecodeEnd;
    slot->windowStart = 0;
    slot->output.resize_uninitialized(m_BlocksInfo.blocks[slot->block].uncompressedSize);
    return DecodeBlockInto(uint32_t(slot->block), slot->output.data(), slot->input);
}

int ArchiveStorageReader::DecodeBlockInto(uint32_t blockIndex, uint8_t* output, dynamic_array<uint8_t>& input)
{
    const StorageBlock& block = m_BlocksInfo.blocks[blockIndex];
    const uint64_t position = m_CompressedOffsets[blockIndex];
    if (block.uncompressedSize == 0)
        return kDecodeOk;
    uint64_t read = 0;
    if (block.uncompressedSize == block.compressedSize)
    {
        if (ReadRaw(position, block.compressedSize, output, &read) != 0)
            return kDecodeReadError;
        return read == block.compressedSize ? kDecodeOk : kDecodeEnd;
    }
    if (!IsBlockStored(blockIndex))
        return kDecodeEnd;
    input.resize_uninitialized(block.compressedSize);
    if (ReadRaw(position, block.compressedSize, input.data(), &read) != 0)
        return kDecodeReadError;
    if (read != block.compressedSize)
        return kDecodeEnd;
    IDecompressor* decompressor = GetDecompressor(block.CompressionType());
    uint32_t consumed = block.compressedSize;
    uint32_t produced = block.uncompressedSize;
    if (decompressor == nullptr || !decompressor->Decompress(input.data(), &consumed, output, &produced) ||
        produced != block.uncompressedSize)
        return kDecodeError;
    return kDecodeOk;
}

void ArchiveStorageReader::FreeCachedBlocks()
{
    RecursiveMutexGuard lock(m_CacheLock);
    for (CachedBlock* slot : m_CachedBlocks)
    {
        RetargetCachedBlock(slot, -1);
        DeleteObjectWithLabel(slot, kMemFile);
    }
    m_CachedBlocks.clear_dealloc();
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    RecursiveMutexGuard lock(m_CacheLock);
    return m_CachedBlocks.size();
}

// An old "TovraWeb" archive keeps its directory at the start of its data; the bytes read are
// gathered until the directory parses.
void ArchiveStorageReader::DiscoverDirectory(uint64_t offset, const void* bytes, uint64_t size)
{
    RecursiveMutexGuard lock(m_FileLock);
    if (IsDirectoryComplete())
        return;
    ArchiveNodeArray nodes(kMemFile);
    bool parsed = false;
    if (offset == 0 && m_AccumulationFile == nullptr)
    {
        SingleBlockMemoryFileData* data =
            NewObjectWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, const_cast<void*>(bytes), size, false);
        MemoryFile file(kMemFile, data, kFileReadMode);
        MemoryFileData::Release(data, kMemFile);
        parsed = ParseLegacyDirectory(&file, nodes);
        file.Close();
    }
    if (!parsed)
    {
        if (m_AccumulationFile == nullptr)
        {
            MultiBlocksMemoryFileData* data =
                NewObjectWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, kAccumulationBlockSize);
            m_AccumulationFile = NewObjectWithLabel<MemoryFile>(kMemFile, kMemFile, data, kFileReadWriteMode);
            MemoryFileData::Release(data, kMemFile);
        }
        if (offset < m_AccumulationFile->GetLength())
            return;
        uint64_t written = 0;
        m_AccumulationFile->WriteAt(offset, size, bytes, &written);
        m_AccumulationFile->Seek(0, kSeekBegin);
        parsed = ParseLegacyDirectory(m_AccumulationFile, nodes);
        if (!parsed)
            return;
        m_AccumulationFile->Close();
        DeleteObjectWithLabel(m_AccumulationFile, kMemFile);
        m_AccumulationFile = nullptr;
    }
    if (!CheckNodes(nodes))
        nodes.clear();
    m_Nodes = std::move(nodes);
    m_DirectoryComplete.store(true, std::memory_order_release);
}
