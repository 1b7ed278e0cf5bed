#include "EngineShell/AssetCatalogFileSystemHandler.h"

#include <cstring>
#include <memory>

#include "Kits/UIKit/NSBundle.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"

struct AssetCatalogFileSystemHandler::OpenFile
{
    std::unique_ptr<uikit::NSDataAsset> asset;
    const uint8_t* bytes;
    uint64_t length;
    uint64_t position;
};

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

std::string AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    size_t i = 0;
    while (i < m_Prefix.size() && path[i] != '\0' && path[i] == m_Prefix[i])
        ++i;
    while (path[i] == '/')
        ++i;
    return path + i;
}

bool AssetCatalogFileSystemHandler::Available(const char* path)
{
    if (uikit::NSDataAsset::IsAvailable())
        return true;
    ConsolePrintf("Asset catalog file system is since iOS9 (path: \"%s\")", path);
    return false;
}

AssetCatalogFileSystemHandler::OpenFile* AssetCatalogFileSystemHandler::OpenFileOf(FileEntry& entry)
{
    return entry.m_AccessorHandler == this ? static_cast<OpenFile*>(entry.m_File) : nullptr;
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, FileMode mode, uint32_t)
{
    if (mode != kFileReadMode || !Available(entry.m_Path))
        return false;
    std::unique_ptr<uikit::NSDataAsset> asset = uikit::NSDataAsset::initWithName(AssetName(entry.m_Path));
    if (asset == nullptr || asset->data() == nullptr)
        return false;
    // A second open of the same entry replaces the first rather than losing it.
    delete OpenFileOf(entry);
    auto* file = new OpenFile{std::move(asset), nullptr, 0, 0};
    file->bytes = file->asset->data()->bytes();
    file->length = file->asset->data()->length();
    entry.m_File = file;
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenFile* file = OpenFileOf(entry);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (file == nullptr)
        return false;
    uint64_t copied = 0;
    if (offset <= file->length)
    {
        copied = std::min(size, file->length - offset);
        if (copied > 0)
            memcpy(buffer, file->bytes + offset, copied);
        file->position = offset + copied;
    }
    if (bytesRead != nullptr)
        *bytesRead = copied;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return false;
    }
    return ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    OpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    delete file;
    entry.m_File = nullptr;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    OpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    // Worked in 128 bits so that no offset can wrap round into the file.
    __int128 target;
    switch (origin)
    {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = __int128(file->position) + offset; break;
    case kSeekEnd: target = __int128(file->length) - offset; break;
    default: file->position = 0; return true;
    }
    if (target < 0 || target > __int128(file->length))
        return false;
    file->position = uint64_t(target);
    return true;
}

uint64_t AssetCatalogFileSystemHandler::GetPosition(FileEntry& entry)
{
    OpenFile* file = OpenFileOf(entry);
    return file != nullptr ? file->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::GetFileLength(FileEntry& entry)
{
    if (OpenFile* file = OpenFileOf(entry))
        return file->length;
    if (!Available(entry.m_Path))
        return 0;
    std::unique_ptr<uikit::NSDataAsset> asset = uikit::NSDataAsset::initWithName(AssetName(entry.m_Path));
    return asset != nullptr && asset->data() != nullptr ? asset->data()->length() : 0;
}

bool AssetCatalogFileSystemHandler::ContainsPrefix(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return JoinPath(m_Prefix, path);
}

// An entry dropped while still open would otherwise keep its asset for the process's life.
void AssetCatalogFileSystemHandler::ReleaseEntry(FileEntry& entry)
{
    Close(entry);
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    if (!Available(entry.m_Path))
        return false;
    std::unique_ptr<uikit::NSDataAsset> asset = uikit::NSDataAsset::initWithName(AssetName(entry.m_Path));
    return asset != nullptr && asset->data() != nullptr;
}
