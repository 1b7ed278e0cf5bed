#include "Runtime/Archive/ArchiveStorageReader.h"

#include "Runtime/Archive/ArchiveHeaderReader.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// A compressed blocks-info section may claim no more than this once decoded: far beyond any
// directory this system writes, and small enough that a hostile size cannot exhaust memory.
constexpr uint32_t kMaxBlocksInfoSize = 64u << 20;
} // namespace

ArchiveStorageReader::ArchiveStorageReader() = default;

ArchiveStorageReader::~ArchiveStorageReader()
{
    if (m_AccumulationFile != nullptr)
    {
        m_AccumulationFile->Close();
        DeleteObjectWithLabel(m_AccumulationFile, kMemFile);
    }
    FreeCachedBlocks();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        DeleteObjectWithLabel(decompressor, kMemFile);
        decompressor = nullptr;
    }
    if (m_Entry.m_Handler != nullptr)
        m_Entry.m_Handler->Lock(m_Entry, kFileUnlock);
    m_File.Close();
}

void ArchiveStorageReader::DeleteSelf()
{
    DeleteObjectWithLabel(this, kMemFile);
}

int ArchiveStorageReader::Open(const char* path, uint64_t baseOffset)
{
    FileEntry entry(path);
    return OpenEntry(entry, baseOffset);
}

int ArchiveStorageReader::OpenEntry(const FileEntry& entry, uint64_t baseOffset)
{
    m_Entry = entry;
    if (!OpenFile())
    {
        CloseFile();
        return -1;
    }
    int result = ReadHeader(baseOffset);
    if (result == 0)
        result = CheckStructure();
    if (result != 0)
    {
        if (result == -1)
            ErrorString(FormatString("Unable to read header from archive file: %s", m_Entry.Path()));
        CloseFile();
        return result;
    }
    BuildOffsetTables();
    return 0;
}

bool ArchiveStorageReader::OpenFile()
{
    RecursiveMutexGuard lock(m_FileLock);
    if (m_OpenCount++ > 0)
        return true;
    if (!m_File.Open(m_Entry, kFileReadMode))
    {
        ErrorString(FormatString("Unable to open archive file: %s", m_Entry.Path()));
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    RecursiveMutexGuard lock(m_FileLock);
    if (m_OpenCount == 0 || --m_OpenCount > 0)
        return;
    m_File.Close();
    RecursiveMutexGuard cacheLock(m_CacheLock);
    FreeCachedBlocks();
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        if (block.CompressionType() != kCompressionNone && block.IsStreamed())
            return true;
    return false;
}

int ArchiveStorageReader::ReadHeader(uint64_t baseOffset)
{
    if (baseOffset > uint64_t(INT64_MAX) || !m_File.Seek(int64_t(baseOffset), kSeekBegin))
        return 1;
    int result = ReadArchiveSignature(m_File, m_Header);
    if (result != 0)
        return result;

    if (m_Header.signature == kArchiveSignatureArchive)
    {
        if ((result = ReadArchiveDescriptor(m_File, m_Header, m_BlocksInfo, m_Nodes)) != 0)
            return result;
        m_DirectoryComplete = true;
    }
    else if (m_Header.signature == kArchiveSignatureRaw)
    {
        if ((result = ReadLegacyArchiveHeader(m_File, m_Header, m_BlocksInfo)) != 0)
            return result;
        const uint64_t dataStart = baseOffset + m_Header.compressedBlocksInfoSize;
        if (dataStart > uint64_t(INT64_MAX) || !m_File.Seek(int64_t(dataStart), kSeekBegin))
            return 1;
        if ((result = ReadLegacyArchiveDirectory(m_File, m_Nodes)) != 0)
            return result;
        m_DirectoryComplete = true;
    }
    else if (m_Header.signature == kArchiveSignatureWeb)
    {
        if ((result = ReadLegacyArchiveHeader(m_File, m_Header, m_BlocksInfo)) != 0)
            return result;
    }
    else if ((result = ReadTovraFSHeader(m_File, m_Header)) != 0 || (result = ReadTovraFSBlocksInfo(baseOffset)) != 0)
        return result;

    m_DataStart = baseOffset + ArchiveDataOffset(m_Header);
    if (m_DataStart > uint64_t(INT64_MAX) || !m_File.Seek(int64_t(m_DataStart), kSeekBegin))
        return 1;

    if (m_Header.signature == kArchiveSignatureWeb && m_BlocksInfo.blocks[0].compressedSize >= 9)
    {
        // The properties are followed by 8 bytes that are not part of the stream.
        m_WebSkip = true;
        m_BlocksInfo.blocks[0].compressedSize -= 8;
    }
    return 0;
}

int ArchiveStorageReader::ReadTovraFSBlocksInfo(uint64_t baseOffset)
{
    const uint64_t offset = ArchiveBlocksInfoOffset(m_Header);
    if (offset == ~uint64_t(0) || baseOffset + offset > uint64_t(INT64_MAX) ||
        !m_File.Seek(int64_t(baseOffset + offset), kSeekBegin))
        return 1;
    const bool withDirectory = (m_Header.flags & kArchiveBlocksAndDirectoryInfoCombined) != 0;
    const int compression = m_Header.flags & kArchiveCompressionTypeMask;
    if (compression == kCompressionNone)
    {
        int result = ReadArchiveBlocksInfo(m_File, m_BlocksInfo);
        if (result == 0 && withDirectory)
            result = ReadArchiveDirectory(m_File, m_Nodes);
        if (result == 0)
            m_DirectoryComplete = true;
        return result;
    }

    IDecompressor* decompressor = GetDecompressor(compression);
    if (decompressor == nullptr)
        return -1;
    const uint32_t compressedSize = m_Header.compressedBlocksInfoSize;
    const uint32_t uncompressedSize = m_Header.uncompressedBlocksInfoSize;
    const uint64_t fileLength = m_File.GetFileLength();
    const uint64_t position = m_File.GetPosition();
    if (uncompressedSize > kMaxBlocksInfoSize || position > fileLength || compressedSize > fileLength - position)
        return 1;

    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    compressed.resize_initialized(compressedSize, 0);
    uint64_t read = 0;
    if (!m_File.Read(compressedSize, compressed.data(), &read) || read != compressedSize)
        return 1;
    uint8_t* uncompressed = static_cast<uint8_t*>(
        MallocWithLabel(uncompressedSize + 1, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (uncompressed == nullptr)
        return 1;
    uint32_t consumed = compressedSize;
    uint32_t produced = uncompressedSize;
    if (!decompressor->Decompress(compressed.data(), &consumed, uncompressed, &produced) ||
        produced != uncompressedSize)
    {
        FreeWithLabel(uncompressed, kMemFile);
        return 1;
    }

    // The memory file takes the buffer and frees it when the accessor closes.
    FileEntry section;
    MakeMemoryFileEntry(section, kMemFile, kFileReadMode, uncompressed, uncompressedSize, true);
    FileAccessor sectionFile;
    if (!sectionFile.Open(section, kFileReadMode))
        return 1;
    int result = ReadArchiveBlocksInfo(sectionFile, m_BlocksInfo);
    if (result == 0 && withDirectory)
        result = ReadArchiveDirectory(sectionFile, m_Nodes);
    if (result == 0)
        m_DirectoryComplete = true;
    return result;
}

// What the format leaves unchecked: a compressed block may not claim more output than its codec
// can make of its stored bytes, so a decode never sizes a buffer from a forged field.
int ArchiveStorageReader::CheckStructure()
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        const int type = block.CompressionType();
        if (block.IsStreamed() || type == kCompressionNone || block.compressedSize == block.uncompressedSize)
            continue;
        const uint64_t expansion = type == kCompressionLzma ? 8192 : 256;
        if (block.uncompressedSize > uint64_t(block.compressedSize) * expansion + 64)
        {
            ErrorString(FormatString("Archive block claims an impossible size in archive file: %s", m_Entry.Path()));
            return 1;
        }
    }
    return CheckNodes(m_Nodes) ? 0 : 1;
}

// Nodes must lie inside the data stream and stay inside the folder they are mounted under.
bool ArchiveStorageReader::CheckNodes(const ArchiveNodeArray& nodes)
{
    uint64_t total = 0;
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        total += block.uncompressedSize;
    for (const ArchiveNode& node : nodes)
    {
        if (!IsSafeArchiveNodePath(node.path))
        {
            ErrorString(FormatString("Archive node path '%s' is not allowed in archive file: %s", node.path.c_str(),
                                     m_Entry.Path()));
            return false;
        }
        if (node.offset > total || node.size > total - node.offset)
        {
            ErrorString(FormatString("Archive node '%s' lies outside the data of archive file: %s",
                                     node.path.c_str(), m_Entry.Path()));
            return false;
        }
    }
    return true;
}

void ArchiveStorageReader::BuildOffsetTables()
{
    const size_t count = m_BlocksInfo.blocks.size();
    m_AllBlocksStored.store(false, std::memory_order_release);
    m_UncompressedOffsets.resize_initialized(count + 1, 0);
    m_CompressedOffsets.resize_initialized(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
    {
        m_UncompressedOffsets[i + 1] = m_UncompressedOffsets[i] + m_BlocksInfo.blocks[i].uncompressedSize;
        m_CompressedOffsets[i + 1] = m_CompressedOffsets[i] + m_BlocksInfo.blocks[i].compressedSize;
    }
}

IDecompressor* ArchiveStorageReader::GetDecompressor(int compressionType)
{
    if (compressionType < 0 || compressionType >= kDecompressorCount)
        return nullptr;
    RecursiveMutexGuard lock(m_CacheLock);
    if (m_Decompressors[compressionType] == nullptr)
        m_Decompressors[compressionType] = CreateDecompressor(compressionType, kMemFile);
    return m_Decompressors[compressionType];
}
