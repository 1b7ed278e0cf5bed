#pragma once
#include "Runtime/Archive/ArchiveStorageHeader.h"

class FileAccessor;

// Readers of the archive's stored structures over an open file positioned where the structure
// starts. Results: 0 success, 1 the data ended early or a read or seek failed (or a count or size
// does not fit the bytes that remain), -1 not a readable archive. They never log: the reader that
// calls them reports in its own words.

// True when the string at the current position is one of the four signatures.
bool IsArchiveStreamSignature(FileAccessor& file);
// Reads the signature into the header; a "TovraWeb" signature followed by format version 6 is a
// TovraFS archive written with the web signature.
int ReadArchiveSignature(FileAccessor& file, ArchiveStorageHeader& header);
// The old streamed header ("TovraWeb" and "TovraRaw") after its signature: one streamed block.
int ReadLegacyArchiveHeader(FileAccessor& file, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo);
// The TovraFS header fields after the signature.
int ReadTovraFSHeader(FileAccessor& file, ArchiveStorageHeader& header);
// Hash and block table.
int ReadArchiveBlocksInfo(FileAccessor& file, ArchiveBlocksInfo& blocksInfo);
// Node count and nodes.
int ReadArchiveDirectory(FileAccessor& file, ArchiveNodeArray& nodes);
// The "TovraArchive" descriptor after its signature; its positions are positions of the file.
int ReadArchiveDescriptor(FileAccessor& file, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo,
                          ArchiveNodeArray& nodes);
// The directory at the start of an old streamed archive's data.
int ReadLegacyArchiveDirectory(FileAccessor& file, ArchiveNodeArray& nodes);
