#pragma once
#include <cstdint>

#include "Runtime/Math/TransferQueries.h"

// A 32-bit mask (layer masks). Type version 2.
struct BitField
{
    uint32_t m_Bits = 0;

    BitField() = default;
    explicit BitField(uint32_t bits) : m_Bits(bits) {}

    operator uint32_t() const { return m_Bits; }
    bool IsSet(int bit) const { return (m_Bits & (1u << bit)) != 0; }

    static const char* GetTypeString() { return "BitField"; }
    static constexpr uint32_t kBitsMetaFlags = 0x400001;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferSetVersion(transfer, 2);
        transfer.Transfer(m_Bits, "m_Bits", kBitsMetaFlags);
        // Version 1 masks had 16 layers; a mask with bit 5 set extends to every upper layer.
        if (TransferIsStoredVersion(transfer, 1) && (m_Bits & 0x20) != 0)
            m_Bits |= 0xFFFF0000u;
    }
};
