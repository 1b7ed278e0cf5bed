#include "Runtime/WebRequest/DownloadHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

void DownloadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1) DeleteObjectWithLabel(this, kMemWebRequest);
}

namespace
{
std::atomic<uint32_t> gDownloadBodyLimit{kDefaultDownloadBodyLimit};
} // namespace

void SetDownloadBodyLimit(uint32_t bytes)
{
    const uint32_t largest = uint32_t(dynamic_array<uint8_t>::kMaxCapacity);
    gDownloadBodyLimit.store(bytes == 0 ? kDefaultDownloadBodyLimit : std::min(bytes, largest),
                             std::memory_order_relaxed);
}

uint32_t GetDownloadBodyLimit()
{
    return gDownloadBodyLimit.load(std::memory_order_relaxed);
}

uint32_t DownloadHandlerBuffer::ReceiveData(const void* bytes, uint32_t length)
{
    if (length == 0 || uint64_t(m_Data.size()) + length > m_BodyLimit) return 0;
    // One copy of the block, growing as an insert would (the capacity is the progress's measure).
    const size_t at = m_Data.size();
    m_Data.resize_uninitialized(at + length, dynamic_array<uint8_t>::kGrowDouble);
    std::memcpy(m_Data.data() + at, bytes, length);
    m_Capacity.store(uint32_t(m_Data.capacity()), std::memory_order_relaxed);
    m_ReceivedTotal.fetch_add(int32_t(length), std::memory_order_relaxed);
    return length;
}

void DownloadHandlerBuffer::OnContentLength(uint32_t length)
{
    m_Data.reserve(std::min({length, kMaxReservedLength, m_BodyLimit}));
    m_Capacity.store(uint32_t(m_Data.capacity()), std::memory_order_relaxed);
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone()) return 1.0f;
    const uint32_t capacity = m_Capacity.load(std::memory_order_relaxed);
    if (capacity == 0) return 0.5f;
    return float(GetReceivedSize()) / float(capacity);
}
