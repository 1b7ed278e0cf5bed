#pragma once
#include <cstring>
#include <string>

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// Bounded reads from a serialized file's metadata block in the file's byte order. A read past the
// end sets the failed state and yields zeros; callers check Failed() after each step.
class SerializedFileMetadataReader
{
public:
    SerializedFileMetadataReader(const UInt8* data, size_t size, bool swap)
        : m_Begin(data), m_Current(data), m_End(data + size), m_Swap(swap)
    {
    }

    template <class T> T Read()
    {
        T value{};
        if (size_t(m_End - m_Current) < sizeof(T))
        {
            m_Failed = true;
            m_Current = m_End;
            return value;
        }
        std::memcpy(&value, m_Current, sizeof(T));
        m_Current += sizeof(T);
        if (m_Swap) SwapEndianBytes(value);
        return value;
    }

    bool ReadBytes(void* destination, size_t size)
    {
        if (size_t(m_End - m_Current) < size)
        {
            m_Failed = true;
            m_Current = m_End;
            return false;
        }
        std::memcpy(destination, m_Current, size);
        m_Current += size;
        return true;
    }

    // A NUL-terminated string that must end inside the block.
    bool ReadString(std::string& out)
    {
        const void* terminator =
            m_Current != m_End ? std::memchr(m_Current, 0, size_t(m_End - m_Current)) : nullptr;
        if (terminator == nullptr)
        {
            m_Failed = true;
            m_Current = m_End;
            return false;
        }
        const UInt8* end = static_cast<const UInt8*>(terminator);
        out.assign(reinterpret_cast<const char*>(m_Current), size_t(end - m_Current));
        m_Current = end + 1;
        return true;
    }

    // To the next multiple of 4 counted from the start of the block.
    void Align4()
    {
        size_t offset = size_t(m_Current - m_Begin);
        size_t aligned = (offset + 3) & ~size_t(3);
        if (aligned > size_t(m_End - m_Begin))
        {
            m_Failed = true;
            m_Current = m_End;
            return;
        }
        m_Current = m_Begin + aligned;
    }

    size_t Remaining() const { return size_t(m_End - m_Current); }
    const UInt8* Current() const { return m_Current; }
    void Skip(size_t size)
    {
        if (size > Remaining())
        {
            m_Failed = true;
            m_Current = m_End;
            return;
        }
        m_Current += size;
    }
    bool Swaps() const { return m_Swap; }
    bool Failed() const { return m_Failed; }

private:
    const UInt8* m_Begin;
    const UInt8* m_Current;
    const UInt8* m_End;
    bool m_Swap;
    bool m_Failed = false;
};
