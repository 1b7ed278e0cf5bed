#include "Runtime/Meshes/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
uint64_t ByteCountFor(uint64_t items, uint32_t bitSize)
{
    return (items * bitSize + 7) / 8;
}

class BitWriter
{
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        for (uint32_t b = 0; b < bits; ++b, ++m_Bit)
            if ((value >> b) & 1u)
                m_Data[m_Bit >> 3] |= uint8_t(1u << (m_Bit & 7));
    }

private:
    uint8_t* m_Data;
    uint64_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const uint8_t* data, uint64_t firstBit) : m_Data(data), m_Bit(firstBit) {}
    uint32_t Read(uint32_t bits)
    {
        uint32_t value = 0;
        for (uint32_t b = 0; b < bits; ++b, ++m_Bit)
            value |= uint32_t((m_Data[m_Bit >> 3] >> (m_Bit & 7)) & 1u) << b;
        return value;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Bit;
};

// The largest code of a bit size, computed wide so 32 bits do not overflow.
double MaxCode(uint32_t bits)
{
    return double((uint64_t(1) << bits) - 1);
}

uint32_t BitLength(uint32_t value)
{
    uint32_t bits = 0;
    while (value != 0)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

template <class T>
void PackIntValues(PackedIntBitVector& vector, const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t k = 0; k < count; ++k)
        largest = std::max(largest, uint32_t(values[k]));
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(BitLength(largest));
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(size_t(ByteCountFor(count, vector.m_BitSize)), 0);
    BitWriter writer(vector.m_Data.data());
    for (uint32_t k = 0; k < count; ++k)
        writer.Write(uint32_t(values[k]), vector.m_BitSize);
}

template <class T>
bool UnpackIntValues(const PackedIntBitVector& vector, T* out)
{
    if (!vector.IsDataComplete())
        return false;
    BitReader reader(vector.m_Data.data(), 0);
    for (uint32_t k = 0; k < vector.m_NumItems; ++k)
        out[k] = T(reader.Read(vector.m_BitSize));
    return true;
}
} // namespace

void PackedFloatBitVector::PackFloats(const float* values, int components, int stride, uint32_t count, int bitSize,
                                      bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(values);
    for (uint32_t k = 0; k < count; ++k)
    {
        const float* item = reinterpret_cast<const float*>(base + size_t(k) * stride);
        for (int c = 0; c < components; ++c)
        {
            minimum = std::min(minimum, item[c]);
            maximum = std::max(maximum, item[c]);
        }
    }
    m_Range = maximum - minimum;
    if (m_Range > 0 && adjustBitSize)
        bitSize += int(std::ceil(std::log2(m_Range)));
    m_Start = minimum;
    m_NumItems = uint32_t(components) * count;
    m_BitSize = minimum == maximum ? 0 : uint8_t(std::clamp(bitSize, 0, 32));
    m_Data.clear();
    m_Data.resize_initialized(size_t(ByteCountFor(m_NumItems, m_BitSize)), 0);
    if (m_BitSize == 0)
        return;

    const double scale = m_Range > 0 ? 1.0 / double(m_Range) : 0.0;
    const double maxCode = MaxCode(m_BitSize);
    BitWriter writer(m_Data.data());
    for (uint32_t k = 0; k < count; ++k)
    {
        const float* item = reinterpret_cast<const float*>(base + size_t(k) * stride);
        for (int c = 0; c < components; ++c)
        {
            double t = (double(item[c]) - double(m_Start)) * scale;
            if (!(t > 0))
                t = 0;
            else if (!(t < 1))
                t = 1;
            // Wide arithmetic and a clamp: at 32 bits the rounded code would overflow an unsigned.
            const double code = std::min(t * maxCode + 0.5, 4294967295.0);
            writer.Write(uint32_t(code), m_BitSize);
        }
    }
}

bool PackedFloatBitVector::IsDataComplete() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCountFor(m_NumItems, m_BitSize);
}

bool PackedFloatBitVector::UnpackFloats(float* out, int components, int stride, uint32_t firstItem,
                                        int chunkCount) const
{
    if (components <= 0 || !IsDataComplete())
        return false;
    const uint64_t chunks = chunkCount < 0 ? m_NumItems / uint32_t(components) : uint64_t(chunkCount);
    if (uint64_t(firstItem) + chunks * uint64_t(components) > m_NumItems)
        return false;
    const double scale = m_BitSize == 0 ? double(m_Range) : double(m_Range) / MaxCode(m_BitSize);
    BitReader reader(m_Data.data(), uint64_t(firstItem) * m_BitSize);
    uint8_t* base = reinterpret_cast<uint8_t*>(out);
    for (uint64_t k = 0; k < chunks; ++k)
    {
        float* chunk = reinterpret_cast<float*>(base + k * uint64_t(stride));
        for (int c = 0; c < components; ++c)
            chunk[c] = float(double(m_Start) + double(reader.Read(m_BitSize)) * scale);
    }
    return true;
}

void PackedIntBitVector::PackInts(const uint32_t* values, uint32_t count)
{
    PackIntValues(*this, values, count);
}

void PackedIntBitVector::PackInts(const uint16_t* values, uint32_t count)
{
    PackIntValues(*this, values, count);
}

bool PackedIntBitVector::IsDataComplete() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCountFor(m_NumItems, m_BitSize);
}

bool PackedIntBitVector::UnpackInts(uint32_t* out) const
{
    return UnpackIntValues(*this, out);
}

bool PackedIntBitVector::UnpackInts(uint16_t* out) const
{
    return UnpackIntValues(*this, out);
}

namespace
{
// The bits of stored component k when component m was dropped.
uint32_t QuatComponentBits(int k, int m)
{
    return k == (m + 1) % 4 ? 9 : 10;
}
} // namespace

void PackedQuatBitVector::PackQuats(const Quaternionf* values, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(size_t(count) * 4, 0);
    BitWriter writer(m_Data.data());
    for (uint32_t q = 0; q < count; ++q)
    {
        const Quaternionf& value = values[q];
        int m = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(value[k]) > std::fabs(value[m]))
                m = k;
        writer.Write(uint32_t(m) | (value[m] < 0 ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == m)
                continue;
            const uint32_t bits = QuatComponentBits(k, m);
            const float t = std::clamp((value[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(uint32_t(t * float((1u << bits) - 1)), bits);
        }
    }
}

bool PackedQuatBitVector::UnpackQuats(Quaternionf* out) const
{
    if (m_Data.size() < uint64_t(m_NumItems) * 4)
        return false;
    BitReader reader(m_Data.data(), 0);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t header = reader.Read(3);
        const int m = int(header & 3);
        float sum = 0;
        Quaternionf value;
        for (int k = 0; k < 4; ++k)
        {
            if (k == m)
                continue;
            const uint32_t bits = QuatComponentBits(k, m);
            // In double, so every reader rebuilds the same float from the same bits.
            value[k] = float(double(reader.Read(bits)) / (double((1u << bits) - 1) * 0.5) - 1.0);
            sum += value[k] * value[k];
        }
        const float dropped = std::sqrt(std::max(0.0f, 1.0f - sum));
        value[m] = (header & 4) ? -dropped : dropped;
        out[q] = value;
    }
    return true;
}
