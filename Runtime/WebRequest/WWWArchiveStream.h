#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class AssetBundleLoadFromStreamAsyncOperation;
class RecursiveMutex;
class WWW;

struct WWWArchiveStreamLink
{
    WWWArchiveStreamLink* previous = nullptr;
    WWWArchiveStreamLink* next = nullptr;
};

// One archive download handed, while it arrives, to an asset-bundle stream operation. Listed in
// WWWArchiveStreamRegistry from creation until the main thread marks it processed; its one
// reference is its request's.
//
// The connection thread writes the error and final flags (Feed), the main thread the processed
// flag (MarkProcessed, after it saw final): an error-free record becomes done only on the main
// thread (or in a WaitForCompletion).
class WWWArchiveStream : public WWWArchiveStreamLink
{
public:
    // A listed record for the request, with count 0 until the request takes its reference; null
    // after the registry's shut-down.
    static WWWArchiveStream* Create(const char* url, uint32_t crc, WWW* request);
    // Both under the registry lock; the release that drops the last reference unlinks and
    // destroys the record.
    static void Retain(WWWArchiveStream* stream);
    static void Release(WWWArchiveStream* stream);

    void Feed(const uint8_t* bytes, uint32_t length, bool isLast);
    bool IsDone() const { return HasError() || (IsFinal() && IsProcessed()); }
    void MarkProcessed();
    // Sleeps 1 ms at a time until the last bytes were fed, then marks the record processed.
    void WaitUntilFed();
    void SetPriority(int priority);
    // The operation's expected data size; 0 before it knows.
    uint32_t GetSizeHint() const;
    bool IsFromCache() const { return m_FromCache.load(std::memory_order_acquire); }

    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    bool IsFinal() const { return m_Final.load(std::memory_order_acquire); }
    bool IsProcessed() const { return m_Processed.load(std::memory_order_acquire); }
    // Read once HasError answered true.
    const std::string& GetErrorText() const { return m_ErrorText; }
    int32_t GetFedTotal() const { return m_FedTotal.load(std::memory_order_relaxed); }
    int32_t GetReferenceCount() const { return m_RefCount; }
    bool IsLinked() const { return next != nullptr; }
    AssetBundleLoadFromStreamAsyncOperation* GetOperation() const { return m_Operation; }

private:
    friend class WWWArchiveStreamRegistry;
    friend class WWW;

    WWWArchiveStream() = default;
    ~WWWArchiveStream();
    void SetError(const std::string& text);

    int32_t m_RefCount = 0;
    std::atomic<int32_t> m_FedTotal{0};
    std::atomic<bool> m_Processed{false};
    std::atomic<bool> m_Final{false};
    std::atomic<bool> m_Error{false};
    std::atomic<bool> m_FromCache{false};
    std::string m_ErrorText;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
    // The request that holds the reference; cleared when a shut-down detaches the record.
    WWW* m_Request = nullptr;
};

// The process-wide list of stream records not yet processed, under one recursive lock that also
// guards every record's count (MarkProcessed takes it again inside UpdateAll).
class WWWArchiveStreamRegistry
{
public:
    // Start-up: makes the list and installs UpdateAll as the player loop's first step.
    static void Initialize();
    // Once per frame, first in the player loop: marks every fully fed, error-free record processed.
    static void UpdateAll();
    // Destroys every record still listed, each detached from its request first, so a request that
    // outlives the shut-down never touches its record again; then frees the list.
    static void Shutdown();
    static bool IsInitialized();
    static int GetListedCount();
    // Guards the list and every record's count.
    static RecursiveMutex& GetLock();

private:
    friend class WWWArchiveStream;
    friend class WWW;
    static void Link(WWWArchiveStream& stream);
    static void Unlink(WWWArchiveStream& stream);
};
