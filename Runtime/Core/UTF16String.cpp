#include "Runtime/Core/UTF16String.h"

#include <cstring>

#include "Runtime/Core/UTF8.h"
#include "Runtime/Memory/MemoryManager.h"

UTF16String::UTF16String(const char* utf8)
{
    const size_t byteCount = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (byteCount == 0)
        return;
    // One unit per byte is enough: the conversion never writes surrogate pairs.
    m_Data = static_cast<uint16_t*>(MallocWithLabel(2 * byteCount, 16, kMemUTF16String, 0, __FILE__, __LINE__));
    if (m_Data == nullptr)
        return;
    m_Owns = true;
    int count = 0;
    Utf8ToUtf16(utf8, byteCount, m_Data, &count);
    m_Length = count;
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other.m_Data, other.m_Length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyFrom(other.m_Data, other.m_Length);
    return *this;
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

void UTF16String::CopyFrom(const uint16_t* units, int length)
{
    // The source may be our own buffer, so the copy is made before the old one goes.
    uint16_t* copy = nullptr;
    if (units != nullptr && length > 0)
    {
        copy = static_cast<uint16_t*>(
            MallocWithLabel(size_t(length) * 2, 16, kMemUTF16String, 0, __FILE__, __LINE__));
        if (copy != nullptr)
            std::memcpy(copy, units, size_t(length) * 2);
    }
    FreeOwned();
    m_Data = copy;
    m_Length = copy != nullptr ? length : 0;
    m_Owns = copy != nullptr;
}

void UTF16String::BorrowFrom(const uint16_t* units, int length)
{
    FreeOwned();
    if (units == nullptr || length <= 0)
        return;
    m_Data = const_cast<uint16_t*>(units);
    m_Length = length;
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        FreeWithLabel(m_Data, kMemUTF16String);
    m_Data = nullptr;
    m_Length = 0;
    m_Owns = false;
}
