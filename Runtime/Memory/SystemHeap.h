#pragma once
#include <cstddef>

// The system heap and the wait between allocation probes, as one replaceable table: tests swap
// in a heap that fails or refuses certain sizes so out-of-memory paths run deterministically.
// Every block the table hands out must be aligned to at least 16 bytes.
struct SystemHeapFunctions
{
    void* (*allocate)(size_t size);
    void* (*reallocate)(void* ptr, size_t size);
    void (*free)(void* ptr);
    // alignment is a power of two and a multiple of sizeof(void*).
    void* (*allocateAligned)(size_t size, size_t alignment);
    // The usable size of a whole block this table returned.
    size_t (*blockSize)(const void* ptr);
    void (*sleep)(double seconds);
};

const SystemHeapFunctions& GetSystemHeap();
const SystemHeapFunctions& GetDefaultSystemHeap();
// Null restores the C library's heap. Call only while no other thread allocates.
void SetSystemHeap(const SystemHeapFunctions* functions);
