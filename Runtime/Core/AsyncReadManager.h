#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

class File;

// One read (or close) request. The caller owns it and keeps it alive until it has completed;
// the buffer belongs to the read thread while the request is queued.
struct AsyncReadCommand
{
    enum Status : int32_t
    {
        kReadDone = 0,
        kReadQueued = 1,
        kReadFailed = 2,
        kReadIdle = 3,
    };
    enum Kind : int32_t
    {
        kKindRead = 0,
        kKindCloseFile = 1,
        kKindCloseAllFiles = 2,
    };

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    std::string path;
    void* buffer = nullptr;
    uint32_t size = 0;
    // 64-bit, so resource files past 4 GiB stay addressable.
    uint64_t offset = 0;
    // Read without the manager's lock by AsyncReadWait's first test, hence atomic.
    std::atomic<int32_t> status{kReadIdle};
    int32_t kind = kKindRead;
    uint32_t reserved = 0;
    bool waiting = false;
    Semaphore completion;
};

// The read thread's open files: five slots, the least recently used one replaced first.
class AsyncFileCache
{
public:
    static constexpr int kSlotCount = 5;

    AsyncFileCache() = default;
    AsyncFileCache(const AsyncFileCache&) = delete;
    AsyncFileCache& operator=(const AsyncFileCache&) = delete;
    ~AsyncFileCache() { CloseAll(); }

    // The open file of the path, opening it in the least recently used slot; null (and a log
    // entry) when it cannot be opened.
    File* Get(const std::string& path);
    void Close(const std::string& path);
    void CloseAll();
    bool IsCached(const std::string& path) const;

private:
    struct Slot
    {
        File* file = nullptr;
        std::string path;
        uint32_t stamp = 0;
    };
    void CloseSlot(Slot& slot);

    Slot m_Slots[kSlotCount];
    uint32_t m_UseCounter = 0;
};

// Reads byte ranges of files on its own thread, "AsyncReadManager", so that loading code can
// start reads early and wait for them later.
class AsyncReadManager
{
public:
    AsyncReadManager();
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    void QueueRequest(AsyncReadCommand* request);
    void Wait(AsyncReadCommand* request);

private:
    static void* ThreadEntry(void* self);
    void ThreadLoop();
    void Handle(AsyncReadCommand* request);
    void Complete(AsyncReadCommand* request, int32_t status);
    bool ReadRange(File& file, uint64_t offset, void* buffer, uint32_t size);
    bool WaitWithoutBlocking(AsyncReadCommand* request);
    void EstimateReadTime(uint32_t size, int64_t nanoseconds);

    dynamic_array<AsyncReadCommand*> m_Queue;
    RecursiveMutex m_Mutex;
    EngineThread m_Thread;
    std::atomic<bool> m_Quit{false};
    bool m_Stopped = false;
    // Set (under the mutex) while the read thread sleeps or is about to: only then does queuing
    // signal it, so a batch of requests costs one wake-up, not one per request.
    bool m_Idle = false;
    // Requests in the queue, read without the mutex by the read thread's short wait for more.
    std::atomic<int> m_Queued{0};
    Semaphore m_Wake;
    // When the read thread expects to finish its current read (steady-clock nanoseconds), from
    // the time per byte of its recent reads: waiters sleep by timer until shortly before then, so
    // that completing a read seldom has to wake a blocked thread.
    std::atomic<int64_t> m_RunningEnd{0};
    // Read thread only: the estimate's time per byte and the fastest read of the current window.
    double m_NanosecondsPerByte = 0;
    double m_WindowFastest = 0;
    int m_WindowReads = 0;
    AsyncFileCache m_Cache;
    // The read thread's staging memory for destinations the kernel copies into slowly (ReadRange).
    dynamic_array<char> m_Staging;
};

void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();

void AsyncReadRequest(AsyncReadCommand* request);
// Returns at once unless the request is queued; otherwise blocks until it completes.
void AsyncReadWait(AsyncReadCommand* request);
// Closes the read thread's cached handle of the path (before the file is replaced or deleted).
void AsyncReadCloseFile(const char* path);
