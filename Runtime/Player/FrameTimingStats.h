#pragma once
#include <cstdint>

// Timings of the frame's work in the platform's monotonic ticks, summed from one present to the
// next. The shell reads the record when a frame is presented; the loop zeroes it right after.
// renderTime is added after the present, so a presented record holds the previous frame's render
// time and the current frame's other times.
struct FrameTimingStats
{
    uint64_t fixedBehaviourTime;
    uint64_t physicsTime;
    uint64_t behaviourTime;
    uint64_t delayedCallTime;
    uint64_t skinningTime;
    uint64_t animationTime;
    uint64_t renderTime;
    int32_t fixedStepCount;
};

FrameTimingStats& GetFrameTimingStats();
void ResetFrameTimingStats();
