// Hostile lightmap settings bytes through the stored-object readers, under stored versions 1 to 6.
#include "Runtime/Settings/LightmapSettings.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<LightmapSettings>(bytes, size, "LightmapSettings", 6, [](LightmapSettings&) {});
}
