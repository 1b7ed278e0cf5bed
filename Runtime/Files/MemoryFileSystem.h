#pragma once
#include <map>
#include <string>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Files/EntryFileHandler.h"
#include "Runtime/Threads/RecursiveMutex.h"

class MemoryFileData;
class MemoryFile;

// Named files and directories in memory under a prefix ("mem:/" for the file system object's
// instance). Names are case-insensitive. While a file is open for writing no second writer and
// no new reader can open it. Only files move; copying inside one memory file system fails.
class MemoryFileSystem : public EntryFileHandler
{
public:
    enum NodeState : int32_t
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeIdle = 8,
    };

    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override;
    // Closing also lets the node be opened again once no other reader holds its data.
    bool Close(FileEntry& entry) override;
    uint64_t GetFileLength(FileEntry& entry) override;

    bool ContainsPrefix(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override;
    const char* GetName() override { return "Memory"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    bool IsDirectory(FileEntry& entry) override;
    FileTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    // Not offered here; recursive deletion goes through Delete (entry, true).
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                   uint32_t flags) override;
    bool ReservedOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    // The record key of a path: after the prefix, without leading '/' and one trailing '/',
    // ASCII folded to small letters.
    std::string KeyOfPath(const char* path) const;
    // The state of the record of a path; 0 when there is none.
    int32_t GetNodeState(const char* path);

private:
    struct Node
    {
        MemoryFileData* data = nullptr; // null for a directory
        FileTime time;
        int32_t state = kNodeIdle;
    };
    typedef std::map<std::string, Node*, std::less<std::string>,
                     LabelAllocator<std::pair<const std::string, Node*>, kMemFile>>
        NodeMap;

    Node* FindNode(const std::string& key);
    Node* CreateNode(const std::string& key, bool directory);
    void DestroyNode(NodeMap::iterator it);
    static bool IsChildKey(const std::string& key, const std::string& directory);

    NodeMap m_Nodes;
    RecursiveMutex m_Lock;
    std::string m_Prefix;
};
