#pragma once
#include "Platform/iOS/PlatformLayer.h"

// Pretends the machine has the given number of processors while it lives.
class ScopedProcessorCount
{
public:
    explicit ScopedProcessorCount(int count)
    {
        s_Count = count;
        m_Layer = GetDefaultPlatformLayer();
        m_Layer.GetHardwareProcessorCount = [] { return s_Count; };
        SetPlatformLayer(&m_Layer);
    }
    ~ScopedProcessorCount() { SetPlatformLayer(nullptr); }

private:
    static inline int s_Count = 1;
    PlatformLayer m_Layer;
};
