#pragma once
#include <cstdint>

// One queuing of a call, so that it can be cancelled alone: where the call waits and in what order
// it was queued. A handle may outlive its call: once the call ran, was cancelled or was cleared it
// names nothing, and cancelling through it does nothing.
struct DelayedCallHandle
{
    static constexpr uint64_t kNone = UINT64_MAX;
    uint64_t m_Sequence = kNone;
    double m_DueTime = 0.0;
};
