#pragma once
#include <cstddef>
#include <cstdint>

// What the engine asks of the operating system for time, processors and the system heap, in one
// table. Tests install their own table to make timing, processor counts and out-of-memory paths
// deterministic; everything else reaches these services through the functions below, never
// through the system directly.
struct PlatformLayer
{
    // Monotonic clock in ticks and the tick length as numerator / denominator nanoseconds.
    // GetTimebase answers false when the timebase cannot be read.
    uint64_t (*GetTicks)();
    bool (*GetTimebase)(uint32_t* numerator, uint32_t* denominator);

    // Processors of the machine; 0 or less when the system cannot say.
    int (*GetHardwareProcessorCount)();

    // The system heap.
    void* (*HeapAllocate)(size_t size);
    void* (*HeapAllocateAligned)(size_t size, size_t alignment);
    void* (*HeapReallocate)(void* block, size_t size);
    void (*HeapFree)(void* block);
    size_t (*HeapBlockSize)(const void* block);
};

const PlatformLayer& GetPlatformLayer();
const PlatformLayer& GetDefaultPlatformLayer();

// Replaces the table (null restores the default) and forgets every value computed from the old
// one (the clock origin and timebase, the processor count). Not thread-safe: tests call it while
// no engine thread runs.
void SetPlatformLayer(const PlatformLayer* layer);
