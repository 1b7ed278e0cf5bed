#include "Runtime/Archive/ArchiveStorageHeader.h"

#include <cstring>
#include <string_view>

const char* const kArchiveSignatureFS = "TovraFS";
const char* const kArchiveSignatureWeb = "TovraWeb";
const char* const kArchiveSignatureRaw = "TovraRaw";
const char* const kArchiveSignatureArchive = "TovraArchive";

namespace
{
bool IsOldStreamedSignature(const ArchiveStorageHeader& header)
{
    if (header.flags & kArchiveOldWebSignatureCompatibility)
        return false;
    return header.signature == kArchiveSignatureWeb || header.signature == kArchiveSignatureRaw;
}

// A TovraFS header written with the web signature is still a TovraFS header.
bool IsTovraFSHeader(const ArchiveStorageHeader& header)
{
    return header.signature == kArchiveSignatureFS || (header.flags & kArchiveOldWebSignatureCompatibility);
}
} // namespace

uint64_t ArchiveHeaderSize(const ArchiveStorageHeader& header)
{
    // Signature, version, two strings, size, two blocks-info sizes and flags.
    const uint64_t fields = 4 + 8 + 4 + 4 + 4;
    if (header.flags & kArchiveOldWebSignatureCompatibility)
        return strlen(kArchiveSignatureWeb) + 1 + header.engineVersion.size() + 1 + header.engineRevision.size() +
               1 + fields + 1;
    return header.signature.size() + 1 + header.engineVersion.size() + 1 + header.engineRevision.size() + 1 + fields;
}

uint64_t ArchiveBlocksInfoSize(const ArchiveBlocksInfo& blocksInfo)
{
    return kArchiveHashSize + 4 + 10 * uint64_t(blocksInfo.blocks.size());
}

uint64_t ArchiveDirectorySize(const ArchiveNodeArray& nodes)
{
    uint64_t size = 4;
    for (const ArchiveNode& node : nodes)
        size += 21 + node.path.size();
    return size;
}

uint64_t ArchiveBlocksInfoOffset(const ArchiveStorageHeader& header)
{
    if (header.flags & kArchiveBlocksInfoAtTheEnd)
    {
        if (header.size == 0)
            return ~uint64_t(0);
        return header.size - header.compressedBlocksInfoSize;
    }
    if (IsOldStreamedSignature(header))
        return 9;
    return ArchiveHeaderSize(header);
}

uint64_t ArchiveDataOffset(const ArchiveStorageHeader& header)
{
    if (header.signature == kArchiveSignatureArchive)
        return header.compressedBlocksInfoSize;
    uint64_t offset = IsTovraFSHeader(header) ? ArchiveHeaderSize(header) : 0;
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) == 0)
        offset += header.compressedBlocksInfoSize;
    return offset;
}

uint64_t ArchiveHeaderEnd(const ArchiveStorageHeader& header)
{
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) && header.size == 0)
        return 0;
    if (IsOldStreamedSignature(header))
        return header.compressedBlocksInfoSize;
    return ArchiveBlocksInfoOffset(header) + header.compressedBlocksInfoSize;
}

bool IsSafeArchiveNodePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view component(path.data() + start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}
