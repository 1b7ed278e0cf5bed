#include "Runtime/Files/FileEntry.h"

#include <cstring>

#include "Runtime/Files/FileSystem.h"

FileEntry::FileEntry(const char* path)
{
    SetPath(path);
}

FileEntry::FileEntry(const FileEntry& other)
{
    *this = other;
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    Release();
    CopyPathText(m_Path, other.m_Path);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    m_File = nullptr;
    m_Error = kFileErrorNone;
    if (m_Handler != nullptr)
        m_Handler->InitEntry(*this);
    return *this;
}

FileEntry::~FileEntry()
{
    Release();
}

void FileEntry::Release()
{
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
}

void FileEntry::SetPath(const char* path)
{
    Release();
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_File = nullptr;
    m_Error = kFileErrorNone;
    CopyPathText(m_Path, path);
    for (char* c = m_Path; *c != '\0'; ++c)
        if (*c == '\\')
            *c = '/';
    FileSystem* fileSystem = GetFileSystemIfExists();
    FileSystemHandler* handler = fileSystem != nullptr ? fileSystem->GetHandlerForPath(path) : nullptr;
    if (handler != nullptr)
        handler->InitEntry(*this);
}
