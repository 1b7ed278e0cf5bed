#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/RecursiveMutex.h"

class LocalFileSystemHandler;
class MemoryFileSystem;

// Builds the handler of the player data archive for a data folder and mounts the archive file
// into it; null when the archive cannot be mounted. The archive file system registers it.
typedef FileSystemHandler* (*PlayerDataArchiveFactory)(const char* dataFolder, const char* archivePath);
void SetPlayerDataArchiveFactory(PlayerDataArchiveFactory factory);

// The process-wide owner of every handler. A path resolves to the last mounted handler that
// claims it, else to the default handler.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler* GetHandlerForPath(const char* path);
    void Mount(FileSystemHandler* handler);
    void Unmount(FileSystemHandler* handler);
    MemoryFileSystem* AcquireMemoryFileSystem();
    LocalFileSystemHandler* GetLocalFileSystem() { return m_LocalHandler; }
    FileSystemHandler* GetDefaultHandler();
    std::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    void MountPlayerDataArchive(const char* dataFolder, const char* archivePath);

private:
    FileSystemHandler* m_DefaultHandler = nullptr;
    LocalFileSystemHandler* m_LocalHandler = nullptr;
    FileSystemHandler* m_PlayerDataArchive = nullptr;
    FileSystemHandler* m_Chain = nullptr;
    MemoryFileSystem* m_MemoryFileSystem = nullptr;
    dynamic_array<FileSystemHandler*> m_Mounted{kMemFile};
    RecursiveMutex m_Lock;
    int32_t m_MemoryUseCount = 0;
};

void CreateFileSystem();
void DestroyFileSystem();
FileSystem& GetFileSystem();
FileSystem* GetFileSystemIfExists();

// The process-wide current directory (at most kMaxPathLength - 1 characters) against which the
// local handler makes relative paths absolute.
std::string GetCurrentDirectory();
std::string SetCurrentDirectory(const char* path);
