#include "Runtime/Archive/ArchiveStorageCreator.h"

#include <algorithm>

#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kStreamChunkSize = 131072;
constexpr uint64_t kCopyChunkSize = 32768;
constexpr int kBlocksInfoCompression = kCompressionLz4HC;

// Big-endian serialisation of the stored structures.
class BigEndianBuffer
{
public:
    explicit BigEndianBuffer(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}
    void U16(uint16_t value) { Bytes2(uint8_t(value >> 8), uint8_t(value)); }
    void U32(uint32_t value)
    {
        U16(uint16_t(value >> 16));
        U16(uint16_t(value));
    }
    void U64(uint64_t value)
    {
        U32(uint32_t(value >> 32));
        U32(uint32_t(value));
    }
    void String(const std::string& text)
    {
        Raw(text.data(), text.size());
        m_Bytes.push_back(0);
    }
    void Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }

private:
    void Bytes2(uint8_t a, uint8_t b)
    {
        m_Bytes.push_back(a);
        m_Bytes.push_back(b);
    }
    dynamic_array<uint8_t>& m_Bytes;
};

bool WriteAll(FileAccessor& file, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return file.Write(size, data, &written) && written == size;
}
} // namespace

ArchiveStorageCreator::ArchiveStorageCreator() = default;

ArchiveStorageCreator::~ArchiveStorageCreator()
{
    FreeCompressor();
    m_File.Close();
}

void ArchiveStorageCreator::FreeCompressor()
{
    if (m_Compressor == nullptr)
        return;
    if (m_StreamState != nullptr)
        m_Compressor->DestroyStreamState(m_StreamState);
    m_StreamState = nullptr;
    DeleteObjectWithLabel(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

bool ArchiveStorageCreator::Create(const char* path, bool blocksInfoAfterHeader, bool webSignatureCompatibility)
{
    m_Path = path;
    m_NodeNames.clear();
    m_BlocksInfo = ArchiveBlocksInfo();
    m_Nodes.clear();
    m_UncompressedTotal = 0;
    m_CompressedTotal = 0;
    m_Crc = Crc32Init();
    m_Header = ArchiveStorageHeader();
    m_BlockBuffer.clear();
    m_CurrentBlock = StorageBlock();
    m_BlockOpen = false;
    FreeCompressor();

    if (blocksInfoAfterHeader)
        m_Header.flags &= ~uint32_t(kArchiveBlocksInfoAtTheEnd);
    else
        m_Header.flags |= kArchiveBlocksInfoAtTheEnd;
    if (webSignatureCompatibility)
    {
        m_Header.signature = kArchiveSignatureWeb;
        m_Header.flags |= kArchiveOldWebSignatureCompatibility;
    }

    const std::string openedPath = blocksInfoAfterHeader ? TemporaryPath() : m_Path;
    if (!m_File.OpenPath(openedPath.c_str(), kFileWriteMode))
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", openedPath.c_str()));
        return false;
    }
    if (!blocksInfoAfterHeader && !ReserveHeader())
    {
        ErrorString(FormatString("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::ReserveHeader()
{
    return m_File.SetLength(ArchiveHeaderSize(m_Header)) && m_File.Seek(0, kSeekEnd);
}

bool ArchiveStorageCreator::BeginBlock(bool streamed, int compressionType, int, uint32_t blockSize)
{
    if (m_BlockOpen && !EndBlock())
        return false;
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != compressionType)
        FreeCompressor();
    else if (m_StreamState != nullptr)
    {
        m_Compressor->DestroyStreamState(m_StreamState);
        m_StreamState = nullptr;
    }
    m_BlockSize = blockSize;
    if (compressionType != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compressionType, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    // No compressor of this system streams, so a streamed block can only be stored.
    if (streamed && m_Compressor != nullptr && !m_Compressor->CreateStreamState(&m_StreamState))
    {
        m_StreamState = nullptr;
        return false;
    }
    if (!streamed && blockSize == 0)
        return false;
    m_CurrentBlock = StorageBlock();
    m_CurrentBlock.flags = uint16_t((streamed ? kStorageBlockStreamed : 0) | (compressionType & kStorageBlockCompressionTypeMask));
    m_BlockOpen = true;
    return true;
}

bool ArchiveStorageCreator::AddData(const void* data, uint64_t size)
{
    if (!m_BlockOpen)
    {
        ErrorString(FormatString("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_CurrentBlock.IsStreamed())
    {
        if (!m_BlockBuffer.empty())
        {
            ErrorString("Compression buffer must not be used for the streamed block!");
            return false;
        }
        // A block records 32-bit sizes: data beyond them closes the block and opens the next.
        while (uint64_t(m_CurrentBlock.uncompressedSize) + size > UINT32_MAX)
        {
            const uint64_t fits = UINT32_MAX - m_CurrentBlock.uncompressedSize;
            if (!WriteStream(bytes, fits, true))
                return false;
            bytes += fits;
            size -= fits;
        }
        return WriteStream(bytes, size, false);
    }
    while (size > 0)
    {
        const uint64_t n = std::min<uint64_t>(size, m_BlockSize - m_BlockBuffer.size());
        m_BlockBuffer.insert(m_BlockBuffer.end(), bytes, bytes + n);
        bytes += n;
        size -= n;
        if (m_BlockBuffer.size() == m_BlockSize && !FlushBlock())
            return false;
    }
    return true;
}

bool ArchiveStorageCreator::FlushBlock()
{
    const uint32_t length = uint32_t(m_BlockBuffer.size());
    if (length == 0)
        return true;
    m_Crc = Crc32Update(m_Crc, m_BlockBuffer.data(), length);
    const uint8_t* written = m_BlockBuffer.data();
    uint32_t writtenSize = length;
    int code = m_CurrentBlock.CompressionType();
    if (m_Compressor != nullptr)
    {
        // A block that does not shrink fails to fit its own size and is stored as it is.
        m_CompressedBuffer.resize_uninitialized(length);
        uint32_t compressedSize = length;
        if (m_Compressor->Compress(m_BlockBuffer.data(), length, m_CompressedBuffer.data(), &compressedSize) &&
            compressedSize < length)
        {
            written = m_CompressedBuffer.data();
            writtenSize = compressedSize;
        }
        else
            code = kCompressionNone;
    }
    if (!WriteAll(m_File, written, writtenSize))
    {
        ErrorString(FormatString("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    m_UncompressedTotal += length;
    m_CompressedTotal += writtenSize;
    StorageBlock block;
    block.uncompressedSize = length;
    block.compressedSize = writtenSize;
    block.flags = uint16_t((m_CurrentBlock.flags & ~kStorageBlockCompressionTypeMask) | code);
    m_BlocksInfo.blocks.push_back(block);
    m_BlockBuffer.clear();
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    return true;
}

bool ArchiveStorageCreator::WriteStream(const uint8_t* data, uint64_t size, bool final)
{
    if (size > 0)
        m_Crc = Crc32Update(m_Crc, data, size);
    uint64_t written = 0;
    if (m_Compressor == nullptr)
    {
        if (size > 0 && !WriteAll(m_File, data, size))
        {
            ErrorString(FormatString("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        written = size;
    }
    else if (size > 0 || final)
    {
        m_CompressedBuffer.resize_uninitialized(kStreamChunkSize);
        uint64_t remaining = size;
        for (;;)
        {
            uint32_t consumed = uint32_t(std::min<uint64_t>(remaining, UINT32_MAX));
            uint32_t produced = kStreamChunkSize;
            if (!m_Compressor->CompressStream(m_StreamState, remaining > 0 ? data : nullptr, &consumed,
                                              m_CompressedBuffer.data(), &produced))
            {
                ErrorString(FormatString("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
                return false;
            }
            if (consumed == 0 && produced == 0)
                break;
            if (!WriteAll(m_File, m_CompressedBuffer.data(), produced))
            {
                ErrorString(FormatString("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
                return false;
            }
            data += consumed;
            remaining -= consumed;
            written += produced;
            if (remaining == 0 && !final)
                break;
        }
    }
    m_UncompressedTotal += size;
    m_CompressedTotal += written;
    m_CurrentBlock.uncompressedSize += uint32_t(size);
    m_CurrentBlock.compressedSize += uint32_t(written);
    if (final && m_CurrentBlock.uncompressedSize > 0)
    {
        m_BlocksInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

// The block stays open: further data opens new blocks with the same settings.
bool ArchiveStorageCreator::EndBlock()
{
    if (!m_BlockOpen)
    {
        ErrorString(FormatString("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    if (m_CurrentBlock.IsStreamed())
        return WriteStream(nullptr, 0, true);
    return FlushBlock();
}

bool ArchiveStorageCreator::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    // The writer refuses what the reader would refuse: a node must stay inside its mount.
    if (!IsSafeArchiveNodePath(path) || offset + size < offset)
    {
        ErrorString(FormatString("Node '%s' is not a valid archive node", path));
        return false;
    }
    if (!m_NodeNames.emplace(path, int(m_Nodes.size())).second)
    {
        ErrorString(FormatString("Node '%s' already exists in the archive", path));
        return false;
    }
    for (const ArchiveNode& existing : m_Nodes)
    {
        if (existing.offset < offset + size && offset < existing.offset + existing.size)
        {
            ErrorString(FormatString("Node '%s' overlaps with existing node '%s' in the archive", path,
                                     existing.path.c_str()));
            m_NodeNames.erase(path);
            return false;
        }
    }
    ArchiveNode node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_Nodes.push_back(std::move(node));
    return true;
}

bool ArchiveStorageCreator::WriteBlocksInfoAndDirectory()
{
    dynamic_array<uint8_t> section(kMemTempAlloc);
    section.reserve(size_t(ArchiveBlocksInfoSize(m_BlocksInfo) + ArchiveDirectorySize(m_Nodes)));
    BigEndianBuffer out(section);
    out.Raw(m_BlocksInfo.hash, kArchiveHashSize);
    out.U32(uint32_t(m_BlocksInfo.blocks.size()));
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        out.U32(block.uncompressedSize);
        out.U32(block.compressedSize);
        out.U16(block.flags);
    }
    out.U32(uint32_t(m_Nodes.size()));
    for (const ArchiveNode& node : m_Nodes)
    {
        out.U64(node.offset);
        out.U64(node.size);
        out.U32(node.flags);
        out.String(node.path);
    }

    const uint8_t* written = section.data();
    uint32_t writtenSize = uint32_t(section.size());
    uint32_t sectionFlags = kArchiveBlocksAndDirectoryInfoCombined;
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    if (ICompressor* compressor = CreateCompressor(kBlocksInfoCompression, kMemTempAlloc))
    {
        compressed.resize_uninitialized(section.size());
        uint32_t compressedSize = uint32_t(section.size());
        if (compressor->Compress(section.data(), uint32_t(section.size()), compressed.data(), &compressedSize) &&
            compressedSize < section.size())
        {
            written = compressed.data();
            writtenSize = compressedSize;
            sectionFlags |= kBlocksInfoCompression;
        }
        DeleteObjectWithLabel(compressor, kMemTempAlloc);
    }
    if (!WriteAll(m_File, written, writtenSize))
        return false;
    m_Header.flags = (m_Header.flags & ~uint32_t(0x7F)) | sectionFlags;
    m_Header.compressedBlocksInfoSize = writtenSize;
    m_Header.uncompressedBlocksInfoSize = uint32_t(section.size());
    m_Header.size = ArchiveHeaderSize(m_Header) + writtenSize + m_CompressedTotal;
    return true;
}

bool ArchiveStorageCreator::WriteHeader()
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BigEndianBuffer out(bytes);
    out.String(m_Header.signature);
    out.U32(m_Header.version);
    out.String(m_Header.engineVersion);
    out.String(m_Header.engineRevision);
    out.U64(m_Header.size);
    out.U32(m_Header.compressedBlocksInfoSize);
    out.U32(m_Header.uncompressedBlocksInfoSize);
    out.U32(m_Header.flags);
    // The web-signature header area is one byte longer than its fields; that byte is zero.
    bytes.resize_initialized(size_t(ArchiveHeaderSize(m_Header)), 0);
    return WriteAll(m_File, bytes.data(), bytes.size());
}

bool ArchiveStorageCreator::Finish(uint32_t* crc)
{
    const char* path = m_Path.c_str();
    if (!EndBlock())
    {
        ErrorString(FormatString("Unable to process final block of to archive file: '%s'", path));
        return false;
    }
    const bool blocksInfoAtEnd = (m_Header.flags & kArchiveBlocksInfoAtTheEnd) != 0;
    if (!blocksInfoAtEnd)
    {
        if (!m_File.Close())
        {
            ErrorString(FormatString("Failed to close temporary archive file: '%s'", path));
            return false;
        }
        if (!m_File.OpenPath(path, kFileWriteMode))
        {
            ErrorString(FormatString("Unable to open final archive file for writing: %s", path));
            return false;
        }
        if (!ReserveHeader())
        {
            ErrorString(FormatString("Unable to reserve header in the archive file: '%s'", path));
            return false;
        }
    }
    m_Crc = Crc32Finalize(m_Crc);
    if (!WriteBlocksInfoAndDirectory())
    {
        ErrorString(FormatString("Unable to write directory to archive file: '%s'", path));
        return false;
    }
    if (!blocksInfoAtEnd)
    {
        const std::string temporaryPath = TemporaryPath();
        FileAccessor temporary;
        if (!temporary.OpenPath(temporaryPath.c_str(), kFileReadMode))
        {
            ErrorString(FormatString("Unable to open temporary archive file for reading: '%s'", temporaryPath.c_str()));
            return false;
        }
        dynamic_array<uint8_t> chunk(kMemTempAlloc);
        chunk.resize_uninitialized(kCopyChunkSize);
        uint64_t copied = 0;
        for (;;)
        {
            uint64_t read = 0;
            if (!temporary.Read(kCopyChunkSize, chunk.data(), &read) || read == 0)
                break;
            uint64_t written = 0;
            if (!m_File.Write(read, chunk.data(), &written))
                break;
            copied += written;
            if (written != read || read != kCopyChunkSize)
                break;
        }
        if (copied != m_CompressedTotal)
        {
            ErrorString(FormatString("Copying data failed when creating archive file: '%s'", path));
            return false;
        }
        temporary.Close();
        DeleteFileOrDirectory(temporaryPath.c_str());
    }
    if (!m_File.Seek(0, kSeekBegin))
    {
        ErrorString(FormatString("Unable to seek archive file: '%s'", path));
        return false;
    }
    if (!WriteHeader())
    {
        ErrorString(FormatString("Unable to write header to archive file: '%s'", path));
        return false;
    }
    const uint64_t expected = ArchiveHeaderSize(m_Header) + m_Header.compressedBlocksInfoSize + m_CompressedTotal;
    const uint64_t actual = m_File.GetFileLength();
    if (actual != expected)
    {
        ErrorString(FormatString("Mismatching archive size: '%s'. Expected %llu, got %llu", path,
                                 (unsigned long long)expected, (unsigned long long)actual));
        return false;
    }
    if (!m_File.Close())
    {
        ErrorString(FormatString("Failed to close archive file: '%s'", path));
        return false;
    }
    m_BlockOpen = false;
    if (crc != nullptr)
        *crc = m_Crc;
    return true;
}
