#include "Runtime/Player/FrameTimingStats.h"

static FrameTimingStats s_FrameTimingStats;

FrameTimingStats& GetFrameTimingStats()
{
    return s_FrameTimingStats;
}

void ResetFrameTimingStats()
{
    s_FrameTimingStats = FrameTimingStats();
}
