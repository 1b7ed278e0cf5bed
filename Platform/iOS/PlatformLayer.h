#pragma once
#include <cstdint>

// What the engine asks of the operating system for time and processors, in one table. Tests
// install their own table to make timing and processor counts deterministic; everything else
// reaches these services through the functions below, never through the system directly. (The
// system heap has its own replaceable table beside the allocators: Runtime/Memory/SystemHeap.h.)
struct PlatformLayer
{
    // Monotonic clock in ticks and the tick length as numerator / denominator nanoseconds.
    // GetTimebase answers false when the timebase cannot be read.
    uint64_t (*GetTicks)();
    bool (*GetTimebase)(uint32_t* numerator, uint32_t* denominator);

    // Processors of the machine; 0 or less when the system cannot say.
    int (*GetHardwareProcessorCount)();
};

const PlatformLayer& GetPlatformLayer();
const PlatformLayer& GetDefaultPlatformLayer();

// Replaces the table (null restores the default) and forgets every value computed from the old
// one (the clock origin and timebase, the processor count). Not thread-safe: tests call it while
// no engine thread runs.
void SetPlatformLayer(const PlatformLayer* layer);
