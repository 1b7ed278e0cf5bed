#include "Runtime/Archive/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
RecursiveMutex gInstanceLock;
AssetBundleFileSystem* gInstance = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    RecursiveMutexGuard lock(gInstanceLock);
    DeleteObjectWithLabel(gInstance, kMemFile);
    gInstance = nullptr;
}

InitCleanupRegistrar gAssetBundleFileSystemCleanup(nullptr, DestroyAssetBundleFileSystem);
} // namespace

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    RecursiveMutexGuard lock(gInstanceLock);
    if (gInstance == nullptr)
        gInstance = NewObjectWithLabel<AssetBundleFileSystem>(kMemFile);
    return *gInstance;
}

AssetBundleFileSystem::AssetBundleFileSystem() = default;

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (m_Registered)
        if (FileSystem* fileSystem = GetFileSystemIfExists())
            fileSystem->Unmount(this);
    DeleteObjectWithLabel(m_ArchiveFileSystem, kMemFile);
}

bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    RecursiveMutexGuard lock(m_Lock);
    if (!m_Registered)
    {
        if (FileSystem* fileSystem = GetFileSystemIfExists())
            fileSystem->Mount(this);
        m_Registered = true;
    }
    if (m_ArchiveFileSystem == nullptr)
        m_ArchiveFileSystem = NewObjectWithLabel<ArchiveFileSystem>(kMemFile, m_Prefix.c_str());
    return m_ArchiveFileSystem->AddArchive(reader);
}

void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    RecursiveMutexGuard lock(m_Lock);
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->RemoveArchive(reader);
    if (m_Registered && m_Redirects.empty() && !m_ArchiveFileSystem->HasArchives())
    {
        if (FileSystem* fileSystem = GetFileSystemIfExists())
            fileSystem->Unmount(this);
        m_Registered = false;
    }
}

void AssetBundleFileSystem::AddRedirect(const std::string& relativePath, const std::string& target)
{
    RecursiveMutexGuard lock(m_Lock);
    m_Redirects[relativePath] = target;
}

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (HasPrefix(path))
        return path;
    return JoinPath(m_Prefix, path);
}

bool AssetBundleFileSystem::HasPrefix(const char* path)
{
    return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

FileTime AssetBundleFileSystem::GetLastModified(FileEntry& entry)
{
    entry.m_Error = kFileErrorNotSupported;
    return FileTime();
}

void AssetBundleFileSystem::InitEntry(FileEntry& entry)
{
    const char* relative = entry.Path();
    if (HasPrefix(relative))
        relative += m_Prefix.size();
    while (*relative == '/')
        ++relative;
    std::string target;
    {
        RecursiveMutexGuard lock(m_Lock);
        auto redirect = m_Redirects.find(relative);
        if (redirect == m_Redirects.end())
        {
            BindToArchives(entry);
            return;
        }
        target = redirect->second;
    }
    CopyPathText(entry.m_Path, target.c_str());
    FileSystem* fileSystem = GetFileSystemIfExists();
    FileSystemHandler* handler = fileSystem != nullptr ? fileSystem->GetHandlerForPath(entry.Path()) : nullptr;
    if (handler == this || HasPrefix(entry.Path()))
        BindToArchives(entry);
    else if (handler != nullptr)
        handler->InitEntry(entry);
}

void AssetBundleFileSystem::BindToArchives(FileEntry& entry)
{
    if (m_ArchiveFileSystem != nullptr)
    {
        m_ArchiveFileSystem->InitEntry(entry);
        return;
    }
    FileSystem* fileSystem = GetFileSystemIfExists();
    if (FileSystemHandler* handler = fileSystem != nullptr ? fileSystem->GetDefaultHandler() : nullptr)
        handler->InitEntry(entry);
}
