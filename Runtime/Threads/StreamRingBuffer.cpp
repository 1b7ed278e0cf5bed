#include "Runtime/Threads/StreamRingBuffer.h"

#include <algorithm>
#include <new>

#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/Semaphore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"

namespace
{
Semaphore* NewSemaphore()
{
    return NewObjectWithLabel<Semaphore>(kMemUtility);
}
} // namespace

void StreamRingBuffer::ResetPositions()
{
    m_Reader = SideState();
    m_Writer = SideState();
    m_Writer.limit = m_BufferSize;
    m_PublishedReadPosition.store(0);
    m_PublishedWritePosition.store(0);
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderStopped.store(false);
}

bool StreamRingBuffer::Create(Mode mode, size_t size)
{
    Destroy();
    if (mode == kModeReadOnly)
        return true;
    if (size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(MallocWithLabel(size, 64, kMemUtility, 0, __FILE__, __LINE__));
        if (m_Buffer == nullptr)
            return false;
    }
    if (mode == kModeThreaded)
    {
        if (size == 0)
        {
            ErrorString("StreamRingBuffer: a threaded ring needs a size");
            return false;
        }
        m_WriterSemaphore = NewSemaphore();
        m_ReaderSemaphore = NewSemaphore();
    }
    m_Mode = mode;
    m_BufferSize = size;
    ResetPositions();
    return true;
}

void StreamRingBuffer::CreateReadOnly(const void* memory, size_t size)
{
    Destroy();
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(memory));
    m_BufferSize = size;
    ResetPositions();
    m_Writer.limit = 0;
    m_Reader.limit = size;
    m_PublishedWritePosition.store(size);
}

void StreamRingBuffer::Destroy()
{
    if (m_Mode != kModeReadOnly)
        FreeWithLabel(m_Buffer, kMemUtility);
    DeleteObjectWithLabel(m_WriterSemaphore, kMemUtility);
    DeleteObjectWithLabel(m_ReaderSemaphore, kMemUtility);
    m_WriterSemaphore = m_ReaderSemaphore = nullptr;
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kGrowStep;
    m_SpinCount = kSpinCount;
    m_ReaderWaitSeconds = m_WriterWaitSeconds = 0.0;
    ResetPositions();
    m_Writer.limit = 0;
}

void StreamRingBuffer::ResetGrowable()
{
    ResetPositions();
}

void StreamRingBuffer::SubmitWriteData()
{
    m_PublishedWritePosition.store(m_Writer.base + m_Writer.position);
    WakeReader();
}

void StreamRingBuffer::ReleaseReadData()
{
    m_PublishedReadPosition.store(m_Reader.base + m_Reader.position);
    WakeWriter();
}

void StreamRingBuffer::WakeReader()
{
    int waiting = 1;
    if (m_ReaderWaiting.compare_exchange_strong(waiting, 0) && m_ReaderSemaphore != nullptr)
        m_ReaderSemaphore->Signal();
}

void StreamRingBuffer::WakeWriter()
{
    int waiting = 1;
    if (m_WriterWaiting.compare_exchange_strong(waiting, 0) && m_WriterSemaphore != nullptr)
        m_WriterSemaphore->Signal();
}

void StreamRingBuffer::StopReading()
{
    m_ReaderStopped.store(true);
    WakeWriter();
}

bool StreamRingBuffer::WaitForWriteSpace(size_t& start, size_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        // Grow enough for the request even when its start was aligned past the old end.
        const size_t growth = std::max(m_GrowStep, end - std::min(start, m_BufferSize));
        const size_t newSize = std::max(m_BufferSize + growth, end);
        uint8_t* buffer =
            static_cast<uint8_t*>(ReallocWithLabel(m_Buffer, newSize, 16, kMemUtility, 0, __FILE__, __LINE__));
        if (buffer == nullptr)
            return false;
        m_Buffer = buffer;
        m_BufferSize = newSize;
        m_Writer.limit = newSize;
        return true;
    }
    if (m_Mode != kModeThreaded || end - start > m_BufferSize)
    {
        ErrorString("StreamRingBuffer: write does not fit the buffer");
        return false;
    }
    // Everything reserved before this request has been filled in.
    const uint64_t written = m_Writer.base + m_Writer.position;
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_Writer.position = 0;
        m_Writer.base += m_BufferSize;
    }

    auto computeLimit = [this](uint64_t released) {
        if (m_ReaderStopped.load())
        {
            m_Writer.limit = m_BufferSize;
            return;
        }
        const int64_t room = int64_t(released + m_BufferSize) - int64_t(m_Writer.base);
        m_Writer.limit = size_t(std::clamp<int64_t>(room, 0, int64_t(m_BufferSize)));
    };
    uint64_t released = m_PublishedReadPosition.load();
    computeLimit(released);
    while (end > m_Writer.limit)
    {
        for (int spin = 0; spin < m_SpinCount && end > m_Writer.limit; ++spin)
        {
            SpinYield();
            released = m_PublishedReadPosition.load();
            computeLimit(released);
        }
        if (end <= m_Writer.limit)
            break;
        // The reader may need bytes not yet submitted to get to its next release (it holds the
        // space this write waits for): a writer about to sleep publishes what it has written.
        if (m_PublishedWritePosition.load() < written)
            m_PublishedWritePosition.store(written);
        m_WriterWaiting.fetch_add(1);
        // The reader may have released space between our last look and the flag: then the
        // wait below returns at once instead of missing the wake-up.
        if (m_PublishedReadPosition.load() != released || m_ReaderStopped.load())
            WakeWriter();
        WakeReader();
        if (m_WriterWaitCallback)
            m_WriterWaitCallback(true);
        const double waitStart = GetTimeSinceStartup();
        m_WriterSemaphore->Wait();
        m_WriterWaitSeconds += GetTimeSinceStartup() - waitStart;
        if (m_WriterWaitCallback)
            m_WriterWaitCallback(false);
        released = m_PublishedReadPosition.load();
        computeLimit(released);
    }
    return true;
}

bool StreamRingBuffer::WaitForReadData(size_t& start, size_t& end)
{
    if (end - start > m_BufferSize)
    {
        ErrorString("StreamRingBuffer: read does not fit the buffer");
        return false;
    }
    if (m_Mode != kModeThreaded)
    {
        // One thread: what has not been written now never will be.
        const uint64_t written = m_PublishedWritePosition.load();
        const int64_t available = int64_t(written) - int64_t(m_Reader.base);
        m_Reader.limit = size_t(std::clamp<int64_t>(available, 0, int64_t(m_BufferSize)));
        if (end > m_Reader.limit)
        {
            ErrorString("StreamRingBuffer: read past the end of the data");
            return false;
        }
        return true;
    }
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_Reader.position = 0;
        m_Reader.base += m_BufferSize;
    }

    auto computeLimit = [this](uint64_t written) {
        const int64_t available = int64_t(written) - int64_t(m_Reader.base);
        m_Reader.limit = size_t(std::clamp<int64_t>(available, 0, int64_t(m_BufferSize)));
    };
    uint64_t written = m_PublishedWritePosition.load();
    computeLimit(written);
    while (end > m_Reader.limit)
    {
        for (int spin = 0; spin < m_SpinCount && end > m_Reader.limit; ++spin)
        {
            if (m_ReaderIdleCallback && m_ReaderIdleCallback() != 0)
                spin = 0;
            else
                SpinYield();
            written = m_PublishedWritePosition.load();
            computeLimit(written);
        }
        if (end <= m_Reader.limit)
            break;
        m_ReaderWaiting.fetch_add(1);
        if (m_PublishedWritePosition.load() != written)
            WakeReader();
        WakeWriter();
        if (m_ReaderWaitCallback)
            m_ReaderWaitCallback(true);
        const double waitStart = GetTimeSinceStartup();
        m_ReaderSemaphore->Wait();
        m_ReaderWaitSeconds += GetTimeSinceStartup() - waitStart;
        if (m_ReaderWaitCallback)
            m_ReaderWaitCallback(false);
        written = m_PublishedWritePosition.load();
        computeLimit(written);
    }
    return true;
}

size_t StreamRingBuffer::ChunkLimit(size_t chunkSize, size_t rounding) const
{
    // A threaded ring passes at most half its size per chunk, so that a chunk always fits once
    // the reader has caught up.
    const size_t limit = m_Mode == kModeThreaded ? std::max(GetMaxChunkSize() / rounding * rounding, rounding) : SIZE_MAX;
    return chunkSize != 0 && chunkSize < limit ? chunkSize : limit;
}

void StreamRingBuffer::WriteStreamingData(const void* data, size_t length, size_t alignment, size_t chunkSize)
{
    if (!WriteValue(uint32_t(length)))
        return;
    // Published at once: a reader that has caught up releases everything before the first chunk,
    // which is what guarantees the chunk its room.
    SubmitWriteData();
    const size_t rounding = std::max<size_t>(4, alignment);
    const size_t chunkLimit = ChunkLimit(chunkSize, rounding);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length)
    {
        const size_t chunk = std::min(chunkLimit, length - done);
        void* target = GetWritePointer((chunk + rounding - 1) / rounding * rounding, alignment);
        if (target == nullptr)
            return;
        memcpy(target, source + done, chunk);
        WriteValue(uint32_t(kChunkMarker));
        SubmitWriteData();
        done += chunk;
    }
}

size_t StreamRingBuffer::ReadStreamingData(void* destination, size_t length, size_t alignment, size_t chunkSize)
{
    // What the reader holds is released first: the writer may be waiting for that room to put
    // down the length word.
    ReleaseReadData();
    uint32_t storedLength = 0;
    if (!ReadValue(storedLength))
        return 0;
    ReleaseReadData();
    const size_t rounding = std::max<size_t>(4, alignment);
    const size_t chunkLimit = ChunkLimit(chunkSize, rounding);
    uint8_t* target = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < length)
    {
        const size_t chunk = std::min(chunkLimit, length - done);
        const void* source = GetReadPointer((chunk + rounding - 1) / rounding * rounding, alignment);
        if (source == nullptr)
            return done;
        if (target != nullptr)
            memcpy(target + done, source, chunk);
        GetReadPointer(4, 4); // the marker
        ReleaseReadData();
        done += chunk;
    }
    return length;
}
