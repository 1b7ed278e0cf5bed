#include "Runtime/Files/FileSystem.h"

#include <atomic>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
std::atomic<FileSystem*> gFileSystem{nullptr};
PlayerDataArchiveFactory gPlayerDataArchiveFactory = nullptr;

RecursiveMutex gCurrentDirectoryLock;
char gCurrentDirectory[kMaxPathLength] = {};
} // namespace

void SetPlayerDataArchiveFactory(PlayerDataArchiveFactory factory)
{
    gPlayerDataArchiveFactory = factory;
}

FileSystem::FileSystem()
{
    m_LocalHandler = NewObjectWithLabel<LocalFileSystemiPhone>(kMemFile);
    m_DefaultHandler = m_LocalHandler;
    m_MemoryFileSystem = NewObjectWithLabel<MemoryFileSystem>(kMemFile, "mem:/");
}

FileSystem::~FileSystem()
{
    DeleteObjectWithLabel(m_MemoryFileSystem, kMemFile);
    DeleteObjectWithLabel(m_PlayerDataArchive, kMemFile);
    DeleteObjectWithLabel(m_Chain, kMemFile);
    DeleteObjectWithLabel(m_LocalHandler, kMemFile);
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    RecursiveMutexGuard lock(m_Lock);
    for (size_t i = m_Mounted.size(); i-- > 0;)
        if (m_Mounted[i]->ContainsPrefix(path))
            return m_Mounted[i];
    return m_DefaultHandler;
}

FileSystemHandler* FileSystem::GetDefaultHandler()
{
    RecursiveMutexGuard lock(m_Lock);
    return m_DefaultHandler;
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    RecursiveMutexGuard lock(m_Lock);
    m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    RecursiveMutexGuard lock(m_Lock);
    for (size_t i = m_Mounted.size(); i-- > 0;)
        if (m_Mounted[i] == handler)
            m_Mounted.erase(m_Mounted.begin() + i);
}

MemoryFileSystem* FileSystem::AcquireMemoryFileSystem()
{
    RecursiveMutexGuard lock(m_Lock);
    if (m_MemoryUseCount++ == 0)
        m_Mounted.push_back(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

std::string FileSystem::ToAbsolutePath(const char* path)
{
    {
        RecursiveMutexGuard lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->HasPrefix(path))
                return path;
    }
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        RecursiveMutexGuard lock(m_Lock);
        for (size_t i = 0; i < m_Mounted.size(); ++i)
            if (m_Mounted[i]->HasPrefix(path))
                return true;
    }
    return m_LocalHandler->HasPrefix(path);
}

void FileSystem::MountPlayerDataArchive(const char* dataFolder, const char* archivePath)
{
    FileEntry entry(archivePath);
    if (entry.m_Handler == nullptr || !entry.m_Handler->Exists(entry))
        return;
    RecursiveMutexGuard lock(m_Lock);
    if (m_PlayerDataArchive != nullptr)
    {
        ConsolePrintf("Player data archive is already mounted!");
        return;
    }
    FileSystemHandler* archive =
        gPlayerDataArchiveFactory != nullptr ? gPlayerDataArchiveFactory(dataFolder, archivePath) : nullptr;
    if (archive == nullptr)
    {
        ConsolePrintf("Failed to install Player data archive: %s!", archivePath);
        return;
    }
    HandlerChain* chain = NewObjectWithLabel<HandlerChain>(kMemFile);
    chain->Add(m_LocalHandler);
    chain->Add(archive);
    m_PlayerDataArchive = archive;
    m_Chain = chain;
    m_DefaultHandler = chain;
}

void CreateFileSystem()
{
    if (gFileSystem.load() == nullptr)
        gFileSystem.store(NewObjectWithLabel<FileSystem>(kMemFile));
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = gFileSystem.exchange(nullptr);
    DeleteObjectWithLabel(fileSystem, kMemFile);
}

FileSystem& GetFileSystem()
{
    return *gFileSystem.load();
}

FileSystem* GetFileSystemIfExists()
{
    return gFileSystem.load();
}

std::string GetCurrentDirectory()
{
    RecursiveMutexGuard lock(gCurrentDirectoryLock);
    return gCurrentDirectory;
}

std::string SetCurrentDirectory(const char* path)
{
    RecursiveMutexGuard lock(gCurrentDirectoryLock);
    std::string previous = gCurrentDirectory;
    CopyPathText(gCurrentDirectory, path);
    return previous;
}
