#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Files/EntryFileHandler.h"
#include "Runtime/Threads/RecursiveMutex.h"

class ArchiveStorageReader;
struct ArchiveNode;

// The nodes of mounted archives as read-only files below a mount point. A node's key is its
// archive's mount prefix followed by the node's path; a path resolves by dropping the mount point
// and one leading "/". Reads of an open node take only the reader's own locks.
class ArchiveFileSystem : public EntryFileHandler
{
public:
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;

    // Opens an archive file and adds its nodes; a path can be mounted once.
    bool MountArchive(const char* path, const char* mountPrefix);
    // Adds the nodes of an open reader that the caller keeps owning; always true.
    bool AddArchive(ArchiveStorageReader* reader);
    // Erases the keys of the reader's nodes, whatever they map to by now; always true.
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool HasArchives();

    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileEntry& entry) override;

    bool ContainsPrefix(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override;
    const char* GetName() override { return "Archive"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    const char* GetFileName(const char* path) override { return path; }
    bool IsDirectory(FileEntry& entry) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                   uint32_t flags) override;
    bool Exists(FileEntry& entry) override;

    const std::string& GetPrefix() const { return m_Prefix; }

private:
    typedef std::pair<ArchiveStorageReader*, const ArchiveNode*> NodeRecord;

    std::string ResolveKey(const char* path) const;
    const NodeRecord* FindNode(const char* path);
    void AddNodes(ArchiveStorageReader* reader);

    std::string m_Prefix;
    dynamic_array<ArchiveStorageReader*> m_Archives = dynamic_array<ArchiveStorageReader*>(kMemFile);
    std::unordered_map<std::string, ArchiveStorageReader*> m_MountedArchiveFiles;
    RecursiveMutex m_Lock;
    std::map<std::string, NodeRecord> m_Nodes;
};

// Builds the player data archive's handler: an archive file system over the data folder with the
// archive file mounted, or null.
FileSystemHandler* CreatePlayerDataArchiveFileSystem(const char* dataFolder, const char* archivePath);
