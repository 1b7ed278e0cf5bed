#pragma once
// One bit per initialization index of the network manager's players: a view's scope and whether a
// player has had its initial state.
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

class NetworkBitArray
{
public:
    NetworkBitArray() : m_Words(kMemNetwork) {}

    int Size() const { return int(m_Size); }
    bool Contains(int index) const { return index >= 0 && uint32_t(index) < m_Size; }
    bool Get(int index) const { return (m_Words[size_t(index) / 32] >> (uint32_t(index) % 32)) & 1u; }
    void Set(int index, bool value)
    {
        uint32_t& word = m_Words[size_t(index) / 32];
        const uint32_t bit = 1u << (uint32_t(index) % 32);
        word = value ? (word | bit) : (word & ~bit);
    }
    // Keeps the old bits and gives the added ones `fill`; the last word's unused bits stay clear.
    void Resize(int size, bool fill)
    {
        const uint32_t newSize = size > 0 ? uint32_t(size) : 0;
        const uint32_t oldSize = m_Size;
        m_Words.resize_initialized((newSize + 31) / 32, 0u);
        m_Size = newSize;
        for (uint32_t i = oldSize; i < newSize; ++i)
            Set(int(i), fill);
        if (newSize % 32 != 0) m_Words[newSize / 32] &= (1u << (newSize % 32)) - 1u;
    }
    void Clear()
    {
        m_Words.clear_dealloc();
        m_Size = 0;
    }

private:
    dynamic_array<uint32_t> m_Words;
    uint32_t m_Size = 0;
};
