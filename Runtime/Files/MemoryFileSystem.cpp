#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// Keys come from paths that outside data may build: a ".." component would name a record that
// appears to lie outside its directory once the tree is copied to disk, so none is created.
bool IsCreatableKey(const std::string& key)
{
    size_t start = 0;
    while (start <= key.size())
    {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        if (key.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    CreateNode(std::string(), true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    while (!m_Nodes.empty())
        DestroyNode(m_Nodes.begin());
}

std::string MemoryFileSystem::KeyOfPath(const char* path) const
{
    std::string key = path != nullptr ? path : "";
    if (!m_Prefix.empty())
    {
        size_t found = key.find(m_Prefix);
        if (found != std::string::npos)
            key.erase(0, found + m_Prefix.size());
    }
    size_t first = key.find_first_not_of('/');
    key.erase(0, first == std::string::npos ? key.size() : first);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key)
{
    NodeMap::iterator it = m_Nodes.find(key);
    return it != m_Nodes.end() ? it->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const std::string& key, bool directory)
{
    Node* node = NewObjectWithLabel<Node>(kMemFile);
    if (!directory)
        node->data = NewObjectWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192u);
    m_Nodes[key] = node;
    return node;
}

void MemoryFileSystem::DestroyNode(NodeMap::iterator it)
{
    MemoryFileData::Release(it->second->data, kMemFile);
    DeleteObjectWithLabel(it->second, kMemFile);
    m_Nodes.erase(it);
}

bool MemoryFileSystem::IsChildKey(const std::string& key, const std::string& directory)
{
    if (directory.empty())
        return !key.empty();
    return key.size() > directory.size() + 1 && key.compare(0, directory.size(), directory) == 0 &&
           key[directory.size()] == '/';
}

int32_t MemoryFileSystem::GetNodeState(const char* path)
{
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(path));
    return node != nullptr ? node->state : 0;
}

bool MemoryFileSystem::Open(FileEntry& entry, FileMode mode, uint32_t)
{
    MemoryFile* file = nullptr;
    std::string key = KeyOfPath(entry.m_Path);
    {
        RecursiveMutexGuard lock(m_Lock);
        Node* node = FindNode(key);
        if (mode == kFileReadMode)
        {
            if (node == nullptr || (node->data != nullptr && node->state == kNodeOpenForWriting))
                return false;
            node->state = kNodeOpenForReading;
            file = NewObjectWithLabel<MemoryFile>(kMemFile, kMemFile, node->data, mode);
        }
        else if (mode == kFileWriteMode || mode == kFileReadWriteMode || mode == kFileAppendMode)
        {
            if (node == nullptr)
            {
                if (!IsCreatableKey(key))
                    return false;
                node = CreateNode(key, false);
            }
            if (node->data == nullptr || node->state == kNodeOpenForWriting)
                return false;
            node->state = kNodeOpenForWriting;
            file = NewObjectWithLabel<MemoryFile>(kMemFile, kMemFile, node->data, mode);
            bool ready = mode == kFileWriteMode ? file->SetLength(0)
                         : mode == kFileAppendMode ? file->Seek(0, kSeekEnd)
                                                   : true;
            if (!ready)
                file->Close();
        }
        else
            return false;
    }
    if (file == nullptr)
        return false;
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

bool MemoryFileSystem::Close(FileEntry& entry)
{
    if (!EntryFileHandler::Close(entry))
        return false;
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(entry.m_Path));
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kNodeIdle;
    return true;
}

uint64_t MemoryFileSystem::GetFileLength(FileEntry& entry)
{
    if (IFile* file = EntryFile(entry))
        return file->GetLength();
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(entry.m_Path));
    return node != nullptr && node->data != nullptr ? node->data->GetLength() : 0;
}

bool MemoryFileSystem::ContainsPrefix(const char* path)
{
    return path != nullptr && strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPath(m_Prefix, path);
}

bool MemoryFileSystem::HasPrefix(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParentPath(const char* path, std::string& parent)
{
    parent = DeleteLastPathComponent(path);
    RecursiveMutexGuard lock(m_Lock);
    return FindNode(KeyOfPath(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(entry.m_Path));
    return node != nullptr && node->data == nullptr;
}

FileTime MemoryFileSystem::GetLastModified(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(entry.m_Path));
    return node != nullptr ? node->time : FileTime();
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    Node* node = FindNode(KeyOfPath(entry.m_Path));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::CreateAsFile(FileEntry& entry)
{
    std::string key = KeyOfPath(entry.m_Path);
    RecursiveMutexGuard lock(m_Lock);
    if (FindNode(key) != nullptr || !IsCreatableKey(key))
        return false;
    CreateNode(key, false);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileEntry& entry)
{
    std::string key = KeyOfPath(entry.m_Path);
    RecursiveMutexGuard lock(m_Lock);
    if (FindNode(key) != nullptr || !IsCreatableKey(key))
        return false;
    CreateNode(key, true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    std::string key = KeyOfPath(entry.m_Path);
    if (key.empty())
        return false;
    RecursiveMutexGuard lock(m_Lock);
    NodeMap::iterator it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data != nullptr)
    {
        DestroyNode(it);
        return true;
    }
    // Descendants sort right after "key/" because '/' orders before every later key character.
    std::string childPrefix = key + "/";
    NodeMap::iterator first = m_Nodes.lower_bound(childPrefix);
    NodeMap::iterator last = first;
    while (last != m_Nodes.end() && last->first.compare(0, childPrefix.size(), childPrefix) == 0)
        ++last;
    if (first != last && !recursive)
        return false;
    while (first != last)
        DestroyNode(first++);
    DestroyNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::Lock(FileEntry&, FileLockOperation)
{
    RecursiveMutexGuard lock(m_Lock);
    return false;
}

bool MemoryFileSystem::ReservedOperation(FileEntry&)
{
    RecursiveMutexGuard lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Move(FileEntry& source, FileEntry& destination)
{
    std::string sourceKey = KeyOfPath(source.m_Path);
    std::string destinationKey = KeyOfPath(destination.m_Path);
    if (sourceKey.empty())
        return false;
    RecursiveMutexGuard lock(m_Lock);
    NodeMap::iterator from = m_Nodes.find(sourceKey);
    if (from == m_Nodes.end() || from->second->data == nullptr)
        return false;
    Node* target = FindNode(destinationKey);
    if (target != nullptr)
    {
        if (target->data == nullptr || target->state == kNodeOpenForWriting || target == from->second)
            return false;
        MemoryFileData::Release(target->data, kMemFile);
    }
    else
    {
        if (!IsCreatableKey(destinationKey))
            return false;
        target = CreateNode(destinationKey, true);
    }
    target->data = from->second->data;
    from->second->data = nullptr;
    DestroyNode(from);
    return true;
}

bool MemoryFileSystem::Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void*,
                                 uint32_t flags)
{
    bool withPrefix = HasPrefix(entry.m_Path);
    std::string key = KeyOfPath(entry.m_Path);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    RecursiveMutexGuard lock(m_Lock);
    if (!key.empty() && FindNode(key) == nullptr)
        return false;
    for (const auto& [childKey, node] : m_Nodes)
    {
        if (!IsChildKey(childKey, key))
            continue;
        size_t restStart = key.empty() ? 0 : key.size() + 1;
        if (!recursive && childKey.find('/', restStart) != std::string::npos)
            continue;
        FileSystemEntryInfo& info = out.emplace_back();
        std::string path = withPrefix ? m_Prefix + "/" + childKey : childKey;
        CopyPathText(info.path, path.c_str());
        info.isDirectory = node->data == nullptr;
        info.modified = node->time;
        if (ShouldSkipEnumeratedEntry(FileNameOfPath(info.path), info.isDirectory, false, flags))
            out.pop_back();
    }
    return true;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    RecursiveMutexGuard lock(m_Lock);
    return FindNode(KeyOfPath(entry.m_Path)) != nullptr;
}
