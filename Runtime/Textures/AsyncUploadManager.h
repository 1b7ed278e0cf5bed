#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/AsyncReadManager.h"

class GfxDevice;
class LockFreeQueue;

// Packed fields of an upload request's format word.
enum AsyncUploadFormatBits : uint32_t
{
    kAsyncUploadMipCountMask = 0xFF,
    kAsyncUploadAnisoShift = 8,
    kAsyncUploadDimensionShift = 14,
    kAsyncUploadUsageShift = 18,
    kAsyncUploadFilterShift = 22,
    kAsyncUploadWrapShift = 25,
    kAsyncUploadColorSpaceShift = 27,
    kAsyncUploadConvert = 1u << 29,
    kAsyncUploadUnscaledFollows = 1u << 30,
    kAsyncUploadHasMips = 1u << 31,
};

// One streamed texture upload: what the texture fills on the loading thread, and where the manager
// puts its bytes. Records are pooled and never freed while the manager lives, so a texture may
// keep watching `fence`, which moves on each time the request completes.
struct AsyncUploadRequest
{
    uint32_t formatWord = 0;
    int32_t dataFormat = 0;
    std::string path;
    uint64_t offset = 0;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t textureID = 0;
    int32_t unscaledTextureID = 0;
    float mipBias = 0.0f;
    uint32_t uploadFlags = 0;
    int32_t imageSize = 0;
    int32_t imageCount = 0;
    uint32_t dataSize = 0;

    uint8_t* staging = nullptr;
    uint32_t stagingSize = 0;
    bool failed = false;
    std::atomic<uint32_t> fence{0};
};

// Reads queued requests into a staging ring with asynchronous file reads (32 in flight at most) and
// hands the finished ones to the device's upload step in order.
class AsyncUploadManager
{
public:
    static constexpr int kSlotCount = 32;
    static constexpr size_t kMegabyte = 1048576;
    // The largest staging ring a quality level's setting can ask for.
    static constexpr int kMaxStagingMegabytes = 2048;

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // Any thread: a free request record (reset), and queuing a filled one.
    AsyncUploadRequest* AcquireRequest();
    void QueueRequest(AsyncUploadRequest* request);
    // Any thread: gives back a request that was never queued.
    void ReturnRequest(AsyncUploadRequest* request);

    // The device thread from here on.
    uint8_t* AllocateStaging(uint32_t bytes);
    // Gives back the oldest allocation's space (allocations are released in the order made).
    void ReleaseStaging(uint32_t bytes);
    bool TryIssue(AsyncUploadRequest* request, int slot);
    void ResizeStaging(int bufferSizeMB);
    void IssueReads();
    void ProcessCompletedReads();
    // The next request whose read has finished (or failed), in issue order; null when none.
    AsyncUploadRequest* TakeFinished();
    // Ends a request taken with TakeFinished: its staging space goes back and its fence moves on.
    void FinishRequest(AsyncUploadRequest* request);

    size_t GetRingSize() const { return m_RingSize; }
    size_t GetRequestedRingSize() const { return m_RequestedRingSize; }
    size_t GetPeakRingSize() const { return m_PeakRingSize; }
    uint32_t GetIssuedCount() const { return m_Issued.load(); }
    uint32_t GetCompletedCount() const { return m_Completed.load(); }
    bool HasPendingRequest() const { return m_Pending != nullptr; }
    size_t GetWriteOffset() const { return m_WriteOffset.load(); }
    size_t GetReadOffset() const { return m_ReadOffset.load(); }
    int GetWrapCount() const { return m_WrapCount.load(); }
    uint8_t* GetRingBase() const { return m_Ring; }

private:
    struct Slot
    {
        AsyncReadCommand read;
        AsyncUploadRequest* request = nullptr;
    };
    AsyncUploadRequest* Dequeue(LockFreeQueue* queue);
    void Enqueue(LockFreeQueue* queue, AsyncUploadRequest* request);

    std::atomic<uint32_t> m_Issued{0};
    std::atomic<uint32_t> m_Completed{0};
    size_t m_RingSize = 0;
    size_t m_RequestedRingSize = 0;
    size_t m_PeakRingSize = 0;
    int m_CurrentSlot = 0;
    int m_ProcessSlot = 0;
    AsyncUploadRequest* m_Pending = nullptr;
    LockFreeQueue* m_RequestQueue;
    LockFreeQueue* m_UploadQueue;
    Slot m_Slots[kSlotCount];

    uint8_t* m_Ring = nullptr;
    size_t m_Capacity = 0;
    std::atomic<size_t> m_WriteOffset{0};
    std::atomic<size_t> m_ReadOffset{0};
    std::atomic<int> m_WrapCount{0};
    std::atomic<size_t> m_WrapPoint{0};

    std::mutex m_PoolMutex;
    std::vector<AsyncUploadRequest*> m_AllRequests;
    std::vector<AsyncUploadRequest*> m_FreeRequests;
};

void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// Null before start-up and after shut-down.
AsyncUploadManager* GetAsyncUploadManager();

// Uploads one finished request (its read bytes in staging) as a 2D texture or a cube map, with
// its companion when flagged, and sets their parameters. False, with nothing uploaded, for any
// other kind and for sizes that describe more bytes than were read.
bool UploadAsyncRequest(GfxDevice& device, const AsyncUploadRequest& request);
// The device's upload step: collects finished reads, uploads finished requests while the time
// budget lasts (a budget of 0 uploads none), then resizes the ring and issues further reads.
void PumpAsyncUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB);
// Pumps with 2 ms budgets until the request's fence moves past the given value.
bool SyncAsyncUpload(GfxDevice& device, AsyncUploadRequest* request, uint32_t fence, int bufferSizeMB);
