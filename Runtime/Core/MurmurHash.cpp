#include "Runtime/Core/MurmurHash.h"

#include <cstring>

namespace
{
constexpr uint32_t kMurmur2Multiplier = 0x5bd1e995;
constexpr int kMurmur2Shift = 24;
constexpr uint64_t kMurmur64Multiplier = 0xc6a4a7935bd1e995ULL;
constexpr int kMurmur64Shift = 47;

inline void Mix2A(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> kMurmur2Shift;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2A(const void* data, int length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint32_t fullLength = uint32_t(length);
    uint32_t h = seed;
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, p, 4);
        Mix2A(h, k);
        p += 4;
        length -= 4;
    }

    uint32_t tail = 0;
    switch (length)
    {
    case 3: tail ^= uint32_t(p[2]) << 16; [[fallthrough]];
    case 2: tail ^= uint32_t(p[1]) << 8; [[fallthrough]];
    case 1: tail ^= uint32_t(p[0]);
    }
    Mix2A(h, tail);
    Mix2A(h, fullLength);

    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint32_t MurmurHash2(const void* data, int length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed ^ uint32_t(length);
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, p, 4);
        Mix2A(h, k);
        p += 4;
        length -= 4;
    }
    switch (length)
    {
    case 3: h ^= uint32_t(p[2]) << 16; [[fallthrough]];
    case 2: h ^= uint32_t(p[1]) << 8; [[fallthrough]];
    case 1:
        h ^= uint32_t(p[0]);
        h *= kMurmur2Multiplier;
    }
    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, int length, uint32_t seedLow, uint32_t seedHigh)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint64_t seed = (uint64_t(seedHigh) << 32) | seedLow;
    uint64_t h = seed ^ (uint64_t(uint32_t(length)) * kMurmur64Multiplier);

    const int blocks = length / 8;
    for (int i = 0; i < blocks; ++i, p += 8)
    {
        uint64_t k;
        std::memcpy(&k, p, 8);
        k *= kMurmur64Multiplier;
        k ^= k >> kMurmur64Shift;
        k *= kMurmur64Multiplier;
        h ^= k;
        h *= kMurmur64Multiplier;
    }

    switch (length & 7)
    {
    case 7: h ^= uint64_t(p[6]) << 48; [[fallthrough]];
    case 6: h ^= uint64_t(p[5]) << 40; [[fallthrough]];
    case 5: h ^= uint64_t(p[4]) << 32; [[fallthrough]];
    case 4: h ^= uint64_t(p[3]) << 24; [[fallthrough]];
    case 3: h ^= uint64_t(p[2]) << 16; [[fallthrough]];
    case 2: h ^= uint64_t(p[1]) << 8; [[fallthrough]];
    case 1:
        h ^= uint64_t(p[0]);
        h *= kMurmur64Multiplier;
    }

    h ^= h >> kMurmur64Shift;
    h *= kMurmur64Multiplier;
    h ^= h >> kMurmur64Shift;
    return h;
}
