#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemoryUtility.h"

// The header of heap blocks (the default allocator's and the fallback's direct blocks). The
// returned pointer is preceded by one size word holding size << 1, bit 0 set when padding lies
// before it; the padding bytes are 0xAA and its last word holds the padding length. The word is
// pointer-sized here and the system heap's blocks are 16-byte aligned, so the padding is at least
// 8 bytes (room for its length word) and a system block of size + alignment always suffices.
struct AllocationHeader
{
    typedef size_t Word;
    static constexpr size_t kWordSize = sizeof(Word);

    // 0 when the request cannot be expressed (the caller fails it).
    static size_t GetSystemBlockSize(size_t size, size_t alignment)
    {
        size_t total;
        if (size > (SIZE_MAX >> 1) || __builtin_add_overflow(size, alignment, &total))
            return 0;
        return total;
    }

    static size_t GetPadding(const void* systemBlock, size_t alignment)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(systemBlock) + kWordSize;
        return AlignAddress(start, alignment) - start;
    }

    static void* Write(void* systemBlock, size_t size, size_t alignment)
    {
        // The usual block: 16-byte aligned from the heap, asked for at 16. Its padding is exactly
        // the length word, so nothing is left to fill.
        unsigned char* bytes = static_cast<unsigned char*>(systemBlock);
        if (alignment == 16 && (reinterpret_cast<uintptr_t>(systemBlock) & 15) == 0)
        {
            const Word padding = kWordSize;
            const Word word = (Word(size) << 1) | 1;
            std::memcpy(bytes, &padding, kWordSize);
            std::memcpy(bytes + kWordSize, &word, kWordSize);
            return bytes + 2 * kWordSize;
        }
        const size_t padding = GetPadding(systemBlock, alignment);
        if (padding != 0)
        {
            if (padding > kWordSize)
                std::memset(bytes, 0xAA, padding - kWordSize);
            std::memcpy(bytes + padding - kWordSize, &padding, kWordSize);
        }
        const Word word = (Word(size) << 1) | (padding != 0 ? 1 : 0);
        std::memcpy(bytes + padding, &word, kWordSize);
        return bytes + padding + kWordSize;
    }

    static Word ReadWord(const void* ptr)
    {
        Word word;
        std::memcpy(&word, static_cast<const unsigned char*>(ptr) - kWordSize, kWordSize);
        return word;
    }

    static size_t GetSize(const void* ptr) { return ReadWord(ptr) >> 1; }

    static size_t GetPaddingOf(const void* ptr)
    {
        if ((ReadWord(ptr) & 1) == 0)
            return 0;
        size_t padding;
        std::memcpy(&padding, static_cast<const unsigned char*>(ptr) - 2 * kWordSize, kWordSize);
        return padding;
    }

    static void* GetSystemBlock(const void* ptr)
    {
        return const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) - kWordSize - GetPaddingOf(ptr);
    }
};
