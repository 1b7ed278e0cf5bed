#pragma once
#include <cstddef>

#include "Runtime/Memory/SystemHeap.h"

// Where every allocator gets its own memory: the (replaceable) system heap.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return GetSystemHeap().allocate(size); }
    static void* Realloc(void* ptr, size_t size) { return GetSystemHeap().reallocate(ptr, size); }
    static void Free(void* ptr) { GetSystemHeap().free(ptr); }
    static void* MallocAligned(size_t size, size_t alignment) { return GetSystemHeap().allocateAligned(size, alignment); }
    static size_t GetBlockSize(const void* ptr) { return GetSystemHeap().blockSize(ptr); }
    static void Sleep(double seconds) { GetSystemHeap().sleep(seconds); }
    // Zeroed memory; a count * size that overflows logs "Overflow in memory allocator." and fails.
    static void* Calloc(size_t count, size_t size);
};
