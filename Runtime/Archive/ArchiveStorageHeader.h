#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/dynamic_array.h"

// The archive container: a header, a blocks-info section (block table and directory) and a data
// area of back-to-back blocks that together make one uncompressed data stream. Every stored
// integer is big-endian.

extern const char* const kArchiveSignatureFS;      // "TovraFS", the current form
extern const char* const kArchiveSignatureWeb;     // "TovraWeb", old streamed form (LZMA)
extern const char* const kArchiveSignatureRaw;     // "TovraRaw", old streamed form (stored)
extern const char* const kArchiveSignatureArchive; // "TovraArchive"

constexpr uint32_t kArchiveFormatVersion = 6;
constexpr uint32_t kArchiveDescriptorVersion = 5; // of the "TovraArchive" form
constexpr uint32_t kArchiveHashSize = 16;

enum ArchiveHeaderFlags : uint32_t
{
    kArchiveCompressionTypeMask = 0x3F,
    kArchiveBlocksAndDirectoryInfoCombined = 0x40,
    kArchiveBlocksInfoAtTheEnd = 0x80,
    kArchiveOldWebSignatureCompatibility = 0x100,
};

enum StorageBlockFlags : uint16_t
{
    kStorageBlockCompressionTypeMask = 0x3F,
    kStorageBlockStreamed = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 1,
    kArchiveNodeSerializedFile = 4,
};

struct ArchiveStorageHeader
{
    std::string signature = kArchiveSignatureFS;
    uint32_t version = kArchiveFormatVersion;
    std::string engineVersion = "5.x.x";
    std::string engineRevision = "5.3.5f1";
    uint64_t size = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;
};

struct StorageBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;

    int CompressionType() const { return flags & kStorageBlockCompressionTypeMask; }
    bool IsStreamed() const { return (flags & kStorageBlockStreamed) != 0; }
};

struct ArchiveNode
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    std::string path;
};

struct ArchiveBlocksInfo
{
    uint8_t hash[kArchiveHashSize] = {};
    dynamic_array<StorageBlock> blocks = dynamic_array<StorageBlock>(kMemFile);
};

typedef dynamic_array<ArchiveNode> ArchiveNodeArray;

// Bytes of the TovraFS header area; with the web-signature compatibility the area is one byte
// longer than its fields.
uint64_t ArchiveHeaderSize(const ArchiveStorageHeader& header);
uint64_t ArchiveBlocksInfoSize(const ArchiveBlocksInfo& blocksInfo);
uint64_t ArchiveDirectorySize(const ArchiveNodeArray& nodes);
// Relative to the archive's start; all bits set when the section lies at an unknown end.
uint64_t ArchiveBlocksInfoOffset(const ArchiveStorageHeader& header);
uint64_t ArchiveDataOffset(const ArchiveStorageHeader& header);
// Bytes a growing stream must hold before the reader can be opened on it.
uint64_t ArchiveHeaderEnd(const ArchiveStorageHeader& header);

// True for a node path that stays inside the folder it is mounted under: not empty, no leading
// '/', no '\', and no empty, "." or ".." component.
bool IsSafeArchiveNodePath(const std::string& path);
