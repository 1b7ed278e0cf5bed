#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Archive/ArchiveStorageHeader.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Threads/RecursiveMutex.h"

class IDecompressor;
class MemoryFile;

// One slot of the decompressed-block cache. A non-streamed block is decoded whole once and then
// shared by any number of readers; a streamed block keeps only its current window and serves one
// reader at a time, because the window moves forward as it is read.
struct CachedBlock
{
    int block = -1;
    uint32_t windowStart = 0;
    dynamic_array<uint8_t> output = dynamic_array<uint8_t>(kMemFile);
    std::atomic<int> users{0};
    std::atomic<int> busy{0};
    // Recency for reuse of idle slots: the smallest stamp was released longest ago.
    uint64_t stamp = 0;
    void* streamState = nullptr;
    dynamic_array<uint8_t> input = dynamic_array<uint8_t>(kMemFile);
    uint32_t inputConsumed = 0;
    uint32_t compressedRead = 0;
};

// An opened archive container: its header, block table and directory, and reads at any offset of
// its uncompressed data stream through a block cache shared by all threads. Reference-counted:
// the mounting file system and every open file of the archive hold a reference.
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    enum { kDecompressorCount = 5 };

    // Made with NewObjectWithLabel under kMemFile; destroyed by the last Release.
    ArchiveStorageReader();
    ~ArchiveStorageReader() override;

    // 0 success, 1 the data ended early or a read or seek failed, -1 the file could not be opened
    // or is no readable archive. Success leaves the file open until the caller's CloseFile.
    int Open(const char* path, uint64_t baseOffset);
    int OpenEntry(const FileEntry& entry, uint64_t baseOffset);
    // Every OpenFile is paired with one CloseFile, whether it succeeded or not.
    bool OpenFile();
    void CloseFile();

    // Reads up to `size` bytes at `offset` of the uncompressed data stream, across blocks.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool HasStreamedCompressedBlocks() const;

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const dynamic_array<StorageBlock>& GetBlocks() const { return m_BlocksInfo.blocks; }
    const ArchiveNodeArray& GetNodes() const { return m_Nodes; }
    bool IsDirectoryComplete() const { return m_DirectoryComplete.load(std::memory_order_acquire); }
    const std::string& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const std::string& prefix) { m_MountPrefix = prefix; }
    uint64_t GetDataStart() const { return m_DataStart; }
    const char* GetPath() const { return m_Entry.Path(); }
    // Slots of the block cache, for tests and diagnostics.
    size_t GetCachedBlockCount();

protected:
    void DeleteSelf() override;

private:

    int ReadHeader(uint64_t baseOffset);
    int ReadTovraFSBlocksInfo(uint64_t baseOffset);
    int CheckStructure();
    bool CheckNodes(const ArchiveNodeArray& nodes);
    void BuildOffsetTables();

    // `input` holds a whole block's compressed bytes on the way (the caller's, reused over blocks).
    int ReadFromBlock(uint32_t blockIndex, uint32_t offset, uint32_t count, uint8_t* buffer, uint32_t* bytesRead,
                      dynamic_array<uint8_t>& input);
    // The blocks from `first` on that a read of `size` bytes starting there wants whole and that
    // are stored compressed (not streamed): those can be read as one run.
    size_t CountWholeCompressedBlocks(size_t first, uint64_t size) const;
    int DecodeWholeBlocks(uint32_t first, uint32_t count, uint8_t* out, dynamic_array<uint8_t>& input);
    int ReadRaw(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead);
    CachedBlock* FindCachedBlock(uint32_t blockIndex, uint32_t offset);
    // Null with `takenMeanwhile` set when a non-streamed block got a slot since the search.
    CachedBlock* AcquireCachedBlock(uint32_t blockIndex, int* result, bool* takenMeanwhile);
    void ReleaseCachedBlock(CachedBlock* slot);
    void RetargetCachedBlock(CachedBlock* slot, int blockIndex);
    int DecodeNextWindow(CachedBlock* slot);
    int DecodeWholeBlock(CachedBlock* slot);
    // Whether the file holds all of the block's stored bytes yet.
    bool IsBlockStored(uint32_t blockIndex);
    int DecodeBlockInto(uint32_t blockIndex, uint8_t* output, dynamic_array<uint8_t>& input);
    void FreeCachedBlocks();
    IDecompressor* GetDecompressor(int compressionType);
    void DiscoverDirectory(uint64_t offset, const void* bytes, uint64_t size);

    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    ArchiveNodeArray m_Nodes = ArchiveNodeArray(kMemFile);
    dynamic_array<uint64_t> m_UncompressedOffsets = dynamic_array<uint64_t>(kMemFile);
    dynamic_array<uint64_t> m_CompressedOffsets = dynamic_array<uint64_t>(kMemFile);
    MemoryFile* m_AccumulationFile = nullptr;
    std::atomic<bool> m_DirectoryComplete{false};
    // Set once the file was seen to hold the stored bytes of every block.
    std::atomic<bool> m_AllBlocksStored{false};
    FileEntry m_Entry;
    FileAccessor m_File;
    uint64_t m_DataStart = 0;
    int m_OpenCount = 0;
    RecursiveMutex m_FileLock;
    std::string m_MountPrefix;
    bool m_WebSkip = false;
    dynamic_array<CachedBlock*> m_CachedBlocks = dynamic_array<CachedBlock*>(kMemFile);
    RecursiveMutex m_CacheLock;
    uint64_t m_UseCounter = 0;
    IDecompressor* m_Decompressors[kDecompressorCount] = {};
};
