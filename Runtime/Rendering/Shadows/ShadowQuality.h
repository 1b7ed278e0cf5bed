#pragma once
// The settings the shadow code reads, with the defaults of a player that has no quality levels or
// graphics settings loaded.
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/QualitySettings.h"

inline const QualitySetting& CurrentShadowQuality()
{
    static const QualitySetting kDefault;
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr || quality->GetLevels().empty())
        return kDefault;
    return quality->GetCurrent();
}

inline bool UseScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfLoaded();
    return settings != nullptr && settings->m_ShaderSettings.useScreenSpaceShadows;
}
