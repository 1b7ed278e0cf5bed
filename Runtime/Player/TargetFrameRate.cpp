#include "Runtime/Player/TargetFrameRate.h"

static int s_TargetFrameRate = -1;
static TargetFrameRateListener s_Listener = nullptr;

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int framesPerSecond)
{
    s_TargetFrameRate = framesPerSecond;
    if (s_Listener != nullptr)
        s_Listener(framesPerSecond);
}

void SetTargetFrameRateListener(TargetFrameRateListener listener)
{
    s_Listener = listener;
}
