#include "Runtime/Textures/RenderTextureCameraServices.h"

#include "Runtime/Core/SlotCensus.h"

static RenderTextureCameraServices s_RenderTextureCameraServices;

RenderTextureCameraServices& GetRenderTextureCameraServices()
{
    return s_RenderTextureCameraServices;
}

SLOT_CENSUS_TABLE(RenderTextureCameraServices,
                  SLOT_CENSUS_ENTRY(RenderTextureCameraServices, getCurrentCameraPixelRect),
                  SLOT_CENSUS_ENTRY(RenderTextureCameraServices, renderTextureSurfaceReleased));
