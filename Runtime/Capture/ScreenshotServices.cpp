#include "Runtime/Capture/ScreenshotServices.h"

#include "Runtime/Core/SlotCensus.h"

ScreenshotServices& GetScreenshotServices()
{
    static ScreenshotServices services;
    return services;
}

SLOT_CENSUS_TABLE(ScreenshotServices, SLOT_CENSUS_ENTRY(ScreenshotServices, adjustRectForDevice),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, getOnScreenCameras),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, getCamera),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, setCameraProjection),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, restoreCamera),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, getLoadedTextures),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, getTexture),
                  SLOT_CENSUS_ENTRY(ScreenshotServices, setTextureMipMapBias));
