#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Files/FileEntry.h"

class FileAccessor;

// Entry conveniences; false or 0 when the entry has no handler.
bool Exists(FileEntry& entry);
bool IsDirectory(FileEntry& entry);
bool IsDirectoryEntry(FileEntry& entry);
bool CreateDirectory(FileEntry& entry);
bool Delete(FileEntry& entry, bool recursive);
bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values);
bool IsLocked(FileEntry& entry);
uint64_t GetFileLength(FileEntry& entry);

// Path operations. Only DirectoryExists, FileExists and CreateDirectoryAtPath make the path
// absolute first; the others resolve it as given.
bool DirectoryExists(const char* path);
bool FileExists(const char* path);
bool IsAbsoluteFilePath(const char* path);
std::string PathToAbsolutePath(const char* path);
bool GetFolderContentsAtPath(const char* path, uint32_t flags, std::set<std::string>& contents);
bool ReadStringFromFile(std::string* out, const char* path);
bool WriteBytesToFile(const void* data, uint64_t size, const char* path);
bool DeleteFileOrDirectory(const char* path);
bool CreateDirectoryAtPath(const char* path);
uint64_t GetFileLengthAtPath(const char* path);
bool SetFileFlagsAtPath(const char* path, uint32_t mask, uint32_t values);
bool IsPathLocked(const char* path);
bool ReadFileRange(const char* path, void* buffer, uint64_t offset, uint32_t size);

// Copy and move flags.
enum FileCopyFlags : uint32_t
{
    kCopyDeleteDestinationFirst = 1,
    // Move only (the low two bits equal to 2): keep an existing destination as a backup until
    // the move has succeeded.
    kMoveKeepBackup = 2,
};

// Copies an open source to an open destination in chunks of at most 64 KiB, then closes the
// destination; an empty source copies nothing.
bool CopyOpenFile(FileAccessor& reader, FileAccessor& writer);
bool CopyFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags);
bool MoveFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags);
bool MoveFileOrDirectoryByCopy(FileEntry& source, FileEntry& destination, uint32_t flags);

// Takes or releases an advisory lock through the entry's handler. A given accessor receives the
// entry and its open file without becoming responsible for closing it; the unlock closes it.
bool LockFileEntry(FileEntry& entry, FileLockOperation operation, FileAccessor* accessor);
