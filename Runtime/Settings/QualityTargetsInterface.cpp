#include "Runtime/Settings/QualityTargetsInterface.h"

namespace
{
TextureSettingsInterface* gTextureSettings = nullptr;
LODManagerInterface* gLODManager = nullptr;
} // namespace

void SetTextureSettingsInterface(TextureSettingsInterface* textures)
{
    gTextureSettings = textures;
}

TextureSettingsInterface* GetTextureSettingsInterface()
{
    return gTextureSettings;
}

void SetLODManager(LODManagerInterface* manager)
{
    gLODManager = manager;
}

LODManagerInterface* GetLODManager()
{
    return gLODManager;
}
