#pragma once
// The engine's xorshift128 generator: four 32-bit words, one output per step.
#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        m_X = seed;
        m_Y = m_X * 1812433253u + 1u;
        m_Z = m_Y * 1812433253u + 1u;
        m_W = m_Z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }

    // A fraction in [0, 1) from the low 23 bits of one output.
    float GetFloat() { return static_cast<float>(Get() & 0x7FFFFFu) * 1.19209304E-07f; }

    // Min·f + max·(1 − f): max itself is reachable, min only approached.
    float Range(float min, float max)
    {
        const float f = GetFloat();
        return min * f + max * (1.0f - f);
    }

    // Max is never returned; equal bounds give min without drawing.
    int32_t RangeInt(int32_t min, int32_t max)
    {
        if (min == max) return min;
        const uint32_t u = Get();
        if (min < max)
            return static_cast<int32_t>(static_cast<uint32_t>(min) + u % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
        return static_cast<int32_t>(static_cast<uint32_t>(min) - u % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    }

private:
    uint32_t m_X, m_Y, m_Z, m_W;
};

// The one generator behind scripts' random numbers (main thread only).
Rand& GetScriptingRand();
