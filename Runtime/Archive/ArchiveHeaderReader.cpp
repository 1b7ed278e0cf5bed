#include "Runtime/Archive/ArchiveHeaderReader.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Files/FileAccessor.h"

namespace
{
// Counts from the archive are checked against the bytes that remain before anything is sized
// by them.
uint64_t RemainingBytes(FileAccessor& file)
{
    const uint64_t length = file.GetFileLength();
    const uint64_t position = file.GetPosition();
    return position < length ? length - position : 0;
}

bool ReadBytes(FileAccessor& file, void* buffer, uint64_t size)
{
    uint64_t read = 0;
    return file.Read(size, buffer, &read) && read == size;
}

bool ReadU16(FileAccessor& file, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(file, bytes, 2))
        return false;
    value = uint16_t(bytes[0] << 8 | bytes[1]);
    return true;
}

bool ReadU32(FileAccessor& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(file, bytes, 4))
        return false;
    value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

bool ReadU64(FileAccessor& file, uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(file, high) || !ReadU32(file, low))
        return false;
    value = uint64_t(high) << 32 | low;
    return true;
}

// Reads up to the zero byte. Returns false when the data ends first; `text` keeps what was read.
bool ReadString(FileAccessor& file, std::string& text)
{
    text.clear();
    for (;;)
    {
        char c;
        uint64_t read = 0;
        if (!file.Read(1, &c, &read) || read != 1)
            return false;
        if (c == '\0')
            return true;
        text.push_back(c);
    }
}

bool ReadNode(FileAccessor& file, ArchiveNode& node)
{
    return ReadU64(file, node.offset) && ReadU64(file, node.size) && ReadU32(file, node.flags) &&
           ReadString(file, node.path);
}

bool HasExtensionOfSerializedFile(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}
} // namespace

bool IsArchiveStreamSignature(FileAccessor& file)
{
    std::string signature;
    ReadString(file, signature);
    return signature == kArchiveSignatureFS || signature == kArchiveSignatureWeb ||
           signature == kArchiveSignatureRaw || signature == kArchiveSignatureArchive;
}

int ReadArchiveSignature(FileAccessor& file, ArchiveStorageHeader& header)
{
    if (!ReadString(file, header.signature))
        return 1;
    if (header.signature == kArchiveSignatureFS)
        return 0;
    if (header.signature == kArchiveSignatureWeb)
    {
        const uint64_t position = file.GetPosition();
        uint32_t version = 0;
        if (ReadU32(file, version) && version == kArchiveFormatVersion)
        {
            header.signature = kArchiveSignatureFS;
            header.flags |= kArchiveOldWebSignatureCompatibility;
        }
        if (!file.Seek(int64_t(position), kSeekBegin))
            return 1;
        header.flags &= ~uint32_t(0x7F);
        return 0;
    }
    if (header.signature == kArchiveSignatureRaw || header.signature == kArchiveSignatureArchive)
    {
        header.flags = (header.flags & ~uint32_t(0x7F)) | kArchiveBlocksAndDirectoryInfoCombined;
        return 0;
    }
    return -1;
}

int ReadLegacyArchiveHeader(FileAccessor& file, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo)
{
    const bool web = header.signature == kArchiveSignatureWeb;
    if (!web && header.signature != kArchiveSignatureRaw)
        return -1;
    if (!ReadU32(file, header.version) || !ReadString(file, header.engineVersion) ||
        !ReadString(file, header.engineRevision))
        return 1;
    if (header.version >= 4)
    {
        uint8_t hash[kArchiveHashSize];
        uint32_t checksum;
        if (!ReadBytes(file, hash, sizeof(hash)) || !ReadU32(file, checksum))
            return 1;
    }
    uint32_t minimumStreamedBytes, headerSize, levelsToDownload, levelCount;
    if (!ReadU32(file, minimumStreamedBytes) || !ReadU32(file, headerSize) || !ReadU32(file, levelsToDownload) ||
        !ReadU32(file, levelCount))
        return 1;
    // The last level gives the sizes of the whole data area, so there must be one.
    if (levelsToDownload > levelCount || levelCount == 0 || uint64_t(levelCount) * 8 > RemainingBytes(file))
        return 1;
    uint32_t compressedSize = 0, uncompressedSize = 0;
    for (uint32_t level = 0; level < levelCount; ++level)
        if (!ReadU32(file, compressedSize) || !ReadU32(file, uncompressedSize))
            return 1;
    uint32_t completeFileSize = 0, ignored;
    if (header.version >= 2 && !ReadU32(file, completeFileSize))
        return 1;
    if (header.version >= 3 && !ReadU32(file, ignored))
        return 1;

    header.size = completeFileSize;
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;
    std::fill(std::begin(blocksInfo.hash), std::end(blocksInfo.hash), 0);
    StorageBlock block;
    block.compressedSize = compressedSize;
    block.uncompressedSize = uncompressedSize;
    block.flags = uint16_t(kStorageBlockStreamed | (web ? 1 : 0));
    blocksInfo.blocks.clear();
    blocksInfo.blocks.push_back(block);
    return 0;
}

int ReadTovraFSHeader(FileAccessor& file, ArchiveStorageHeader& header)
{
    if (header.signature != kArchiveSignatureFS)
        return -1;
    const uint32_t webCompatibility = header.flags & kArchiveOldWebSignatureCompatibility;
    if (!ReadU32(file, header.version) || !ReadString(file, header.engineVersion) ||
        !ReadString(file, header.engineRevision) || !ReadU64(file, header.size) ||
        !ReadU32(file, header.compressedBlocksInfoSize) || !ReadU32(file, header.uncompressedBlocksInfoSize) ||
        !ReadU32(file, header.flags))
        return 1;
    header.flags |= webCompatibility;
    if (header.version > kArchiveFormatVersion || header.compressedBlocksInfoSize > header.uncompressedBlocksInfoSize)
        return -1;
    return 0;
}

int ReadArchiveBlocksInfo(FileAccessor& file, ArchiveBlocksInfo& blocksInfo)
{
    uint32_t count;
    if (!ReadBytes(file, blocksInfo.hash, kArchiveHashSize) || !ReadU32(file, count))
        return 1;
    if (uint64_t(count) * 10 > RemainingBytes(file))
        return 1;
    blocksInfo.blocks.clear();
    blocksInfo.blocks.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        StorageBlock block;
        if (!ReadU32(file, block.uncompressedSize) || !ReadU32(file, block.compressedSize) ||
            !ReadU16(file, block.flags))
            return 1;
        blocksInfo.blocks.push_back(block);
    }
    return 0;
}

int ReadArchiveDirectory(FileAccessor& file, ArchiveNodeArray& nodes)
{
    uint32_t count;
    if (!ReadU32(file, count))
        return 1;
    if (uint64_t(count) * 21 > RemainingBytes(file))
        return 1;
    nodes.clear();
    nodes.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode node;
        if (!ReadNode(file, node))
            return 1;
        nodes.push_back(std::move(node));
    }
    return 0;
}

int ReadArchiveDescriptor(FileAccessor& file, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo,
                          ArchiveNodeArray& nodes)
{
    uint64_t descriptor;
    if (!ReadU64(file, descriptor) || descriptor > uint64_t(INT64_MAX) || !file.Seek(int64_t(descriptor), kSeekBegin))
        return 1;
    if (!ReadU32(file, header.version))
        return 1;
    if (header.version != kArchiveDescriptorVersion)
        return -1;
    uint8_t hash[kArchiveHashSize];
    uint32_t ignoredA, ignoredB, tablesOffset;
    if (!ReadString(file, header.engineVersion) || !ReadString(file, header.engineRevision) ||
        !ReadBytes(file, hash, sizeof(hash)) || !ReadU32(file, ignoredA) || !ReadU32(file, ignoredB) ||
        !ReadU32(file, tablesOffset))
        return 1;
    uint32_t dataOffset;
    if (!file.Seek(int64_t(descriptor + tablesOffset), kSeekBegin) || !ReadU32(file, dataOffset))
        return 1;
    header.compressedBlocksInfoSize = dataOffset;
    header.uncompressedBlocksInfoSize = dataOffset;
    header.flags = kArchiveBlocksAndDirectoryInfoCombined;
    if (ReadArchiveDirectory(file, nodes) != 0)
        return 1;

    uint32_t blockCount;
    if (!ReadU32(file, blockCount))
        return 1;
    blocksInfo.blocks.clear();
    if (blockCount == 0)
        return 0;
    // K+1 stream positions of 8 bytes, then K+1 entries of 16 bytes.
    if ((uint64_t(blockCount) + 1) * 24 > RemainingBytes(file))
        return 1;
    dynamic_array<uint64_t> positions(kMemTempAlloc);
    positions.resize_initialized(blockCount + 1, 0);
    for (uint64_t& position : positions)
        if (!ReadU64(file, position))
            return 1;
    blocksInfo.blocks.resize_initialized(blockCount, StorageBlock());
    uint64_t previousCompressed = 0;
    uint32_t previousCode = 0, previousStreamed = 0;
    for (uint32_t i = 0; i <= blockCount; ++i)
    {
        uint64_t compressed;
        uint32_t code, streamed;
        if (!ReadU64(file, compressed) || !ReadU32(file, code) || !ReadU32(file, streamed))
            return 1;
        if (i > 0)
        {
            // Sizes are differences of positions: positions that go backwards or blocks that do
            // not fit a block entry make a damaged table.
            const uint64_t uncompressedSize = positions[i] - positions[i - 1];
            const uint64_t compressedSize = compressed - previousCompressed;
            if (positions[i] < positions[i - 1] || compressed < previousCompressed ||
                compressedSize > UINT32_MAX || uncompressedSize > UINT32_MAX)
                return 1;
            StorageBlock& block = blocksInfo.blocks[i - 1];
            block.uncompressedSize = uint32_t(uncompressedSize);
            block.compressedSize = uint32_t(compressedSize);
            block.flags = uint16_t((previousCode & kStorageBlockCompressionTypeMask) | ((previousStreamed & 1) << 6));
        }
        previousCompressed = compressed;
        previousCode = code;
        previousStreamed = streamed;
    }
    return 0;
}

int ReadLegacyArchiveDirectory(FileAccessor& file, ArchiveNodeArray& nodes)
{
    uint32_t count;
    if (!ReadU32(file, count))
        return 1;
    // A node takes at least its path's zero byte, offset and size.
    if (uint64_t(count) * 9 > RemainingBytes(file))
        return 1;
    ArchiveNodeArray parsed(kMemFile);
    parsed.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode node;
        uint32_t offset, size;
        if (!ReadString(file, node.path) || !ReadU32(file, offset) || !ReadU32(file, size))
            return 1;
        node.offset = offset;
        node.size = size;
        node.flags = HasExtensionOfSerializedFile(node.path) ? uint32_t(kArchiveNodeSerializedFile) : 0u;
        parsed.push_back(std::move(node));
    }
    nodes = std::move(parsed);
    return 0;
}
