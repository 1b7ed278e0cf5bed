#include "Runtime/Support/CommandByteStream.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

CommandByteStream::CommandByteStream(const CommandByteStream& source)
    : m_Capacity(source.m_Capacity), m_Size(source.m_Size), m_UserWord(source.m_UserWord)
{
    m_Data = static_cast<uint8_t*>(MallocWithLabel(m_Capacity, kAlignment, kMemUtility, 0, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        m_Capacity = m_Size = 0;
        return;
    }
    if (m_Size > 0)
        std::memcpy(m_Data, source.m_Data, m_Size);
}

CommandByteStream::~CommandByteStream()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemUtility);
}

void CommandByteStream::Adopt(uint8_t* data, uint32_t capacity, uint32_t size)
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemUtility);
    m_Data = data;
    m_Capacity = capacity;
    m_Size = size > capacity ? capacity : size;
}
