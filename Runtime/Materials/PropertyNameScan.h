#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first index in [begin, end) holding the name, or -1. Lookups come in no useful order, so a
// scan that stops at the match mispredicts on nearly every call; instead blocks of up to 32 names
// are compared at once into one bit per name, and only the block loop branches.
inline int FindPropertyNameIndex(const int32_t* names, int begin, int end, int32_t id)
{
    int i = begin;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(id);
    const auto compare4 = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names + at)), key);
    };
    // Compare results are all-ones or zero, so saturating packs keep them; one byte per name.
    const auto mask16 = [&](int at) {
        const __m128i low = _mm_packs_epi32(compare4(at), compare4(at + 4));
        const __m128i high = _mm_packs_epi32(compare4(at + 8), compare4(at + 12));
        return uint32_t(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    };
    for (; i + 32 <= end; i += 32)
    {
        const uint32_t mask = mask16(i) | (mask16(i + 16) << 16);
        if (mask != 0) return i + __builtin_ctz(mask);
    }
    if (i + 16 <= end)
    {
        const uint32_t mask = mask16(i);
        if (mask != 0) return i + __builtin_ctz(mask);
        i += 16;
    }
    if (i + 8 <= end)
    {
        const __m128i packed = _mm_packs_epi32(compare4(i), compare4(i + 4));
        const uint32_t mask = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(packed, _mm_setzero_si128())));
        if (mask != 0) return i + __builtin_ctz(mask);
        i += 8;
    }
    if (i + 4 <= end)
    {
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(compare4(i)));
        if (mask != 0) return i + __builtin_ctz(unsigned(mask));
        i += 4;
    }
#endif
    for (; i < end; ++i)
        if (names[i] == id) return i;
    return -1;
}

// One entry of a sheet's lookup table: a name of one kind and the offset of its value. Offsets
// never move, so a name inserted into the middle of a kind range leaves the other entries valid.
struct PropertySlot
{
    int32_t name;
    int32_t kind; // kFreePropertySlot in an unused entry
    int32_t offset;
};

constexpr int32_t kFreePropertySlot = -1;

// Name and kind as one word, so that a probe is one load and one compare.
inline uint64_t PropertySlotKey(int32_t name, int32_t kind)
{
    return uint64_t(uint32_t(name)) | uint64_t(uint32_t(kind)) << 32;
}
inline uint64_t PropertySlotKey(const PropertySlot& slot)
{
    static_assert(offsetof(PropertySlot, name) == 0 && offsetof(PropertySlot, kind) == 4 &&
                      std::endian::native == std::endian::little,
                  "the key word's low half is the name");
    uint64_t key;
    std::memcpy(&key, &slot, sizeof(key));
    return key;
}

// The first entry to probe in a table of 2^(32 - shift) entries. Fibonacci hashing of the name
// itself spreads the sequential identifiers of one shader's names evenly, so at most half full
// they never collide and each lookup probes once; the kind only adds an offset. (Hashing
// name * 8 + kind stepped names by 8 x 0.618 = 0.944 of the table, nearly one entry backwards
// each, and packed them into runs: how many probed past a neighbour depended on the first name's
// identifier.)
inline uint32_t PropertySlotStart(int32_t name, int32_t kind, int shift)
{
    return (uint32_t(name) * 0x9E3779B9u + uint32_t(kind) * 0x85EBCA6Bu) >> shift;
}
