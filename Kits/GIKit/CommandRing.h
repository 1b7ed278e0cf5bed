#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Kits/GIKit/GeoTypes.h"

namespace gikit
{
// The worker's command ring: records of any size, written by one thread and read by the worker.
// A record is a 16-byte header (its total size and whether it is padding before the wrap) and its
// payload, all 16-byte aligned; positions count bytes from the start and never wrap.
class RingBuffer : public NonCopyable
{
public:
    // `capacity` is rounded up to a multiple of 16.
    explicit RingBuffer(size_t capacity);
    ~RingBuffer();

    bool IsValid() const { return m_Data != nullptr; }
    size_t GetCapacity() const { return m_Capacity; }
    // The largest payload one record can hold.
    size_t GetMaxPayload() const { return m_Capacity / 2 - kHeaderSize; }

    // Writer side, through RingBufferWriter.
    void* Reserve(size_t payload);
    void Commit();

    // Reader side: the next record's payload, or null when none is published.
    void* Peek();
    // Frees the record Peek gave.
    void Pop();

    static constexpr size_t kHeaderSize = 16;

private:
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    std::atomic<uint64_t> m_Write{0};
    std::atomic<uint64_t> m_Read{0};
    // The writer's record in progress: its start and its end.
    uint64_t m_ReservedStart = 0;
    uint64_t m_ReservedEnd = 0;
    std::mutex m_RoomLock;
    std::condition_variable m_Room;
};

// Reserves room for one record (waiting until the reader has freed enough), gives its payload and
// publishes it on Commit. Without a commit nothing is published. A payload beyond the ring's
// largest gives no data.
class RingBufferWriter : public NonCopyable
{
public:
    RingBufferWriter(RingBuffer& ring, size_t payload);
    void* GetData() const { return m_Data; }
    void Commit();

private:
    RingBuffer& m_Ring;
    void* m_Data;
};
} // namespace gikit
