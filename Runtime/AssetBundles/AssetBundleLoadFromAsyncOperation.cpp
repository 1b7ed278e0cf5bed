#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include <zlib.h>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/ArchiveMountNames.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const uint32_t kCrcReadSize = 32768;
// External stream flags of a bundle's serialized files.
const uint32_t kBundleStreamFlags = 256;
const int kAwakeFromLoadCreated = 4;
} // namespace

std::string RemoveUrlCredentials(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    const size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string::npos || at < authorityStart || at >= authorityEnd) return url;
    return url.substr(0, authorityStart) + url.substr(at + 1);
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const std::string& name)
    : m_Name(RemoveUrlCredentials(name))
{
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DestroyArchive();
    if (m_DataFolder.empty()) return;
    if (m_DataFolderIsCached)
        GetCachingManager().ReleaseInUse(m_DataFolder);
    else
        DeleteFileOrDirectory(m_DataFolder.c_str());
}

std::string AssetBundleLoadFromAsyncOperation::ResultMessage(int code, const std::string& name)
{
    const char* format = nullptr;
    switch (code)
    {
    case kResultSuccess:
        return std::string();
    case kResultCancelled:
        format = "Cancelled loading AssetBundle '%s'.";
        break;
    case kResultInvalidCrc:
        format = "AssetBundle '%s' has invalid crc!";
        break;
    case kResultCacheInitFailed:
        format = "Failed to initialize cache for the AssetBundle '%s'.";
        break;
    case kResultNotAnAssetBundle:
        format = "The '%s' file is not a valid AssetBundle.";
        break;
    case kResultNoSerializedData:
        format = "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
        break;
    case kResultIncompatible:
        format = "The AssetBundle '%s' can't be loaded because it was not built with the right version or "
                 "build target.";
        break;
    case kResultAlreadyLoaded:
        format = "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is "
                 "already loaded.";
        break;
    case kResultReadFailed:
        format = "Failed to read data for the AssetBundle '%s'.";
        break;
    case kResultDecompressFailed:
        format = "Failed to decompress data for the AssetBundle '%s'.";
        break;
    default:
        format = "The AssetBundle '%s' can't be loaded because of internal error.";
        break;
    }
    return FormatString(format, name.c_str());
}

void AssetBundleLoadFromAsyncOperation::SetResult(int code, const std::string& message)
{
    RecursiveMutexGuard lock(m_Lock);
    int expected = kResultSuccess;
    if (code == kResultSuccess ||
        !m_Result.compare_exchange_strong(expected, code, std::memory_order_acq_rel))
        return;
    m_ErrorMessage = message.empty() ? ResultMessage(code, m_Name) : message;
}

std::string AssetBundleLoadFromAsyncOperation::GetErrorMessage()
{
    RecursiveMutexGuard lock(m_Lock);
    return m_ErrorMessage;
}

void AssetBundleLoadFromAsyncOperation::DestroyArchive()
{
    if (m_Archive == nullptr) return;
    m_Archive->Release();
    m_Archive = nullptr;
}

int AssetBundleLoadFromAsyncOperation::OpenArchive(const std::string& path, uint64_t offset)
{
    DestroyArchive();
    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader->Open(path.c_str(), offset) != 0)
    {
        reader->Release();
        return -1;
    }
    if (!reader->IsDirectoryComplete() || reader->HasStreamedCompressedBlocks())
    {
        reader->CloseFile();
        reader->Release();
        return 1;
    }
    m_Archive = reader;
    if (!VerifyArchiveCrc())
    {
        reader->CloseFile();
        DestroyArchive();
        return -1;
    }
    // The handle is opened again by the next read.
    reader->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::VerifyArchiveCrc()
{
    if (m_Archive == nullptr) return false;
    if (m_ExpectedCrc == 0) return true;

    uint64_t total = 0;
    for (const StorageBlock& block : m_Archive->GetBlocks())
        total += block.uncompressedSize;

    uint8_t* buffer =
        static_cast<uint8_t*>(MallocWithLabel(kCrcReadSize, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t offset = 0; offset < total;)
    {
        const uint64_t want = std::min<uint64_t>(kCrcReadSize, total - offset);
        uint64_t read = 0;
        if (!m_Archive->Read(offset, want, buffer, &read) || read == 0) break;
        crc = crc32(crc, buffer, uInt(read));
        offset += read;
    }
    FreeWithLabel(buffer, kMemTempAlloc);

    const uint32_t calculated = uint32_t(crc);
    if (calculated == m_ExpectedCrc) return true;
    SetResult(kResultInvalidCrc,
              FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load "
                           "AssetBundle '%s'",
                           m_ExpectedCrc, calculated, m_Name.c_str()));
    return false;
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!CompleteLoad()) LogFailure();
}

void AssetBundleLoadFromAsyncOperation::UnloadFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        GetPersistentManager().UnloadFile(path, true);
}

bool AssetBundleLoadFromAsyncOperation::CompleteLoad()
{
    if (GetResult() != kResultSuccess)
    {
        DestroyArchive();
        return false;
    }
    if (m_Archive == nullptr)
    {
        // The download stopped before its data ended (or the archive never opened): say so
        // rather than end without a bundle and without a word.
        SetResult(kResultReadFailed,
                  FormatString("The data of the AssetBundle '%s' did not arrive whole: the download "
                               "ended before its data was complete.",
                               m_Name.c_str()));
        return false;
    }

    const ArchiveNodeArray& nodes = m_Archive->GetNodes();
    const std::string firstNodePath = nodes.empty() ? std::string() : nodes[0].path;
    m_Archive->SetMountPrefix(ArchiveMountFolderName(firstNodePath));
    const std::vector<std::string> paths = SerializedFilePathsOf(nodes, ArchiveMountPath(firstNodePath));
    if (paths.empty())
    {
        SetResult(kResultNoSerializedData);
        return false;
    }

    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    const bool loaded = CompleteLoadLocked(paths);
    manager.Unlock();
    return loaded && CreateBundleObject(paths[0]);
}

bool AssetBundleLoadFromAsyncOperation::CompleteLoadLocked(const std::vector<std::string>& paths)
{
    PersistentManager& manager = GetPersistentManager();
    for (const std::string& path : paths)
    {
        if (manager.IsFileLoaded(path))
        {
            SetResult(kResultAlreadyLoaded);
            return false;
        }
    }

    GetAssetBundleFileSystem().MountArchive(m_Archive);
    for (const std::string& path : paths)
    {
        if (!manager.LoadExternalStream(path, path, kBundleStreamFlags, 0, -1))
        {
            SetResult(kResultIncompatible);
            UnloadFiles(paths);
            GetAssetBundleFileSystem().UnmountArchive(m_Archive);
            return false;
        }
    }

    if (m_CompatibilityChecks)
    {
        for (const std::string& path : paths)
        {
            std::string message;
            if (!CheckFileTypeHashes(path, m_Name, message))
            {
                SetResult(kResultIncompatible, message);
                UnloadFiles(paths);
                GetAssetBundleFileSystem().UnmountArchive(m_Archive);
                return false;
            }
        }
    }
    return true;
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleObject(const std::string& firstPath)
{
    PersistentManager& manager = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    for (SInt64 localIdentifier : {SInt64(1), SInt64(2)})
    {
        if (manager.GetClassIDInFile(firstPath, localIdentifier) != AssetBundle::kClassID) continue;
        const int instanceID = manager.GetInstanceIDInFile(firstPath, localIdentifier);
        bundle = dynamic_cast<AssetBundle*>(PPtrToObject(instanceID));
        break;
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->Reset();
        bundle->AwakeAfterLoad(kAwakeFromLoadCreated);
        bundle->m_RuntimeCompatibility = 0;
    }

    bundle->SetArchive(m_Archive);
    m_Archive = nullptr;
    bundle->SetDataFolder(m_DataFolder, m_DataFolderIsCached);
    m_DataFolder.clear();
    m_DataFolderIsCached = false;

    std::string message;
    if (m_CompatibilityChecks && !CheckBundleRuntimeCompatibility(*bundle, m_Name, message))
    {
        SetResult(kResultIncompatible, message);
        UnloadAssetBundle(*bundle, true);
        return false;
    }

    GetAssetBundleManager().Register(*bundle);
    m_AssetBundle.store(bundle->GetInstanceID(), std::memory_order_release);
    return true;
}

void AssetBundleLoadFromAsyncOperation::LogFailure()
{
    const int result = GetResult();
    if (result == kResultSuccess || result == kResultCancelled) return;
    ErrorString(GetErrorMessage());
}
