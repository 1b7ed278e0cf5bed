#include "Runtime/Settings/LightmapSettings.h"

void LightmapSettings::Reset()
{
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}
