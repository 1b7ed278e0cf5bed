#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/FileAccessor.h"

class ICompressor;

// Writes a TovraFS archive: blocks of data (each compressed on its own, or one streamed block),
// nodes that name ranges of the uncompressed data stream, and at the end the blocks info, the
// directory and the header. Used by one thread at a time.
class ArchiveStorageCreator
{
public:
    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    // Without blocks info after the header, the section goes to the end and the data is written
    // straight into the final file; otherwise the data goes to the path + ".tmp" first.
    bool Create(const char* path, bool blocksInfoAfterHeader, bool webSignatureCompatibility);
    // The LZ4 compressor of this system takes no level, so the level is accepted and not used.
    bool BeginBlock(bool streamed, int compressionType, int compressionLevel, uint32_t blockSize);
    bool AddData(const void* data, uint64_t size);
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // The CRC-32 of every byte given to AddData, in order; crc may be null.
    bool Finish(uint32_t* crc);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const dynamic_array<StorageBlock>& GetBlocks() const { return m_BlocksInfo.blocks; }

private:
    bool EndBlock();
    bool FlushBlock();
    bool WriteStream(const uint8_t* data, uint64_t size, bool final);
    bool WriteBlocksInfoAndDirectory();
    bool WriteHeader();
    bool ReserveHeader();
    void FreeCompressor();
    std::string TemporaryPath() const { return m_Path + ".tmp"; }

    std::string m_Path;
    FileAccessor m_File;
    std::map<std::string, int> m_NodeNames;
    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    ArchiveNodeArray m_Nodes = ArchiveNodeArray(kMemFile);
    uint64_t m_UncompressedTotal = 0;
    uint64_t m_CompressedTotal = 0;
    uint32_t m_Crc = 0;
    uint32_t m_BlockSize = 0;
    ICompressor* m_Compressor = nullptr;
    void* m_StreamState = nullptr;
    dynamic_array<uint8_t> m_BlockBuffer = dynamic_array<uint8_t>(kMemFile);
    dynamic_array<uint8_t> m_CompressedBuffer = dynamic_array<uint8_t>(kMemFile);
    StorageBlock m_CurrentBlock;
    bool m_BlockOpen = false;
};
