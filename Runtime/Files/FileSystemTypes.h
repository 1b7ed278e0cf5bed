#pragma once
#include <cstddef>
#include <cstdint>

// Open modes of FileAccessorHandler::Open.
enum FileMode : int
{
    kFileReadMode = 0,
    kFileWriteMode = 1,
    kFileReadWriteMode = 2,
    kFileAppendMode = 3,
};

// Seek origins; any other value counts from the start.
enum FileOrigin : int
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

// Lock operations carry the values of the POSIX flock operations.
enum FileLockOperation : int
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};

// The last failure of an operation on an entry. No other values occur.
enum FileSystemError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorDifferentFileSystem = 10,
    kFileErrorUnknown = 14,
    kFileErrorNotSupported = 15,
};

FileSystemError FileSystemErrorFromErrno(int error);

// A modification time. A POSIX time keeps its sign in the high seconds.
struct FileTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0;
    uint32_t lowSeconds = 0;

    static FileTime FromPosixSeconds(int64_t seconds)
    {
        FileTime time;
        time.lowSeconds = uint32_t(seconds);
        time.highSeconds = seconds < 0 ? 0xFFFF : 0;
        return time;
    }
    bool IsEmpty() const { return highSeconds == 0 && fraction == 0 && lowSeconds == 0; }
    bool operator==(const FileTime&) const = default;
};

// Paths live in fixed buffers: at most kMaxPathLength - 1 characters are kept.
constexpr size_t kMaxPathLength = 1040;

// Copies text into a path buffer, cut at kMaxPathLength - 1 characters and terminated.
void CopyPathText(char (&destination)[kMaxPathLength], const char* source);

// One element of an enumeration.
struct FileSystemEntryInfo
{
    char path[kMaxPathLength] = {};
    uint64_t size = 0; // not filled by enumeration
    FileTime modified;
    uint8_t isDirectory = 0;
    uint8_t isSymLink = 0;
    uint8_t isHidden = 0;
};

// Enumeration filter flags; 0 keeps everything.
enum FileEnumerationFlags : uint32_t
{
    kSkipHiddenFiles = 0x2,
    kSkipHiddenDirectories = 0x4,
    kSkipVisibleFiles = 0x8,
    kSkipVisibleDirectories = 0x10,
    kSkipIgnoredNames = 0x20,
    kSkipTemporaryFiles = 0x40,
};

// Every handler filters enumerated elements the same way. `name` is the last path component.
bool ShouldSkipEnumeratedEntry(const char* name, bool isDirectory, bool isHidden, uint32_t flags);

// Per-entry record that no handler of this system fills.
struct FileEntryRecord
{
    uint64_t words[2] = {};
};
