#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Memory/MemoryLabels.h"

// Allocation options passed with every allocation and resize.
enum : uint32_t
{
    kAllocateOptionNone = 0,
    // The request may fail: null comes back without the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

// Every engine block is taken and given back under a memory label. Alignment is raised to at
// least 16 bytes.
void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options = 0,
                      const char* file = "", int line = 0);
void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options = 0,
                       const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);

// The allocation half of a labelled new; the caller constructs in the block.
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);
// The free half of a labelled delete; the caller runs the destructor first.
void DeleteWithLabel(void* ptr, MemoryLabel label);

// Typed helpers over the two halves.
template <class T, class... Args>
T* NewObjectWithLabel(MemoryLabel label, Args&&... args)
{
    void* block = NewWithLabel(sizeof(T), label, alignof(T) > 16 ? alignof(T) : 16, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    try
    {
        return new (block) T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        DeleteWithLabel(block, label);
        throw;
    }
}

template <class T>
void DeleteObjectWithLabel(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    DeleteWithLabel(object, label);
}

#define TOVRA_MALLOC(label, size) MallocWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define TOVRA_MALLOC_ALIGNED(label, size, align) MallocWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define TOVRA_REALLOC_ALIGNED(label, ptr, size, align) \
    ReallocWithLabel((ptr), (size), (align), (label), 0, __FILE__, __LINE__)
#define TOVRA_FREE(label, ptr) FreeWithLabel((ptr), (label))
