#pragma once
#include <cstdint>
#include <string>

// Reads little-endian 32-bit words and length-prefixed strings padded to 4 bytes, refusing any
// that would run past the end. Serves every reader of compiled GPU program entries, which come
// from bundles and may be damaged.
class WordStringCursor
{
public:
    WordStringCursor(const uint8_t* position, const uint8_t* end) : m_Position(position), m_End(end) {}

    bool ReadWord(uint32_t& value)
    {
        if (Remaining() < 4) return false;
        value = uint32_t(m_Position[0]) | (uint32_t(m_Position[1]) << 8) | (uint32_t(m_Position[2]) << 16) |
                (uint32_t(m_Position[3]) << 24);
        m_Position += 4;
        return true;
    }
    bool ReadInt(int32_t& value)
    {
        uint32_t word;
        if (!ReadWord(word)) return false;
        value = int32_t(word);
        return true;
    }
    // The data and its padding to a multiple of 4.
    bool ReadPadded(uint32_t size, const uint8_t*& data)
    {
        const uint64_t padded = (uint64_t(size) + 3) & ~uint64_t(3);
        if (padded > Remaining()) return false;
        data = m_Position;
        m_Position += padded;
        return true;
    }
    bool ReadString(std::string& text)
    {
        uint32_t length;
        const uint8_t* data;
        if (!ReadWord(length) || !ReadPadded(length, data)) return false;
        text.assign(reinterpret_cast<const char*>(data), length);
        return true;
    }
    // A count of items of at least minItemSize bytes each: refused when that many cannot remain,
    // so a damaged count never drives a large reservation or a long loop.
    bool ReadCount(uint32_t minItemSize, uint32_t& count)
    {
        return ReadWord(count) && uint64_t(count) * minItemSize <= Remaining();
    }
    uint64_t Remaining() const { return m_End > m_Position ? uint64_t(m_End - m_Position) : 0; }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
