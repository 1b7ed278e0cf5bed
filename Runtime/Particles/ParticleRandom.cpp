#include "Runtime/Particles/ParticleRandom.h"

#include <atomic>

uint32_t NextAutoRandomSeed()
{
    static std::atomic<uint32_t> s_Counter{0x1337u};
    return s_Counter.fetch_add(1u, std::memory_order_relaxed) + 1u;
}
