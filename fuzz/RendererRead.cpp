// Hostile MeshRenderer and MeshFilter bytes through the stored-object readers (the top bit of the
// input's first byte picks the class); whatever loads is checked, asked for its bounds and written again.
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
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
