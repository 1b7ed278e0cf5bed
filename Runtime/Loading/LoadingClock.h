#pragma once
#include <cstdint>

// Milliseconds of the platform layer's monotonic clock (whole, truncated), the time base of the
// per-frame integration budget. Tests move it through the platform layer.
uint64_t GetLoadingTimeMilliseconds();
