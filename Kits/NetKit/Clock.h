#pragma once
// The kit's millisecond clock (monotonic, from an arbitrary start) and its short sleep.
#include <cstdint>

namespace netkit
{

uint64_t GetTimeMS();
// Zero yields the processor once.
void SleepMilliseconds(uint32_t milliseconds);

} // namespace netkit
