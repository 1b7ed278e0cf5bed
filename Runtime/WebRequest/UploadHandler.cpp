#include "Runtime/WebRequest/UploadHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1) DeleteObjectWithLabel(this, kMemWebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* source, uint32_t length)
{
    if (source == nullptr || length == 0) return;
    m_Data = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemWebRequest, length, 16));
    std::memcpy(m_Data, source, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    TOVRA_FREE(kMemWebRequest, m_Data);
    m_Data = nullptr;
    m_Length = m_Position = 0;
}

int UploadHandlerRaw::Read(void* destination, uint32_t size, uint32_t count)
{
    if (m_Data == nullptr || m_Length == 0) return -1;
    if (m_Position >= m_Length) return 0;
    const uint64_t wanted = uint64_t(size) * uint64_t(count);
    // The result is a byte count, so one read moves at most INT32_MAX bytes.
    const uint32_t n = uint32_t(std::min<uint64_t>({wanted, uint64_t(m_Length - m_Position), uint64_t(INT32_MAX)}));
    std::memcpy(destination, m_Data + m_Position, n);
    m_Position += n;
    return int(n);
}

uint32_t UploadHandlerRaw::GetRemainingSize()
{
    return m_Position < m_Length ? m_Length - m_Position : 0;
}

float UploadHandlerRaw::GetProgress()
{
    return m_Length == 0 ? 1.0f : float(m_Position) / float(m_Length);
}
