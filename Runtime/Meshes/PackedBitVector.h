#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"

// Quantised vectors of compressed meshes and compressed animation curves. Values are packed back
// to back, least significant bit first, from bit 0 of byte 0.

// Floats quantised to m_BitSize bits over [m_Start, m_Start + m_Range].
struct PackedFloatBitVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemVertexData);
    uint8_t m_BitSize = 0;

    // count items of components floats each, item k at values + k * stride bytes. adjustBitSize
    // grows the bit size by the integer part of the range (texture coordinates that tile).
    void PackFloats(const float* values, int components, int stride, uint32_t count, int bitSize,
                    bool adjustBitSize);
    // chunkCount chunks of components values from item firstItem (-1: every item). False, and
    // nothing written, when the chunks lie outside the packed items or the data.
    bool UnpackFloats(float* out, int components, int stride, uint32_t firstItem, int chunkCount) const;
    // Whether m_Data holds every item's bits.
    bool IsDataComplete() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unsigned integers of m_BitSize bits.
struct PackedIntBitVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemVertexData);
    uint8_t m_BitSize = 0;

    void PackInts(const uint32_t* values, uint32_t count);
    void PackInts(const uint16_t* values, uint32_t count);
    // m_NumItems values; false, and nothing written, when m_Data is too short for them.
    bool UnpackInts(uint32_t* out) const;
    bool UnpackInts(uint16_t* out) const;
    bool IsDataComplete() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits: the largest component is dropped and rebuilt from the others.
struct PackedQuatBitVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemVertexData);

    void PackQuats(const Quaternionf* values, uint32_t count);
    bool UnpackQuats(Quaternionf* out) const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};
