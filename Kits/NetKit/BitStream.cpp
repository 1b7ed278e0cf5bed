#include "Kits/NetKit/BitStream.h"

#include <algorithm>
#include <bit>

namespace netkit
{

BitStream::BitStream(const uint8_t* data, size_t byteCount, bool copyData)
{
    // Bit positions are 32-bit: a longer buffer is read up to what they can address.
    const size_t maxBytes = UINT32_MAX / 8;
    byteCount = std::min(byteCount, maxBytes);
    if (data == nullptr) byteCount = 0;
    if (copyData)
        m_Owned.assign(data, data + byteCount);
    else
        m_External = data;
    m_BitsUsed = static_cast<uint32_t>(byteCount * 8);
}

void BitStream::Reset()
{
    m_Owned.clear();
    m_External = nullptr;
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

uint8_t* BitStream::MutableData()
{
    if (m_External)
    {
        m_Owned.assign(m_External, m_External + GetNumberOfBytesUsed());
        m_External = nullptr;
    }
    return m_Owned.data();
}

void BitStream::WriteBit(bool bit)
{
    MutableData();
    const uint32_t byteIndex = m_BitsUsed / 8;
    if (byteIndex >= m_Owned.size()) m_Owned.push_back(0);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_BitsUsed % 8));
    if (bit)
        m_Owned[byteIndex] |= mask;
    else
        m_Owned[byteIndex] &= static_cast<uint8_t>(~mask);
    ++m_BitsUsed;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed) return false;
    bit = (GetData()[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
    ++m_ReadOffset;
    return true;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    for (uint32_t i = 0; i < bitCount; ++i)
    {
        const uint32_t byteIndex = i / 8;
        const uint32_t tail = bitCount - byteIndex * 8; // bits still to come from this byte onwards
        uint32_t bitInByte = i % 8;
        // A right-aligned last partial byte contributes its low bits.
        if (tail < 8 && rightAligned) bitInByte += 8 - tail;
        WriteBit((input[byteIndex] & (0x80u >> bitInByte)) != 0);
    }
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned)
{
    if (bitCount > GetNumberOfUnreadBits()) return false;
    std::memset(output, 0, (bitCount + 7) / 8);
    for (uint32_t i = 0; i < bitCount; ++i)
    {
        const uint32_t byteIndex = i / 8;
        const uint32_t tail = bitCount - byteIndex * 8;
        uint32_t bitInByte = i % 8;
        if (tail < 8 && rightAligned) bitInByte += 8 - tail;
        bool bit = false;
        ReadBit(bit);
        if (bit) output[byteIndex] |= static_cast<uint8_t>(0x80u >> bitInByte);
    }
    return true;
}

bool BitStream::IsNetworkOrderInternal()
{
    return std::endian::native == std::endian::big;
}

void BitStream::ReverseBytes(const uint8_t* input, uint8_t* output, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        output[i] = input[length - 1 - i];
}

void BitStream::ReverseBytesInPlace(uint8_t* data, size_t length)
{
    std::reverse(data, data + length);
}

} // namespace netkit
