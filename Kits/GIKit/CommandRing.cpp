#include "Kits/GIKit/CommandRing.h"

#include <cstring>

#include "Kits/GIKit/Memory.h"

namespace gikit
{
namespace
{
constexpr uint32_t kRecordCommand = 0;
constexpr uint32_t kRecordPadding = 1;

size_t RoundUp16(size_t size)
{
    return (size + 15) & ~size_t(15);
}

struct RecordHeader
{
    uint64_t size; // header and payload
    uint32_t kind;
    uint32_t unused;
};
static_assert(sizeof(RecordHeader) == RingBuffer::kHeaderSize, "one header is 16 bytes");
} // namespace

RingBuffer::RingBuffer(size_t capacity)
{
    m_Capacity = RoundUp16(capacity < 64 ? 64 : capacity);
    m_Data = static_cast<uint8_t*>(GIKIT_ALLOCATE(m_Capacity, 16, "command ring"));
    if (m_Data == nullptr) m_Capacity = 0;
}

RingBuffer::~RingBuffer()
{
    GIKIT_FREE(m_Data, "command ring");
}

void* RingBuffer::Reserve(size_t payload)
{
    if (m_Data == nullptr || payload > GetMaxPayload()) return nullptr;
    const uint64_t need = kHeaderSize + RoundUp16(payload);
    const uint64_t write = m_Write.load(std::memory_order_relaxed);
    const uint64_t offset = write % m_Capacity;
    const uint64_t padding = offset + need > m_Capacity ? m_Capacity - offset : 0;
    const uint64_t end = write + padding + need;
    if (end - m_Read.load(std::memory_order_acquire) > m_Capacity)
    {
        std::unique_lock<std::mutex> hold(m_RoomLock);
        m_Room.wait(hold, [&] { return end - m_Read.load(std::memory_order_acquire) <= m_Capacity; });
    }
    uint64_t start = write;
    if (padding != 0)
    {
        RecordHeader skip{padding, kRecordPadding, 0};
        std::memcpy(m_Data + offset, &skip, sizeof(skip));
        start += padding;
    }
    RecordHeader header{need, kRecordCommand, 0};
    uint8_t* record = m_Data + start % m_Capacity;
    std::memcpy(record, &header, sizeof(header));
    m_ReservedStart = write;
    m_ReservedEnd = end;
    return record + kHeaderSize;
}

void RingBuffer::Commit()
{
    if (m_ReservedEnd == 0 || m_Write.load(std::memory_order_relaxed) != m_ReservedStart) return;
    m_Write.store(m_ReservedEnd, std::memory_order_release);
    m_ReservedStart = m_ReservedEnd = 0;
}

void* RingBuffer::Peek()
{
    uint64_t read = m_Read.load(std::memory_order_relaxed);
    for (;;)
    {
        if (read == m_Write.load(std::memory_order_acquire)) return nullptr;
        RecordHeader header;
        std::memcpy(&header, m_Data + read % m_Capacity, sizeof(header));
        if (header.kind != kRecordPadding) return m_Data + read % m_Capacity + kHeaderSize;
        read += header.size;
        {
            std::lock_guard<std::mutex> hold(m_RoomLock);
            m_Read.store(read, std::memory_order_release);
        }
        m_Room.notify_all();
    }
}

void RingBuffer::Pop()
{
    const uint64_t read = m_Read.load(std::memory_order_relaxed);
    RecordHeader header;
    std::memcpy(&header, m_Data + read % m_Capacity, sizeof(header));
    {
        std::lock_guard<std::mutex> hold(m_RoomLock);
        m_Read.store(read + header.size, std::memory_order_release);
    }
    m_Room.notify_all();
}

RingBufferWriter::RingBufferWriter(RingBuffer& ring, size_t payload)
    : m_Ring(ring), m_Data(ring.Reserve(payload))
{
}

void RingBufferWriter::Commit()
{
    if (m_Data != nullptr) m_Ring.Commit();
    m_Data = nullptr;
}
} // namespace gikit
