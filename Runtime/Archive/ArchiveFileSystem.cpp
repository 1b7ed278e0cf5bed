#include "Runtime/Archive/ArchiveFileSystem.h"

#include <cstring>

#include "Runtime/Archive/ArchiveReadFile.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// The file system builds the player data archive's handler through this factory.
struct PlayerDataArchiveFactoryRegistrar
{
    PlayerDataArchiveFactoryRegistrar() { SetPlayerDataArchiveFactory(CreatePlayerDataArchiveFileSystem); }
} gPlayerDataArchiveFactoryRegistrar;
} // namespace

FileSystemHandler* CreatePlayerDataArchiveFileSystem(const char* dataFolder, const char* archivePath)
{
    ArchiveFileSystem* archive = NewObjectWithLabel<ArchiveFileSystem>(kMemFile, dataFolder);
    if (!archive->MountArchive(archivePath, nullptr))
    {
        DeleteObjectWithLabel(archive, kMemFile);
        return nullptr;
    }
    return archive;
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint) : m_Prefix(mountPoint)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& mounted : m_MountedArchiveFiles)
        mounted.second->Release();
}

bool ArchiveFileSystem::MountArchive(const char* path, const char* mountPrefix)
{
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader->Open(path, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(mountPrefix != nullptr ? mountPrefix : "");
    {
        RecursiveMutexGuard lock(m_Lock);
        m_MountedArchiveFiles.reserve(m_MountedArchiveFiles.size() + 1);
        if (!m_MountedArchiveFiles.emplace(path, reader).second)
        {
            reader->CloseFile();
            reader->Release();
            return false;
        }
        AddNodes(reader);
    }
    // The archive file stays closed until one of its nodes is opened.
    reader->CloseFile();
    return true;
}

bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    RecursiveMutexGuard lock(m_Lock);
    AddNodes(reader);
    return true;
}

void ArchiveFileSystem::AddNodes(ArchiveStorageReader* reader)
{
    m_Archives.push_back(reader);
    for (const ArchiveNode& node : reader->GetNodes())
        m_Nodes[reader->GetMountPrefix() + node.path] = NodeRecord(reader, &node);
}

bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    RecursiveMutexGuard lock(m_Lock);
    auto found = std::find(m_Archives.begin(), m_Archives.end(), reader);
    if (found == m_Archives.end())
        return true;
    for (const ArchiveNode& node : reader->GetNodes())
        m_Nodes.erase(reader->GetMountPrefix() + node.path);
    m_Archives.erase(found);
    return true;
}

bool ArchiveFileSystem::HasArchives()
{
    RecursiveMutexGuard lock(m_Lock);
    return !m_Archives.empty();
}

std::string ArchiveFileSystem::ResolveKey(const char* path) const
{
    if (strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0)
        path += m_Prefix.size();
    if (*path == '/')
        ++path;
    return path;
}

const ArchiveFileSystem::NodeRecord* ArchiveFileSystem::FindNode(const char* path)
{
    auto found = m_Nodes.find(ResolveKey(path));
    return found != m_Nodes.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntry& entry, FileMode mode, uint32_t)
{
    if (mode != kFileReadMode)
        return false;
    RecursiveMutexGuard lock(m_Lock);
    const NodeRecord* record = FindNode(entry.Path());
    if (record == nullptr)
        return false;
    ArchiveReadFile* file = NewObjectWithLabel<ArchiveReadFile>(kMemFile, record->first, record->second);
    if (!file->IsOpen())
    {
        DeleteObjectWithLabel(file, kMemFile);
        entry.m_Error = kFileErrorUnknown;
        return false;
    }
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    entry.m_File = file;
    return true;
}

uint64_t ArchiveFileSystem::GetFileLength(FileEntry& entry)
{
    if (IFile* file = EntryFile(entry))
        return file->GetLength();
    RecursiveMutexGuard lock(m_Lock);
    const NodeRecord* record = FindNode(entry.Path());
    return record != nullptr ? record->second->size : 0;
}

bool ArchiveFileSystem::ContainsPrefix(const char* path)
{
    return strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPath(m_Prefix, path);
}

bool ArchiveFileSystem::HasPrefix(const char* path)
{
    return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool ArchiveFileSystem::GetParentPath(const char* path, std::string& parent)
{
    parent = DeleteLastPathComponent(path);
    RecursiveMutexGuard lock(m_Lock);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    const NodeRecord* record = FindNode(entry.Path());
    return record != nullptr && (record->second->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::Move(FileEntry& source, FileEntry&)
{
    source.m_Error = kFileErrorNotSupported;
    return false;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    return FindNode(entry.Path()) != nullptr;
}

bool ArchiveFileSystem::Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void*,
                                  uint32_t flags)
{
    std::string directory = ResolveKey(entry.Path());
    if (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    const bool absolute = HasPrefix(entry.Path());

    RecursiveMutexGuard lock(m_Lock);
    std::string childPrefix;
    if (!directory.empty())
    {
        if (m_Nodes.find(directory) == m_Nodes.end())
            return false;
        childPrefix = directory + "/";
    }
    // Children share the prefix "D/", so they form one run of the ordered keys starting there;
    // keys such as "D-x" sort between "D" and "D/x" and must not end the walk early.
    for (auto it = m_Nodes.lower_bound(childPrefix); it != m_Nodes.end(); ++it)
    {
        const std::string& key = it->first;
        if (key.compare(0, childPrefix.size(), childPrefix) != 0)
            break;
        if (!recursive && key.find('/', childPrefix.size()) != std::string::npos)
            continue;
        const bool isDirectory = (it->second.second->flags & kArchiveNodeDirectory) != 0;
        const std::string path = absolute ? m_Prefix + "/" + key : key;
        const size_t slash = key.rfind('/');
        const char* name = key.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        if (flags != 0 && ShouldSkipEnumeratedEntry(name, isDirectory, false, flags))
            continue;
        FileSystemEntryInfo& info = out.emplace_back();
        CopyPathText(info.path, path.c_str());
        info.isDirectory = isDirectory ? 1 : 0;
    }
    return true;
}
