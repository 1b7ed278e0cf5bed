#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"

#include <algorithm>

#include "Runtime/Settings/LightmapSettings.h"

int ComputeGIWorkerThreadCount(int processorCount)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float percent = settings != nullptr ? float(settings->m_RuntimeCPUUsage) : 25.0f;
    const float fraction = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    int count = int(float(processorCount) * fraction);
    count = std::min(count, processorCount);
    return count <= 1 ? 1 : count;
}
