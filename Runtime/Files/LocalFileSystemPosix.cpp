#include "Runtime/Files/LocalFileSystemPosix.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// Nothing in this system sets the POSIX application folder; the device handler overrides it.
char gApplicationFolder[kMaxPathLength] = {};

FILE* StreamOf(FileEntry& entry)
{
    return static_cast<FILE*>(entry.m_File);
}

void RecordErrno(FileEntry& entry)
{
    entry.m_Error = FileSystemErrorFromErrno(errno);
}
} // namespace

bool LocalFileSystemPosix::Open(FileEntry& entry, FileMode mode, uint32_t)
{
    static const char* const kModeTexts[] = {"rb", "wb", "r+b", "ab"};
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    entry.m_File = nullptr;
    if (mode < kFileReadMode || mode > kFileAppendMode)
    {
        entry.m_Error = kFileErrorUnknown;
        return false;
    }
    errno = 0;
    FILE* stream = fopen(entry.m_Path, kModeTexts[mode]);
    if (stream == nullptr && mode == kFileReadWriteMode)
        stream = fopen(entry.m_Path, "w+b");
    if (stream == nullptr)
    {
        RecordErrno(entry);
        if (entry.m_Error == kFileErrorNone)
            entry.m_Error = kFileErrorUnknown;
        return false;
    }
    if (mode == kFileAppendMode)
        fseeko(stream, 0, SEEK_END);
    entry.m_File = stream;
    entry.m_Error = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    if (fseeko(stream, off_t(offset), SEEK_SET) != 0)
    {
        RecordErrno(entry);
        return false;
    }
    size_t count = fread(buffer, 1, size_t(size), stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (ferror(stream))
    {
        RecordErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    size_t count = fread(buffer, 1, size_t(size), stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (ferror(stream))
    {
        RecordErrno(entry);
        return false;
    }
    entry.m_Error = kFileErrorNone;
    return count > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data,
                                   uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, off_t(offset), SEEK_SET) != 0)
    {
        RecordErrno(entry);
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    size_t count = fwrite(data, 1, size_t(size), stream);
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    if (ferror(stream))
    {
        RecordErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.m_File = nullptr;
    entry.m_Error = kFileErrorNone;
    if (fclose(stream) != 0)
    {
        RecordErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, off_t(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::GetPosition(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    return stream != nullptr ? uint64_t(int64_t(ftello(stream))) : 0;
}

bool LocalFileSystemPosix::SetLength(FileEntry& entry, uint64_t length)
{
    return truncate(entry.m_Path, off_t(length)) == 0;
}

uint64_t LocalFileSystemPosix::GetFileLength(FileEntry& entry)
{
    struct stat info;
    return stat(entry.m_Path, &info) == 0 ? uint64_t(info.st_size) : 0;
}

std::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (HasPrefix(path))
        return path;
    if (path != nullptr && path[0] == '~')
        return GetHomeFolder() + (path + 1);
    return JoinPath(GetCurrentDirectory(), path != nullptr ? path : "");
}

bool LocalFileSystemPosix::GetParentPath(const char* path, std::string& parent)
{
    std::string text = path;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    size_t end = text.find_last_not_of('/');
    text.resize(end == std::string::npos ? 0 : end + 1);
    size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    struct stat info;
    return stat(entry.m_Path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(FileEntry& entry)
{
    struct stat info;
    return lstat(entry.m_Path, &info) == 0 && S_ISLNK(info.st_mode);
}

FileTime LocalFileSystemPosix::GetLastModified(FileEntry& entry)
{
    struct stat info;
    if (stat(entry.m_Path, &info) != 0)
        return FileTime();
    return FileTime::FromPosixSeconds(int64_t(info.st_mtime));
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    if (DirectoryExists(entry.m_Path))
    {
        std::set<std::string> children;
        GetFolderContentsAtPath(entry.m_Path, 0, children);
        for (const std::string& child : children)
            if (IsPathLocked(child.c_str()))
                return true;
        return false;
    }
    if (!FileExists(entry.m_Path))
        return false;
    FileEntry probe(entry);
    if (!Open(probe, kFileReadMode, 0))
        return true;
    int descriptor = fileno(StreamOf(probe));
    bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    Close(probe);
    return locked;
}

bool LocalFileSystemPosix::CreateAsFile(FileEntry& entry)
{
    FILE* stream = fopen(entry.m_Path, "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileEntry& entry)
{
    return mkdir(entry.m_Path, 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    if (IsDirectory(entry))
    {
        if (IsSymLink(entry))
            return unlink(entry.m_Path) == 0;
        if (recursive)
        {
            FileSystemEntryInfoArray children(kMemDynamicArray);
            Enumerate(entry, children, false, nullptr, 0);
            for (const FileSystemEntryInfo& child : children)
            {
                FileEntry childEntry;
                CopyPathText(childEntry.m_Path, child.path);
                InitEntry(childEntry);
                Delete(childEntry, true);
            }
        }
        return rmdir(entry.m_Path) == 0;
    }
    return unlink(entry.m_Path) == 0;
}

bool LocalFileSystemPosix::ReadLink(FileEntry& entry, FileEntry& target)
{
    if (!IsSymLink(entry))
    {
        target.SetPath(entry.m_Path);
        return true;
    }
    char buffer[1024];
    ssize_t length = readlink(entry.m_Path, buffer, sizeof(buffer));
    if (length < 0 || size_t(length) >= sizeof(buffer))
        return false;
    buffer[length] = '\0';
    target.SetPath(buffer);
    return true;
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, FileLockOperation operation)
{
    if (operation == kFileUnlock)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (operation != kFileLockShared && operation != kFileLockExclusive)
        return false;
    if (StreamOf(entry) == nullptr && !Open(entry, kFileReadWriteMode, 1))
        return false;
    int lockOperation = (operation == kFileLockShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (flock(fileno(StreamOf(entry)), lockOperation) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntry& source, FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.OpenPath(source.m_Path, kFileReadMode) || !writer.OpenPath(destination.m_Path, kFileWriteMode))
        return false;
    return CopyOpenFile(reader, writer);
}

bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& destination)
{
    std::string from = ToAbsolutePath(source.m_Path);
    std::string to = ToAbsolutePath(destination.m_Path);
    errno = 0;
    source.m_Error = rename(from.c_str(), to.c_str()) == 0 ? kFileErrorNone : FileSystemErrorFromErrno(errno);
    return source.m_Error == kFileErrorNone;
}

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                                     uint32_t flags)
{
    DIR* directory = opendir(entry.m_Path);
    if (directory == nullptr)
        return false;
    std::string base = entry.m_Path;
    if (base.empty() || base.back() != '/')
        base += '/';
    bool ok = true;
    while (struct dirent* record = readdir(directory))
    {
        const char* name = record->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        FileSystemEntryInfo& info = out.emplace_back();
        CopyPathText(info.path, (base + name).c_str());
        struct stat status;
        if (stat(info.path, &status) == 0)
        {
            info.isDirectory = S_ISDIR(status.st_mode);
            info.modified = FileTime::FromPosixSeconds(int64_t(status.st_mtime));
        }
        // The link flag comes from the link itself; following links would never report one.
        struct stat linkStatus;
        info.isSymLink = lstat(info.path, &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
        info.isHidden = name[0] == '.';
        if (ShouldSkipEnumeratedEntry(name, info.isDirectory, info.isHidden, flags))
        {
            out.pop_back();
            continue;
        }
        // Linked directories are listed but not entered: a link to an ancestor would never end.
        if (info.isDirectory && recursive && !info.isSymLink)
        {
            FileEntry child;
            CopyPathText(child.m_Path, info.path);
            InitEntry(child);
            if (!Enumerate(child, out, recursive, reserved, flags))
            {
                ok = false;
                break;
            }
        }
    }
    closedir(directory);
    return ok;
}

bool LocalFileSystemPosix::ReservedOperation(FileEntry& entry)
{
    entry.m_Error = kFileErrorNotSupported;
    return false;
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    return access(entry.m_Path, F_OK) == 0;
}

std::string LocalFileSystemPosix::GetApplicationFolder()
{
    return gApplicationFolder;
}

std::string LocalFileSystemPosix::GetApplicationContentsFolder()
{
    return DeleteLastPathComponent(GetApplicationFolder());
}

std::string LocalFileSystemPosix::GetManagedFolder()
{
    return JoinPath(GetDataFolder(), "Managed");
}

std::string LocalFileSystemPosix::GetDataFolder()
{
    return JoinPath(GetApplicationContentsFolder(), "Data");
}

std::string LocalFileSystemPosix::GetCachesFolder()
{
    std::string appData = GetUserAppDataFolder();
    if (appData.empty())
        return std::string();
    std::string caches = JoinPath(appData, "Caches");
    CreateDirectoryAtPath(caches.c_str());
    return caches;
}

std::string LocalFileSystemPosix::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::string();
    std::string folder = JoinPath(home, ".config/tovra3d");
    if (!DirectoryExists(folder.c_str()))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t* available)
{
    struct statvfs info;
    if (statvfs(path, &info) != 0)
    {
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    *available = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

std::string LocalFileSystemPosix::GetHomeFolder()
{
    RecursiveMutexGuard lock(m_HomeLock);
    if (m_HomeFolder.empty())
    {
        const char* home = getenv("HOME");
        if (home == nullptr)
        {
            struct passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home != nullptr)
            m_HomeFolder = home;
    }
    return m_HomeFolder;
}
