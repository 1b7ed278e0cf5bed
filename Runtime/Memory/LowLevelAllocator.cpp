#include "Runtime/Memory/LowLevelAllocator.h"

#include <cstring>

#include "Runtime/Core/Log.h"

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ErrorString("Overflow in memory allocator.");
        return nullptr;
    }
    void* block = Malloc(total);
    if (block != nullptr)
        std::memset(block, 0, total);
    return block;
}
