#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include <mutex>
#include <random>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/AssetBundles/CachingTempFolder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
const char* const kDataFileName = "__data";
const char* const kLockFileName = "__lock";
const uint32_t kOutputBlockSize = 131072;
const int kArchiveCompressionNone = 0;
const int kArchiveCompressionLZ4 = 2;
// Excluded from device backup (and kept local).
const uint32_t kDataFolderFileFlags = 3;
const int kUniqueDirectoryAttempts = 100;

// A new directory named base followed by a random suffix; empty when none could be made.
std::string CreateUniqueTemporaryDirectory(const std::string& base, int attempts)
{
    static std::mt19937 random{std::random_device{}()};
    static std::mutex randomLock;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        uint32_t suffix;
        {
            std::lock_guard<std::mutex> lock(randomLock);
            suffix = random();
        }
        const std::string path = FormatString("%s-%08x", base.c_str(), suffix);
        if (DirectoryExists(path.c_str()) || FileExists(path.c_str())) continue;
        if (CreateDirectoryAtPath(path.c_str())) return path;
    }
    return std::string();
}
} // namespace

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const std::string& name)
    : AssetBundleLoadFromAsyncOperation(name)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    // The converter's thread may still call the listener: stop it before anything it uses goes.
    m_Converter.reset();
    ReleaseLockFile();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    return m_Converter != nullptr ? m_Converter->GetProgress() : 0.0f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr) m_Converter->SetThreadPriority(priority);
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetTotalSize() const
{
    return m_Converter != nullptr ? m_Converter->GetTotalSize() : 0;
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseLockFile()
{
    if (!m_LockFile.IsOpen()) return;
    m_LockFile.Lock(kFileUnlock);
    m_LockFile.Close();
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* data, size_t size)
{
    if (GetResult() != kResultSuccess || HasArchive()) return false;
    if (m_Converter == nullptr)
    {
        m_Converter = std::make_unique<ArchiveStorageConverter>(this, m_ThreadedConversion);
        m_Converter->SetThreadPriority(GetPriority());
    }
    if (data != nullptr && size != 0 && m_Converter->Feed(data, size) < 0)
    {
        SetResult(kResultDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishData()
{
    if (GetResult() != kResultSuccess || HasArchive()) return false;
    if (!FinishConversion())
    {
        SetResult(kResultDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr) return false;
    uint32_t converterCrc = 0;
    const bool finished = m_Converter->Finish(&converterCrc);
    m_Converter.reset();
    if (!finished) return false;

    if (GetExpectedCrc() != 0 && converterCrc != 0)
    {
        if (converterCrc != GetExpectedCrc())
        {
            SetResult(
                kResultInvalidCrc,
                FormatString(
                    "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                    GetExpectedCrc(), converterCrc, GetName().c_str()));
            return false;
        }
        SetExpectedCrc(0);
    }

    if (!CommitToCache()) return false;
    return OpenArchive(JoinPath(m_DataFolder, kDataFileName), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter,
                                                           ArchiveStorageReader&)
{
    if (!PrepareCacheFolder(converter) && !PrepareMemoryFolder(converter))
    {
        SetResult(kResultCacheInitFailed);
        return false;
    }
    SetFileFlagsAtPath(m_DataFolder.c_str(), kDataFolderFileFlags, kDataFolderFileFlags);

    const std::string lockPath = JoinPath(m_DataFolder, kLockFileName);
    if (!m_LockFile.Open(lockPath.c_str(), kFileWriteMode))
    {
        SetResult(kResultCacheInitFailed);
        return false;
    }
    // Keeps the start-up clean-up of "Temp" away while the data is written; best effort.
    m_LockFile.Lock(kFileLockExclusive);

    const int compression =
        GetCachingManager().GetCompression() ? kArchiveCompressionLZ4 : kArchiveCompressionNone;
    const std::string dataPath = JoinPath(m_DataFolder, kDataFileName);
    if (!converter.OpenOutput(dataPath.c_str(), compression, kOutputBlockSize))
    {
        SetResult(kResultDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryRead(ArchiveStorageConverter&,
                                                              ArchiveStorageReader& reader)
{
    for (const ArchiveNode& node : reader.GetNodes())
        if ((node.flags & kArchiveNodeSerializedFile) != 0) return true;
    SetResult(kResultNotAnAssetBundle);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder(ArchiveStorageConverter& converter)
{
    if (m_CacheFolderName.empty()) return false;
    Cache& cache = GetCachingManager().GetCurrentCache();
    // An existing entry of the same name stays until the new one has arrived whole and replaces
    // it (CommitToCache): a download that fails half-way must not cost the cached copy.
    const uint64_t need = converter.GetRequiredStorageSize();
    if (cache.GetSpaceFree() < need)
    {
        const uint32_t need32 = need > UINT32_MAX ? UINT32_MAX : uint32_t(need);
        if (need > UINT32_MAX || !cache.FreeSpaceFor(need32))
        {
            WarningString("Not enough space in cache to write file.");
            return false;
        }
    }

    const std::string folder = CreateCachingTempFolder();
    if (folder.empty() || !CreateDirectoryAtPath(folder.c_str()))
    {
        WarningString(FormatString("Couldn't create temporary cache directory '%s'!", folder.c_str()));
        return false;
    }
    m_DataFolder = folder;
    m_DataFolderIsCached = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(ArchiveStorageConverter& converter)
{
    m_CacheFolderName.clear();
    GetFileSystem().AcquireMemoryFileSystem();
    const ArchiveNodeArray* nodes = converter.GetNodes();
    const std::string base =
        nodes != nullptr && !nodes->empty() ? (*nodes)[0].path : std::string("TovraAssetBundle");
    const std::string folder = CreateUniqueTemporaryDirectory("mem:/" + base, kUniqueDirectoryAttempts);
    if (folder.empty()) return false;
    m_DataFolder = folder;
    m_DataFolderIsCached = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::CommitToCache()
{
    if (m_CacheFolderName.empty()) return true;

    const std::string infoPath = JoinPath(m_DataFolder, "__info");
    const size_t infoLength = WriteEntryInfoFileNow(m_DataFolder, {kDataFileName});
    if (infoLength == 0)
    {
        SetResult(kResultCacheInitFailed,
                  FormatString("Couldn't write cache header file when caching AssetBundle '%s'.",
                               GetName().c_str()));
        return false;
    }
    const std::string dataPath = JoinPath(m_DataFolder, kDataFileName);
    const uint64_t dataLength = GetFileLengthAtPath(dataPath.c_str());
    ReleaseLockFile();
    DeleteFileOrDirectory(JoinPath(m_DataFolder, kLockFileName).c_str());

    Cache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetFolderPath(std::string(), true).empty())
    {
        SetResult(kResultCacheInitFailed,
                  FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                               m_DataFolder.c_str(), GetName().c_str()));
        return false;
    }

    // Moves the new entry into place, and only then lets an older one of the same name go; marks
    // it in use and records it.
    const std::string destination = cache.GetFolderPath(m_CacheFolderName, false);
    const uint64_t size = uint64_t(infoLength) + dataLength;
    if (!cache.ReplaceEntry(m_DataFolder, destination, size > UINT32_MAX ? UINT32_MAX : uint32_t(size)))
    {
        SetResult(kResultCacheInitFailed,
                  FormatString("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                               m_DataFolder.c_str(), destination.c_str(), GetName().c_str()));
        return false;
    }
    SetFileFlagsAtPath(JoinPath(destination, kDataFileName).c_str(), kDataFolderFileFlags,
                       kDataFolderFileFlags);
    m_DataFolder = destination;
    m_DataFolderIsCached = true;
    return true;
}
