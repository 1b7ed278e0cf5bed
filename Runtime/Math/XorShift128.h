#pragma once
// Marsaglia's xorshift128 generator: four 32-bit words, one output per step. Scripts' random
// numbers, particle randomness and tree wind all step through this one class.
#include <bit>
#include <cstdint>

class XorShift128
{
public:
    explicit XorShift128(uint32_t seed = 0) { Seed(seed); }

    // Each word after the first is 1812433253 × the previous + 1 (mod 2³²).
    void Seed(uint32_t seed)
    {
        m_X = seed;
        m_Y = m_X * 1812433253u + 1u;
        m_Z = m_Y * 1812433253u + 1u;
        m_W = m_Z * 1812433253u + 1u;
    }

    uint32_t NextUInt()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }

    // The low 23 bits of one output scaled by 1/8388607 (rounded up to the next float), so the
    // result lies in [0, 1] with both ends reachable.
    float NextFloat() { return static_cast<float>(NextUInt() & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u); }

    // The top 8 of the 23 bits NextFloat uses: a weight 0 … 255.
    uint8_t NextByte() { return static_cast<uint8_t>(NextUInt() >> 15); }

    // Min·f + max·(1 − f) for one NextFloat f: both bounds are reachable.
    float Range(float min, float max)
    {
        const float f = NextFloat();
        return min * f + max * (1.0f - f);
    }

    // Max is never returned; equal bounds give min without drawing.
    int32_t RangeInt(int32_t min, int32_t max)
    {
        if (min == max) return min;
        const uint32_t u = NextUInt();
        if (min < max)
            return static_cast<int32_t>(static_cast<uint32_t>(min) + u % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
        return static_cast<int32_t>(static_cast<uint32_t>(min) - u % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    }

private:
    uint32_t m_X, m_Y, m_Z, m_W;
};

// The one generator behind scripts' random numbers (main thread only).
XorShift128& GetScriptingRand();
