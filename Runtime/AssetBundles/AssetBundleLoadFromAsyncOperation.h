#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Threads/RecursiveMutex.h"

class ArchiveStorageReader;

// Completes the load of a bundle from its converted archive on the main thread: opens and
// CRC-checks the archive, loads its serialized files, checks them against the running program and
// creates and registers the bundle object. The result code is set once; its message is what the
// download reports and what the completion logs.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum Result
    {
        kResultSuccess = 0,
        kResultCancelled = 1,
        kResultInvalidCrc = 2,
        kResultCacheInitFailed = 3,
        kResultNotAnAssetBundle = 4,
        kResultNoSerializedData = 5,
        kResultIncompatible = 6,
        kResultAlreadyLoaded = 7,
        kResultReadFailed = 8,
        kResultDecompressFailed = 9,
    };

    // The name (the download's URL) is kept with any user name and password removed, since it
    // goes into messages and the log.
    explicit AssetBundleLoadFromAsyncOperation(const std::string& name);
    ~AssetBundleLoadFromAsyncOperation() override;

    void Perform() override {}
    bool CanIntegrateMainThread(int) override { return true; }
    void IntegrateMainThread() override;
    bool MustCompleteNow() override { return false; }
    bool AllowParallelExecution() override { return true; }
    bool GetAllowSceneActivation() override { return true; }
    void SetAllowSceneActivation(bool) override {}

    // Stores the code only while none is recorded; without a message the code's own is used.
    void SetResult(int code, const std::string& message = std::string());
    int GetResult() const { return m_Result.load(std::memory_order_acquire); }
    std::string GetErrorMessage();
    // The loaded bundle's instance ID; 0 until the load succeeded.
    int GetAssetBundleInstanceID() const { return m_AssetBundle.load(std::memory_order_acquire); }
    const std::string& GetName() const { return m_Name; }

    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = false; }

    // 0 ready, 1 the archive cannot be read in place, -1 failure.
    int OpenArchive(const std::string& path, uint64_t offset);
    bool VerifyArchiveCrc();
    bool CompleteLoad();
    void LogFailure();

    static std::string ResultMessage(int code, const std::string& name);

protected:
    bool HasArchive() const { return m_Archive != nullptr; }
    void DestroyArchive();

    std::string m_DataFolder;
    bool m_DataFolderIsCached = false;

private:
    bool CreateBundleObject(const std::string& firstPath);
    bool CompleteLoadLocked(const std::vector<std::string>& paths);
    void UnloadFiles(const std::vector<std::string>& paths);

    ArchiveStorageReader* m_Archive = nullptr;
    std::atomic<int> m_AssetBundle{0};
    uint32_t m_ExpectedCrc = 0;
    std::atomic<int> m_Result{kResultSuccess};
    std::string m_ErrorMessage;
    RecursiveMutex m_Lock;
    std::string m_Name;
    bool m_CompatibilityChecks = true;
};

// The URL with any "user:password@" part of its authority removed.
std::string RemoveUrlCredentials(const std::string& url);
