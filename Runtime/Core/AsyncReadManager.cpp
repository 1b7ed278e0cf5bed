#include "Runtime/Core/AsyncReadManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sched.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/File.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<AsyncReadManager*> gAsyncReadManager{nullptr};

// Loading code queues its next reads right after the last ones complete: the read thread watches
// briefly for them before sleeping, so a steady stream of batches needs no wake-up to start.
// The watch has to outlast the loader's own wake-up after its last read, which on a busy machine
// takes a few hundred microseconds: a shorter one sleeps just before the next batch arrives.
const std::chrono::microseconds kWatchBeforeSleeping(250);

// Waking a blocked waiter holds the read thread up before its next read (on a virtual machine
// some 30 us, the cost of waking a sleeping processor), and the waiter's wake-up after the last
// read of a batch keeps the read thread idle: a waiter rather sleeps by timer until shortly before
// the read thread expects to finish and watches from then on. Timer wake-ups come up to 50 us late
// (the default timer slack), hence the margin. On a busy machine reads often overrun the estimate
// (the fastest recent one) by half again, so the watch lasts a millisecond past it: a shorter one
// made about half the waits block, and the wake-ups cost the read thread more processor time than
// the watching saved. A read that overruns by more is waited for by blocking, as are requests far
// back in the queue.
const int64_t kTimerLateness = 60000;
const int64_t kWatchPastEstimate = 1000000;
const int kWaitRounds = 16;
// Bounds how late a waiter learns of a read that beat its estimate (after slow reads).
const int64_t kLongestSleep = 1000000;
// Reads below this size cost mostly their system call and do not teach the estimate.
const uint32_t kSmallestTimedRead = 64 << 10;
const int kEstimateWindow = 64;

// The kernel's copy into a read's destination runs several times slower when the destination sits
// 1-31 bytes past the source within a page, as a fresh heap block of a megabyte read at a
// page-aligned file offset does. Such reads are staged through memory half a page off the source
// and copied on, so that neither copy runs at so short a distance.
const uint32_t kStagingSize = 64 << 10;
const uintptr_t kPageSize = 4096;
const uintptr_t kSlowCopyDistance = 32;

bool CopiesSlowly(uint64_t offset, const void* buffer, uint32_t size)
{
    const uintptr_t distance = (uintptr_t(buffer) - uintptr_t(offset)) & (kPageSize - 1);
    return size >= kStagingSize && distance != 0 && distance < kSlowCopyDistance;
}

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class Ready>
bool WatchUntil(int64_t deadline, Ready ready)
{
    for (;;)
    {
        for (int i = 0; i < 32; ++i)
        {
            if (ready())
                return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (SteadyNanoseconds() >= deadline)
            return ready();
        // The processor is offered to others between looks: a watcher that shares it with the
        // thread it waits for (the read thread or a waiter, or any other work) then costs that
        // thread little, where spinning through would take the processor from it.
        sched_yield();
    }
}

template <class Ready>
bool WatchBriefly(Ready ready)
{
    return WatchUntil(SteadyNanoseconds() + std::chrono::nanoseconds(kWatchBeforeSleeping).count(), ready);
}
} // namespace

File* AsyncFileCache::Get(const std::string& path)
{
    ++m_UseCounter;
    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp != 0 && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return slot.file;
        }
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    }
    CloseSlot(*oldest);
    File* file = NewObjectWithLabel<File>(kMemFile);
    if (!file->Open(path.c_str(), kFileReadMode))
    {
        DeleteObjectWithLabel(file, kMemFile);
        ErrorString(FormatString("Could not open file %s for read", path.c_str()));
        return nullptr;
    }
    oldest->file = file;
    oldest->path = path;
    oldest->stamp = m_UseCounter;
    return file;
}

void AsyncFileCache::CloseSlot(Slot& slot)
{
    if (slot.file != nullptr)
    {
        slot.file->Close();
        DeleteObjectWithLabel(slot.file, kMemFile);
    }
    slot.file = nullptr;
    slot.path.clear();
    slot.stamp = 0;
}

void AsyncFileCache::Close(const std::string& path)
{
    for (Slot& slot : m_Slots)
        if (slot.stamp != 0 && slot.path == path)
            CloseSlot(slot);
}

void AsyncFileCache::CloseAll()
{
    for (Slot& slot : m_Slots)
        CloseSlot(slot);
}

bool AsyncFileCache::IsCached(const std::string& path) const
{
    for (const Slot& slot : m_Slots)
        if (slot.stamp != 0 && slot.path == path)
            return true;
    return false;
}

AsyncReadManager::AsyncReadManager() : m_Queue(kMemDynamicArray), m_Staging(kMemFile)
{
    m_Queue.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Start(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    m_Quit.store(true, std::memory_order_seq_cst);
    m_Wake.Signal();
    m_Thread.Join(false);
    // Requests queued after the thread's last batch would never be served: fail them, so that no
    // waiter hangs, and fail any request that arrives from now on.
    dynamic_array<AsyncReadCommand*> abandoned(kMemFile);
    {
        RecursiveMutexGuard lock(m_Mutex);
        m_Stopped = true;
        abandoned.swap(m_Queue);
    }
    for (AsyncReadCommand* request : abandoned)
        Complete(request, AsyncReadCommand::kReadFailed);
    m_Cache.CloseAll();
}

void AsyncReadManager::QueueRequest(AsyncReadCommand* request)
{
    {
        RecursiveMutexGuard lock(m_Mutex);
        if (!m_Stopped)
        {
            request->status.store(AsyncReadCommand::kReadQueued);
            m_Queue.push_back(request);
            m_Queued.store(int(m_Queue.size()), std::memory_order_release);
            if (m_Idle)
            {
                m_Idle = false;
                m_Wake.Signal();
            }
            return;
        }
    }
    Complete(request, AsyncReadCommand::kReadFailed);
}

void AsyncReadManager::Wait(AsyncReadCommand* request)
{
    if (request->status.load() != AsyncReadCommand::kReadQueued || WaitWithoutBlocking(request))
        return;
    {
        RecursiveMutexGuard lock(m_Mutex);
        if (request->status.load() != AsyncReadCommand::kReadQueued)
            return;
        request->waiting = true;
    }
    request->completion.Wait();
    // The completion was the request's last touch by the manager, which may be gone by now.
    request->waiting = false;
}

bool AsyncReadManager::WaitWithoutBlocking(AsyncReadCommand* request)
{
    const auto done = [request] { return request->status.load() != AsyncReadCommand::kReadQueued; };
    for (int round = 0; round < kWaitRounds; ++round)
    {
        const int64_t end = m_RunningEnd.load(std::memory_order_acquire);
        // A request completes before the read thread estimates the next one, so a status still
        // queued here means the estimate read belongs to this request or one ahead of it.
        if (done())
            return true;
        const int64_t now = SteadyNanoseconds();
        if (end - now > kTimerLateness)
        {
            ThreadSleepSeconds(double(std::min(end - now - kTimerLateness, kLongestSleep)) * 1e-9);
            continue;
        }
        // The running read is about to finish (or the next is about to start): watch until the
        // read thread moves on, a little past its estimate.
        const bool movedOn = WatchUntil(std::max(end, now) + kWatchPastEstimate,
                                        [&] { return done() || m_RunningEnd.load(std::memory_order_acquire) != end; });
        if (!movedOn)
            return false;
    }
    return done();
}

void AsyncReadManager::Complete(AsyncReadCommand* request, int32_t status)
{
    // A caller that sees the new status may reuse or free the request at once, so the status is
    // the last thing touched unless a waiter is blocked on the semaphore.
    bool wake = false;
    {
        RecursiveMutexGuard lock(m_Mutex);
        wake = request->waiting;
        request->status.store(status);
    }
    // Signalled outside the lock: the wake-up is a slow system call, and queuing or another
    // waiter would otherwise block on the lock meanwhile and need waking too. A waiter that set
    // its flag is blocked until this signal, so the request is still alive.
    if (wake)
        request->completion.Signal();
}

void AsyncReadManager::Handle(AsyncReadCommand* request)
{
    switch (request->kind)
    {
        case AsyncReadCommand::kKindCloseAllFiles:
            m_Cache.CloseAll();
            Complete(request, AsyncReadCommand::kReadDone);
            return;
        case AsyncReadCommand::kKindCloseFile:
            m_Cache.Close(request->path);
            Complete(request, AsyncReadCommand::kReadDone);
            return;
        case AsyncReadCommand::kKindRead:
        {
            const int64_t start = SteadyNanoseconds();
            m_RunningEnd.store(start + int64_t(m_NanosecondsPerByte * double(request->size)), std::memory_order_release);
            File* file = m_Cache.Get(request->path);
            bool ok = file != nullptr && ReadRange(*file, request->offset, request->buffer, request->size);
            EstimateReadTime(request->size, SteadyNanoseconds() - start);
            Complete(request, ok ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed);
            return;
        }
        default: Complete(request, AsyncReadCommand::kReadFailed);
    }
}

void AsyncReadManager::EstimateReadTime(uint32_t size, int64_t nanoseconds)
{
    if (size < kSmallestTimedRead)
        return;
    // The fastest recent time per byte: an estimate above a read's real time would keep its
    // waiter asleep past the completion, one below only makes the waiter watch and then block.
    const double sample = double(nanoseconds) / double(size);
    if (m_WindowFastest == 0 || sample < m_WindowFastest)
        m_WindowFastest = sample;
    if (m_NanosecondsPerByte == 0 || sample < m_NanosecondsPerByte)
        m_NanosecondsPerByte = sample;
    // A window's end lets the estimate rise to the new fastest, when the machine got slower.
    if (++m_WindowReads == kEstimateWindow)
    {
        m_NanosecondsPerByte = m_WindowFastest;
        m_WindowFastest = 0;
        m_WindowReads = 0;
    }
}

bool AsyncReadManager::ReadRange(File& file, uint64_t offset, void* buffer, uint32_t size)
{
    if (!CopiesSlowly(offset, buffer, size))
        return file.ReadAt(offset, buffer, size) == size;
    if (m_Staging.empty())
        m_Staging.resize_uninitialized(kStagingSize + 2 * kPageSize);
    // Half a page past the source's position within its page.
    const uintptr_t base = (uintptr_t(m_Staging.data()) + kPageSize - 1) & ~(kPageSize - 1);
    char* staging = reinterpret_cast<char*>(base + ((uintptr_t(offset) + kPageSize / 2) & (kPageSize - 1)));
    char* destination = static_cast<char*>(buffer);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(kStagingSize, size - done);
        // A short read leaves the destination as a direct one would: holding what was read.
        const uint64_t read = file.ReadAt(offset + done, staging, chunk);
        memcpy(destination + done, staging, size_t(read));
        if (read != chunk)
            return false;
        done += chunk;
    }
    return true;
}

void* AsyncReadManager::ThreadEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(16);
    while (!m_Quit.load(std::memory_order_seq_cst))
    {
        // Every queued request is taken at once; with none, the thread watches briefly for more
        // and then sleeps until queuing (or shut-down) signals it.
        WatchBriefly([this] { return m_Queued.load(std::memory_order_acquire) != 0; });
        bool sleep = false;
        {
            RecursiveMutexGuard lock(m_Mutex);
            batch.swap(m_Queue);
            m_Queued.store(0, std::memory_order_relaxed);
            if (batch.empty())
                sleep = m_Idle = true;
        }
        if (sleep)
        {
            if (!m_Quit.load(std::memory_order_seq_cst))
                m_Wake.Wait();
            continue;
        }
        for (AsyncReadCommand* request : batch)
            Handle(request);
        batch.clear();
    }
}

void CreateAsyncReadManager()
{
    if (gAsyncReadManager.load() == nullptr)
        gAsyncReadManager.store(NewObjectWithLabel<AsyncReadManager>(kMemFile));
}

void DestroyAsyncReadManager()
{
    DeleteObjectWithLabel(gAsyncReadManager.exchange(nullptr), kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return gAsyncReadManager.load();
}

void AsyncReadRequest(AsyncReadCommand* request)
{
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager != nullptr)
        manager->QueueRequest(request);
    else
        request->status.store(AsyncReadCommand::kReadFailed);
}

void AsyncReadWait(AsyncReadCommand* request)
{
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager != nullptr)
        manager->Wait(request);
}

void AsyncReadCloseFile(const char* path)
{
    AsyncReadCommand request;
    request.path = path;
    request.kind = AsyncReadCommand::kKindCloseFile;
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
}
