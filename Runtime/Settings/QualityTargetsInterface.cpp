#include "Runtime/Settings/QualityTargetsInterface.h"

#include "Runtime/Core/SlotCensus.h"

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

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_TextureSettingsInterfaceCensus("SetTextureSettingsInterface",
                                                   [] { return gTextureSettings != nullptr; });
static SlotCensus s_LODManagerCensus("SetLODManager", [] { return gLODManager != nullptr; });
