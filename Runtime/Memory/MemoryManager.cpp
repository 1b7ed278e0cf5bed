#include "Runtime/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// The system heap behind the labelled entry points until the label allocators take over.

static size_t EffectiveAlignment(size_t alignment)
{
    return (((alignment == 0 ? 1 : alignment) - 1) | 15) + 1;
}

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel, uint32_t, const char*, int)
{
    if (size == 0)
        size = 1;
    alignment = EffectiveAlignment(alignment);
    void* block = nullptr;
    // aligned_alloc wants a power of two; round the odd multiples of 16 up to one.
    size_t pow2 = 16;
    while (pow2 < alignment)
        pow2 <<= 1;
    if (posix_memalign(&block, pow2, size) != 0)
        return nullptr;
    return block;
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                       const char* file, int line)
{
    if (ptr == nullptr)
        return MallocWithLabel(size, alignment, label, options, file, line);
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    void* block = MallocWithLabel(size, alignment, label, options, file, line);
    if (block == nullptr)
        return nullptr;
    size_t oldSize = malloc_usable_size(ptr);
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    std::free(ptr);
    return block;
}

void FreeWithLabel(void* ptr, MemoryLabel)
{
    std::free(ptr);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return MallocWithLabel(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label)
{
    FreeWithLabel(ptr, label);
}
