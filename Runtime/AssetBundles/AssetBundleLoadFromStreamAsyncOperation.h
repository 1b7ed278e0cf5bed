#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Archive/ArchiveStorageConverter.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Files/File.h"

// A bundle fed by its download: converted while it arrives into an archive in a cache entry
// (when the download names one and the cache has room) or in a private folder of the memory
// file system, then loaded on the main thread like any bundle archive.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    explicit AssetBundleLoadFromStreamAsyncOperation(const std::string& name);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() override;
    void SetPriority(int priority) override;

    // Empty keeps the bundle out of the cache.
    void SetCacheFolderName(const std::string& name) { m_CacheFolderName = name; }
    const std::string& GetCacheFolderName() const { return m_CacheFolderName; }
    void SetThreadedConversion(bool threaded) { m_ThreadedConversion = threaded; }

    // False once the load has failed; GetErrorMessage tells why.
    bool FeedData(const void* data, size_t size);
    bool FinishData();
    uint64_t GetTotalSize() const;

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

    // The folder the archive is written to; empty before the header arrived.
    const std::string& GetDataFolder() const { return m_DataFolder; }
    bool IsDataFolderCached() const { return m_DataFolderIsCached; }

private:
    bool FinishConversion();
    bool PrepareCacheFolder(ArchiveStorageConverter& converter);
    bool PrepareMemoryFolder(ArchiveStorageConverter& converter);
    bool CommitToCache();
    void ReleaseLockFile();

    std::unique_ptr<ArchiveStorageConverter> m_Converter;
    File m_LockFile;
    std::string m_CacheFolderName;
    bool m_ThreadedConversion = true;
};
