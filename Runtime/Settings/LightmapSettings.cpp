#include "Runtime/Settings/LightmapSettings.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LightmapSettings, LevelGameManager, &ProduceHelper<LightmapSettings>, false);
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

LightmapSettings* GetLightmapSettings()
{
    return dynamic_cast<LightmapSettings*>(GetGameManagerBySlot(kLightmapSettings));
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->m_GISettings : kDefaults;
}
