#pragma once
#include <cstddef>
#include <cstdint>

// Alignment arithmetic that also holds for alignments that are not powers of two (48 is a valid
// effective alignment: a multiple of 16).
inline bool IsPowerOfTwo(size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

inline size_t AlignSize(size_t value, size_t alignment)
{
    if (IsPowerOfTwo(alignment))
        return (value + alignment - 1) & ~(alignment - 1);
    return (value + alignment - 1) / alignment * alignment;
}

inline uintptr_t AlignAddress(uintptr_t address, size_t alignment)
{
    return AlignSize(address, alignment);
}

inline bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}

// Every request is aligned to at least 16 bytes; a larger alignment is raised to a multiple of 16.
inline size_t EffectiveAlignment(size_t alignment)
{
    return (((alignment == 0 ? 1 : alignment) - 1) | 15) + 1;
}
