// Hostile MeshRenderer, MeshFilter and WindZone bytes through the stored-object readers (the top two
// bits of the input's first byte pick the class: 0x and 1x renderer and filter, 11 wind zone);
// whatever loads is checked, asked for its bounds and written again.
#include <cmath>
#include <cstdlib>

#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
template <class T> void WriteBack(T& object, const char* typeName)
{
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(object, typeName);
    transfer.CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size < 1) return 0;
    if ((bytes[0] & 0x80) == 0)
    {
        FuzzStoredObject<MeshRenderer>(bytes, size, "MeshRenderer", 1,
                                       [](MeshRenderer& renderer)
                                       {
                                           renderer.CheckConsistency();
                                           for (int i = -1; i <= renderer.GetMaterialCount(); ++i)
                                               (void)renderer.GetSubsetIndex(i), (void)renderer.GetMaterial(i);
                                           (void)renderer.GetWorldAABB();
                                           WriteBack(renderer, "MeshRenderer");
                                           renderer.CleanupBeforeDestroy();
                                       });
    }
    else if ((bytes[0] & 0xC0) == 0xC0)
    {
        FuzzStoredObject<WindZone>(bytes, size, "WindZone", 1,
                                   [](WindZone& zone)
                                   {
                                       const WindZoneRecord& r = zone.GetRecord();
                                       if ((r.mode != 0 && r.mode != 1) || !(r.radius >= 0.0f) || !std::isfinite(r.radius) ||
                                           !std::isfinite(r.windMain) || !std::isfinite(r.windPulseMagnitude) ||
                                           !std::isfinite(r.windPulseFrequency))
                                           std::abort();
                                       WriteBack(zone, "WindZone");
                                   });
    }
    else
    {
        FuzzStoredObject<MeshFilter>(bytes, size, "MeshFilter", 1,
                                     [](MeshFilter& filter)
                                     {
                                         (void)filter.GetSharedMesh().Resolve();
                                         WriteBack(filter, "MeshFilter");
                                     });
    }
    return 0;
}
