#pragma once
#include <cstdint>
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

// One byte per name that the tagged scan compares first: the low byte of the name identifier
// (identifiers are handed out in sequence, so the names of one sheet seldom share it).
inline uint8_t PropertyNameTag(int32_t id)
{
    return uint8_t(id);
}

// Tag arrays carry this many bytes past their last tag, so that a scan may read whole blocks.
constexpr int kPropertyNameTagPadding = 32;

// The first index in [begin, end) holding the name, or -1: the same scan over the names' tags, 32
// bytes a block, with only the names whose tag matches compared whole.
inline int FindTaggedPropertyNameIndex(const int32_t* names, const uint8_t* tags, int begin, int end, int32_t id)
{
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi8(char(PropertyNameTag(id)));
    for (int i = begin; i < end; i += 32)
    {
        const auto mask16 = [&](int at) {
            return uint32_t(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tags + at)), key)));
        };
        uint32_t mask = mask16(i) | (mask16(i + 16) << 16);
        if (end - i < 32) mask &= (1u << (end - i)) - 1;
        for (; mask != 0; mask &= mask - 1)
        {
            const int at = i + __builtin_ctz(mask);
            if (names[at] == id) return at;
        }
    }
    return -1;
#else
    (void)tags;
    return FindPropertyNameIndex(names, begin, end, id);
#endif
}

