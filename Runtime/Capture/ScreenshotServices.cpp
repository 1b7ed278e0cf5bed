#include "Runtime/Capture/ScreenshotServices.h"

#include "Runtime/Core/SlotCensus.h"

ScreenshotServices& GetScreenshotServices()
{
    static ScreenshotServices services;
    return services;
}

// The slot census (Runtime/Core/SlotCensus.h).
namespace
{
const SlotCensusEntry kScreenshotServicesCensus[] = {
    SLOT_CENSUS_ENTRY(ScreenshotServices, adjustRectForDevice),
    SLOT_CENSUS_ENTRY(ScreenshotServices, getOnScreenCameras),
    SLOT_CENSUS_ENTRY(ScreenshotServices, getCamera),
    SLOT_CENSUS_ENTRY(ScreenshotServices, setCameraProjection),
    SLOT_CENSUS_ENTRY(ScreenshotServices, restoreCamera),
    SLOT_CENSUS_ENTRY(ScreenshotServices, getLoadedTextures),
    SLOT_CENSUS_ENTRY(ScreenshotServices, getTexture),
    SLOT_CENSUS_ENTRY(ScreenshotServices, setTextureMipMapBias),
};
static_assert(SlotCensus::ListsEveryEntry<ScreenshotServices>(kScreenshotServicesCensus));
SlotCensus gScreenshotServicesCensus("ScreenshotServices", kScreenshotServicesCensus);
} // namespace
