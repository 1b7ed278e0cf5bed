#pragma once
// A bit buffer for network messages: bits are written and read most significant bit first within
// each byte; typed multi-byte values travel most significant byte first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace netkit
{

class BitStream
{
public:
    BitStream() = default;
    // Reads `byteCount` bytes at `data`. Without `copyData` the bytes are only referenced and must
    // outlive the stream; a write then copies them first.
    BitStream(const uint8_t* data, size_t byteCount, bool copyData);

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const { return m_External ? m_External : m_Owned.data(); }

    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    void SetReadOffset(uint32_t bits) { m_ReadOffset = bits < m_BitsUsed ? bits : m_BitsUsed; }

    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    // Writes `bitCount` bits from `input`: whole bytes as they lie, then the remaining bits from the
    // next byte - its low bits when right-aligned, else its high bits - most significant first.
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    // The reverse of WriteBits; false (nothing read, nothing moved) when too few bits remain.
    bool ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned = true);
    bool ReadBit(bool& bit);

    // Typed values: multi-byte values are byte-reversed unless the machine already uses network
    // order, so they always travel most significant byte first.
    template <class T> void Write(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (sizeof(T) > 1 && !IsNetworkOrderInternal()) ReverseBytesInPlace(bytes, sizeof(T));
        WriteBits(bytes, sizeof(T) * 8, true);
    }
    template <class T> bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        uint8_t bytes[sizeof(T)];
        if (!ReadBits(bytes, sizeof(T) * 8, true)) return false;
        if (sizeof(T) > 1 && !IsNetworkOrderInternal()) ReverseBytesInPlace(bytes, sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // True on a big-endian machine.
    static bool IsNetworkOrderInternal();
    static void ReverseBytes(const uint8_t* input, uint8_t* output, size_t length);
    static void ReverseBytesInPlace(uint8_t* data, size_t length);

private:
    uint8_t* MutableData();

    std::vector<uint8_t> m_Owned;
    const uint8_t* m_External = nullptr;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};

} // namespace netkit
