#pragma once
#include "Runtime/Files/FileSystemTypes.h"

class FileSystemHandler;
class FileAccessorHandler;

// One file or directory as seen by one handler: a plain value that owns no handler.
class FileEntry
{
public:
    FileEntry() = default;
    explicit FileEntry(const char* path);
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Resets the entry, stores the path with '/' separators and binds it to the path's handler.
    void SetPath(const char* path);
    const char* Path() const { return m_Path; }

    char m_Path[kMaxPathLength] = {};
    FileSystemHandler* m_Handler = nullptr;
    // After a successful open this is the handler that opened the file.
    FileAccessorHandler* m_AccessorHandler = nullptr;
    // The accessor handler's open file: a C stream locally, an IFile for memory files.
    void* m_File = nullptr;
    FileSystemError m_Error = kFileErrorNone;

private:
    void Release();
};
