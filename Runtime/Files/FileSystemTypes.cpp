#include "Runtime/Files/FileSystemTypes.h"

#include <cerrno>
#include <cstring>

FileSystemError FileSystemErrorFromErrno(int error)
{
    switch (error)
    {
        case 0: return kFileErrorNone;
        case EPERM:
        case EACCES: return kFileErrorAccessDenied;
        case ENOENT: return kFileErrorNotFound;
        case EXDEV: return kFileErrorDifferentFileSystem;
        default: return kFileErrorUnknown;
    }
}

void CopyPathText(char (&destination)[kMaxPathLength], const char* source)
{
    size_t length = source != nullptr ? strnlen(source, kMaxPathLength - 1) : 0;
    memmove(destination, source, length);
    destination[length] = '\0';
}

static char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

static bool EndsWithCaseInsensitive(const char* name, size_t length, const char* ending)
{
    size_t endingLength = strlen(ending);
    if (endingLength > length)
        return false;
    const char* tail = name + length - endingLength;
    for (size_t i = 0; i < endingLength; ++i)
        if (FoldAscii(tail[i]) != FoldAscii(ending[i]))
            return false;
    return true;
}

bool ShouldSkipEnumeratedEntry(const char* name, bool isDirectory, bool isHidden, uint32_t flags)
{
    uint32_t visibilityFlag = isDirectory ? (isHidden ? kSkipHiddenDirectories : kSkipVisibleDirectories)
                                          : (isHidden ? kSkipHiddenFiles : kSkipVisibleFiles);
    if ((flags & visibilityFlag) != 0)
        return true;
    if ((flags & (kSkipIgnoredNames | kSkipTemporaryFiles)) == 0)
        return false;
    size_t length = strlen(name);
    if ((flags & kSkipIgnoredNames) != 0)
    {
        if (name[0] == '.')
            return true;
        if (length == 3 && EndsWithCaseInsensitive(name, length, "cvs"))
            return true;
        if (length > 0 && name[length - 1] == '~')
            return true;
    }
    if ((flags & kSkipTemporaryFiles) != 0 && !isDirectory && EndsWithCaseInsensitive(name, length, ".tmp"))
        return true;
    return false;
}
