#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Semaphore;

// Carries bytes from one producing thread to one consuming thread without locks; each side spins
// a while and then sleeps on its semaphore when it cannot go on. Also a growable single-thread
// buffer and a read-only view of a stream already in memory.
//
// Positions published between the threads count bytes over all laps in 64 bits: 32-bit counters
// would wrap after 4 GiB of traffic and the writer would then overrun the reader.
class StreamRingBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0, // owns its buffer and two semaphores
        kModeReadOnly = 1, // reads memory it does not own; also the empty state
        kModeGrowable = 2, // owns its buffer, one thread, grows instead of waiting
    };
    enum
    {
        kGrowStep = 8192,
        kSpinCount = 10000,
        kChunkMarker = 1234,
    };

    typedef void WaitCallback(bool waiting);
    typedef int IdleCallback(); // non-zero when it did useful work

    StreamRingBuffer() = default;
    StreamRingBuffer(Mode mode, size_t size) { Create(mode, size); }
    ~StreamRingBuffer() { Destroy(); }
    StreamRingBuffer(const StreamRingBuffer&) = delete;
    StreamRingBuffer& operator=(const StreamRingBuffer&) = delete;

    // Answers false (and stays empty) when the buffer cannot be had.
    bool Create(Mode mode, size_t size);
    void CreateReadOnly(const void* memory, size_t size);
    void Destroy();
    // A growable buffer is refilled from the start.
    void ResetGrowable();

    Mode GetMode() const { return m_Mode; }
    uint8_t* GetBuffer() const { return m_Buffer; }
    // The bytes written so far in growable mode, else the buffer size.
    size_t GetDataSize() const { return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize; }
    // Larger data goes through WriteStreamingData.
    size_t GetMaxChunkSize() const { return m_BufferSize / 2; }
    // Bytes the writer has passed since creation, laps and skipped tails included (writer only).
    uint64_t GetWriterPosition() const { return m_Writer.base + m_Writer.position; }

    // Room for `size` bytes at `alignment` (waiting or growing as needed); null when the request
    // can never fit.
    void* GetWritePointer(size_t size, size_t alignment = 4)
    {
        size_t start = AlignUp(m_Writer.position, alignment);
        size_t end = start + size;
        if (end > m_Writer.limit && !WaitForWriteSpace(start, end))
            return nullptr;
        m_Writer.position = end;
        return m_Buffer + start;
    }
    // The next `size` bytes at `alignment` (waiting as needed); null when they can never come.
    const void* GetReadPointer(size_t size, size_t alignment = 4)
    {
        size_t start = AlignUp(m_Reader.position, alignment);
        size_t end = start + size;
        if (end > m_Reader.limit && !WaitForReadData(start, end))
            return nullptr;
        m_Reader.position = end;
        return m_Buffer + start;
    }
    template <class T>
    bool WriteValue(const T& value)
    {
        void* target = GetWritePointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (target != nullptr)
            memcpy(target, &value, sizeof(T));
        return target != nullptr;
    }
    template <class T>
    bool ReadValue(T& value)
    {
        const void* source = GetReadPointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (source != nullptr)
            memcpy(&value, source, sizeof(T));
        return source != nullptr;
    }

    // Publish what was written or read and wake the other side when it sleeps. A writer that has
    // to sleep for room publishes what it has written first, so a writer fills each reservation
    // before it asks for the next one.
    void SubmitWriteData();
    void ReleaseReadData();

    // Data of any length through the ring in chunks of at most `chunkSize` (and half the ring),
    // publishing after the length word and after every chunk; the reader releases what it has
    // read before, and then at the same points, so each chunk finds room once the reader has
    // caught up. A null destination skips the data. Reading answers the length.
    void WriteStreamingData(const void* data, size_t length, size_t alignment = 4, size_t chunkSize = 0);
    size_t ReadStreamingData(void* destination, size_t length, size_t alignment = 4, size_t chunkSize = 0);

    // May move `start` and `end` (wrap); false when the range can never be served.
    bool WaitForWriteSpace(size_t& start, size_t& end);
    bool WaitForReadData(size_t& start, size_t& end);

    void WakeReader();
    void WakeWriter();
    // The reader is gone for good: the writer never waits for it again (a writer already waiting
    // is woken), and what it writes from now on is never read.
    void StopReading();

    void SetReaderWaitCallback(WaitCallback* callback) { m_ReaderWaitCallback = callback; }
    void SetWriterWaitCallback(WaitCallback* callback) { m_WriterWaitCallback = callback; }
    void SetReaderIdleCallback(IdleCallback* callback) { m_ReaderIdleCallback = callback; }
    double GetReaderWaitSeconds() const { return m_ReaderWaitSeconds; }
    double GetWriterWaitSeconds() const { return m_WriterWaitSeconds; }
    // Each side restarts its own count (the reader on its thread, the writer on its own).
    void ResetReaderWaitSeconds() { m_ReaderWaitSeconds = 0.0; }
    void ResetWriterWaitSeconds() { m_WriterWaitSeconds = 0.0; }

private:
    static size_t AlignUp(size_t value, size_t alignment)
    {
        return alignment > 4 ? (value + alignment - 1) & ~(alignment - 1) : value;
    }
    size_t ChunkLimit(size_t chunkSize, size_t rounding) const;
    void ResetPositions();

    struct alignas(64) SideState
    {
        size_t position = 0; // offset in the buffer
        size_t limit = 0;    // how far this side may go without checking
        uint64_t base = 0;   // bytes of all completed laps
    };

    Mode m_Mode = kModeReadOnly;
    uint8_t* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    size_t m_GrowStep = kGrowStep;
    int m_SpinCount = kSpinCount;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;
    std::atomic<int> m_WriterWaiting{0};
    std::atomic<int> m_ReaderWaiting{0};
    std::atomic<bool> m_ReaderStopped{false};
    double m_ReaderWaitSeconds = 0.0;
    double m_WriterWaitSeconds = 0.0;
    WaitCallback* m_ReaderWaitCallback = nullptr;
    WaitCallback* m_WriterWaitCallback = nullptr;
    IdleCallback* m_ReaderIdleCallback = nullptr;

    // Each on a cache line of its own: the two threads never write to the same line.
    alignas(64) std::atomic<uint64_t> m_PublishedReadPosition{0};
    alignas(64) std::atomic<uint64_t> m_PublishedWritePosition{0};
    SideState m_Reader;
    SideState m_Writer;
};
