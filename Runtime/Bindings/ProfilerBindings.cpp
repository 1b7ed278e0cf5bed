// Internal calls of TovraEngine.Profiler: the memory totals of the engine's allocators. The managed
// heap is the runtime's own and reports no figures.
#include <cstdint>

#include "Runtime/Memory/AllocatorRegistry.h"

// internal call: TovraEngine.Profiler::GetQorvaxHeapSize
uint32_t Profiler_CUSTOM_GetQorvaxHeapSize()
{
    return 0;
}

// internal call: TovraEngine.Profiler::GetQorvaxUsedSize
uint32_t Profiler_CUSTOM_GetQorvaxUsedSize()
{
    return 0;
}

// internal call: TovraEngine.Profiler::GetTotalAllocatedMemory
uint32_t Profiler_CUSTOM_GetTotalAllocatedMemory()
{
    return MemoryTotalAs32Bits(GetAllocatorRegistry().GetTotalAllocatedMemory());
}

// internal call: TovraEngine.Profiler::GetTotalReservedMemory
uint32_t Profiler_CUSTOM_GetTotalReservedMemory()
{
    return MemoryTotalAs32Bits(GetAllocatorRegistry().GetTotalReservedMemory());
}
