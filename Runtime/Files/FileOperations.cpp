#include "Runtime/Files/FileOperations.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
bool SameHandlers(const FileEntry& a, const FileEntry& b)
{
    return a.m_Handler == b.m_Handler && a.m_AccessorHandler == b.m_AccessorHandler;
}

bool IsFallbackError(FileSystemError error)
{
    return error == kFileErrorDifferentFileSystem || error == kFileErrorNotSupported;
}

void LogCleanupFailure(const FileEntry& source, const FileEntry& destination)
{
    ErrorString(FormatString("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                       source.m_Path, destination.m_Path));
}

void LogRollbackFailure(const char* source, const char* destination, const char* backup)
{
    WriteLogMessage(FormatString("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                           "Backup is located at '%s'",
                           source, destination, backup)
                        .c_str(),
                    0, __FILE__, __LINE__, kLogModeError | kLogModeFatal, 0);
}

// Removes the partial destination of a failed move; logs when that is not possible.
void CleanUpDestination(FileEntry& source, FileEntry& destination, bool recursive)
{
    if (destination.m_Handler == nullptr || !Delete(destination, recursive))
        LogCleanupFailure(source, destination);
}

bool CopyThroughAccessors(FileEntry& source, FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileReadMode) || !writer.Open(destination, kFileWriteMode))
        return false;
    return CopyOpenFile(reader, writer);
}
} // namespace

bool CopyOpenFile(FileAccessor& reader, FileAccessor& writer)
{
    uint64_t length = reader.GetFileLength();
    if (length == 0)
        return true;
    uint64_t chunk = length < 65536 ? length : 65536;
    void* buffer = MallocWithLabel(size_t(chunk), 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (buffer == nullptr)
        return false;
    uint64_t written = 0;
    bool ok = true;
    while (written < length)
    {
        uint64_t got = 0, put = 0;
        // A source that gives no bytes before its stated length would never let the loop end.
        if (!reader.Read(chunk, buffer, &got) || got == 0 || !writer.Write(got, buffer, &put))
        {
            ok = false;
            break;
        }
        written += put;
    }
    FreeWithLabel(buffer, kMemTempAlloc);
    return ok && writer.Close();
}

bool Exists(FileEntry& entry)
{
    return entry.m_Handler != nullptr && entry.m_Handler->Exists(entry);
}

bool IsDirectory(FileEntry& entry)
{
    return entry.m_Handler != nullptr && entry.m_Handler->IsDirectory(entry);
}

bool IsDirectoryEntry(FileEntry& entry)
{
    return IsDirectory(entry) && Exists(entry);
}

bool CreateDirectory(FileEntry& entry)
{
    return entry.m_Handler != nullptr && entry.m_Handler->CreateDirectory(entry);
}

bool Delete(FileEntry& entry, bool recursive)
{
    return entry.m_Handler != nullptr && entry.m_Handler->Delete(entry, recursive);
}

bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    return entry.m_Handler != nullptr && entry.m_Handler->SetFileFlags(entry, mask, values);
}

bool IsLocked(FileEntry& entry)
{
    return entry.m_Handler != nullptr && entry.m_Handler->IsLocked(entry);
}

uint64_t GetFileLength(FileEntry& entry)
{
    return entry.m_AccessorHandler != nullptr ? entry.m_AccessorHandler->GetFileLength(entry) : 0;
}

bool DirectoryExists(const char* path)
{
    FileEntry entry(PathToAbsolutePath(path).c_str());
    return IsDirectoryEntry(entry);
}

bool FileExists(const char* path)
{
    FileEntry entry(PathToAbsolutePath(path).c_str());
    return Exists(entry) && !IsDirectory(entry);
}

bool IsAbsoluteFilePath(const char* path)
{
    return GetFileSystem().IsAbsolutePath(path);
}

std::string PathToAbsolutePath(const char* path)
{
    return GetFileSystem().ToAbsolutePath(path);
}

bool GetFolderContentsAtPath(const char* path, uint32_t flags, std::set<std::string>& contents)
{
    FileEntry entry(path);
    if (entry.m_Handler == nullptr)
        return true;
    FileSystemEntryInfoArray elements(kMemDynamicArray);
    entry.m_Handler->Enumerate(entry, elements, false, nullptr, flags);
    for (const FileSystemEntryInfo& element : elements)
        contents.insert(element.path);
    return true;
}

bool ReadStringFromFile(std::string* out, const char* path)
{
    FileEntry entry(path);
    uint64_t length = GetFileLength(entry);
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileReadMode))
        return false;
    out->assign(size_t(length), '\0');
    uint64_t bytesRead = 0;
    bool ok = length == 0 || accessor.Read(length, out->data(), &bytesRead);
    accessor.Close();
    if (!ok || bytesRead != length)
    {
        out->clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, uint64_t size, const char* path)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileWriteMode))
        return false;
    uint64_t written = 0;
    bool ok = accessor.WriteAt(0, size, data, &written);
    accessor.Close();
    return ok;
}

bool DeleteFileOrDirectory(const char* path)
{
    FileEntry entry(path);
    return Delete(entry, true);
}

bool CreateDirectoryAtPath(const char* path)
{
    std::string absolute = PathToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (Exists(entry))
        return IsDirectory(entry);
    if (CreateDirectory(entry))
        return true;
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(),
                  GetFileSystem().GetLocalFileSystem()->GetLastErrorText().c_str());
    return false;
}

uint64_t GetFileLengthAtPath(const char* path)
{
    FileEntry entry(path);
    return GetFileLength(entry);
}

bool SetFileFlagsAtPath(const char* path, uint32_t mask, uint32_t values)
{
    FileEntry entry(path);
    return SetFileFlags(entry, mask, values);
}

bool IsPathLocked(const char* path)
{
    FileEntry entry(path);
    return IsLocked(entry);
}

bool ReadFileRange(const char* path, void* buffer, uint64_t offset, uint32_t size)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileReadMode))
        return false;
    uint64_t bytesRead = 0;
    bool ok = accessor.ReadAt(offset, size, buffer, &bytesRead);
    accessor.Close();
    return ok;
}

bool CopyFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (source.m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if ((flags & kCopyDeleteDestinationFirst) != 0)
        Delete(destination, true);
    if (!IsDirectory(source))
    {
        if (SameHandlers(source, destination))
            return source.m_Handler->Copy(source, destination);
        return CopyThroughAccessors(source, destination);
    }

    CreateDirectory(destination);
    FileSystemEntryInfoArray elements(kMemTempAlloc);
    source.m_Handler->Enumerate(source, elements, false, nullptr, 0);
    for (const FileSystemEntryInfo& element : elements)
    {
        std::string name = element.path;
        size_t separator = name.find_last_of("/\\");
        if (separator != std::string::npos)
            name.erase(0, separator + 1);
        // Names come from the source's listing; one that would climb out of the destination is refused.
        if (IsUnsafePathComponent(name))
        {
            ErrorString(FormatString("Refusing to copy '%s': its name leaves the destination '%s'.", element.path,
                               destination.m_Path));
            return false;
        }
        FileEntry child(element.path);
        FileEntry childDestination((std::string(destination.m_Path) + "/" + name).c_str());
        if (!CopyFileOrDirectory(child, childDestination, kCopyDeleteDestinationFirst))
            return false;
    }
    return true;
}

bool MoveFileOrDirectoryByCopy(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (!CopyFileOrDirectory(source, destination, flags))
    {
        CleanUpDestination(source, destination, true);
        return false;
    }
    if (source.m_Handler == nullptr)
    {
        CleanUpDestination(source, destination, false);
        return false;
    }
    if (!IsDirectory(source))
    {
        if (Delete(source, false))
            return true;
        CleanUpDestination(source, destination, false);
        return false;
    }

    FileEntry temporary(AppendExtension(source.m_Path, "tmp").c_str());
    if (SameHandlers(temporary, source))
    {
        if (!source.m_Handler->Move(source, temporary))
        {
            if (!IsFallbackError(source.m_Error))
            {
                CleanUpDestination(source, destination, true);
                return false;
            }
            temporary = source;
        }
    }
    else
    {
        source.m_Error = kFileErrorDifferentFileSystem;
        temporary = source;
    }
    if (Delete(temporary, true))
        return true;

    source.m_Error = temporary.m_Error;
    if (!CopyFileOrDirectory(destination, source, 0))
        LogRollbackFailure(source.m_Path, destination.m_Path, destination.m_Path);
    return false;
}

bool MoveFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (source.m_Handler != nullptr && SameHandlers(source, destination))
    {
        if (source.m_Handler->Move(source, destination))
            return true;
        if (!IsFallbackError(source.m_Error))
            return false;
    }
    else
        source.m_Error = kFileErrorDifferentFileSystem;

    bool madeBackup = false;
    FileEntry backup;
    if ((flags & 3) == kMoveKeepBackup && Exists(destination))
    {
        backup.SetPath(AppendExtension(destination.m_Path, "bak").c_str());
        if (!SameHandlers(backup, destination))
        {
            destination.m_Error = kFileErrorDifferentFileSystem;
            return false;
        }
        if (!destination.m_Handler->Move(destination, backup))
            return false;
        SetFileFlags(backup, 11, 3);
        madeBackup = true;
    }

    if (MoveFileOrDirectoryByCopy(source, destination, flags))
    {
        if (madeBackup && (backup.m_Handler == nullptr || !Delete(backup, true)))
            ErrorString(FormatString("Unable to delete backup after file move operation from '%s' to '%s'.", source.m_Path,
                               destination.m_Path));
        return true;
    }
    if (madeBackup)
    {
        if (SameHandlers(backup, destination))
        {
            if (backup.m_Handler->Move(backup, destination))
                return false;
        }
        else
            backup.m_Error = kFileErrorDifferentFileSystem;
        LogRollbackFailure(source.m_Path, destination.m_Path, backup.m_Path);
    }
    return false;
}

bool LockFileEntry(FileEntry& entry, FileLockOperation operation, FileAccessor* accessor)
{
    if (entry.m_Handler == nullptr || !entry.m_Handler->Lock(entry, operation))
        return false;
    if (accessor != nullptr)
    {
        accessor->m_Entry = entry;
        accessor->m_Entry.m_File = entry.m_File;
    }
    return true;
}
