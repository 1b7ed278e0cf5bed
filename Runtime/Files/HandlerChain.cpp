#include "Runtime/Files/HandlerChain.h"

template <class Operation>
bool HandlerChain::AnyAnswersTrue(Operation operation)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (operation(m_Handlers[i]))
            return true;
    return false;
}

FileSystemHandler* HandlerChain::FirstWhereExists(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, FileMode mode, uint32_t flags)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Open(entry, mode, flags); });
}

uint64_t HandlerChain::GetFileLength(FileEntry& entry)
{
    FileSystemHandler* handler = FirstWhereExists(entry);
    return handler != nullptr ? handler->GetFileLength(entry) : 0;
}

bool HandlerChain::ContainsPrefix(const char* path)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->ContainsPrefix(path); });
}

std::string HandlerChain::ToAbsolutePath(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        std::string result = m_Handlers[i]->ToAbsolutePath(path);
        if (result != path)
            return result;
    }
    return path;
}

bool HandlerChain::HasPrefix(const char* path)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->HasPrefix(path); });
}

bool HandlerChain::GetParentPath(const char* path, std::string& parent)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->GetParentPath(path, parent); });
}

const char* HandlerChain::GetFileName(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (const char* name = m_Handlers[i]->GetFileName(path))
            return name;
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* handler = FirstWhereExists(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::IsSpecial(FileEntry& entry)
{
    FileSystemHandler* handler = FirstWhereExists(entry);
    return handler != nullptr && handler->IsSpecial(entry);
}

bool HandlerChain::IsSymLink(FileEntry& entry)
{
    FileSystemHandler* handler = FirstWhereExists(entry);
    return handler != nullptr && handler->IsSymLink(entry);
}

FileTime HandlerChain::GetLastModified(FileEntry& entry)
{
    FileSystemHandler* handler = FirstWhereExists(entry);
    return handler != nullptr ? handler->GetLastModified(entry) : FileTime();
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->IsLocked(entry); });
}

bool HandlerChain::SetOption(FileEntry& entry, uint64_t value)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->SetOption(entry, value); });
}

bool HandlerChain::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->SetFileFlags(entry, mask, values); });
}

bool HandlerChain::CreateAsFile(FileEntry& entry)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->CreateAsFile(entry); });
}

bool HandlerChain::CreateDirectory(FileEntry& entry)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Delete(entry, recursive); });
}

bool HandlerChain::ReadLink(FileEntry& entry, FileEntry& target)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->ReadLink(entry, target); });
}

bool HandlerChain::Lock(FileEntry& entry, FileLockOperation operation)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Lock(entry, operation); });
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& destination)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Copy(source, destination); });
}

bool HandlerChain::Move(FileEntry& source, FileEntry& destination)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Move(source, destination); });
}

FileEntryRecord HandlerChain::GetEntryRecord(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FileEntryRecord record = m_Handlers[i]->GetEntryRecord(entry);
        if (record.words[0] != 0 || record.words[1] != 0)
            return record;
    }
    return FileEntryRecord();
}

bool HandlerChain::ProbeEntry(FileEntry& entry, int option)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->ProbeEntry(entry, option); });
}

bool HandlerChain::Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                             uint32_t flags)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any |= m_Handlers[i]->Enumerate(entry, out, recursive, reserved, flags);
    return any;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    return AnyAnswersTrue([&](FileSystemHandler* h) { return h->Exists(entry); });
}
