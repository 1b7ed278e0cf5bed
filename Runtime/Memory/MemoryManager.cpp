#include "Runtime/Memory/MemoryManager.h"

#include "Runtime/Memory/AllocatorRegistry.h"

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    return GetAllocatorRegistry().Allocate(size, alignment, label, options, file, line);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                       const char* file, int line)
{
    return GetAllocatorRegistry().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        GetAllocatorRegistry().Deallocate(ptr, label);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return GetAllocatorRegistry().Allocate(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label)
{
    FreeWithLabel(ptr, label);
}
