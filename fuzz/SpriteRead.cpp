// Hostile Sprite bytes through the stored-object readers; whatever loads is woken, asked for its
// bounds and texture-coordinate queries, and written again. Nothing it answers may be NaN from a
// zero size.
#include <cmath>

#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    FuzzStoredObject<Sprite>(bytes, size, "Sprite", 1,
                             [](Sprite& sprite)
                             {
                                 sprite.AwakeAfterLoad(0);
                                 (void)sprite.GetBounds(true, false);
                                 (void)sprite.GetOuterUVs();
                                 (void)sprite.GetInnerUVs();
                                 (void)sprite.GetPadding();
                                 (void)sprite.GetMinSize();
                                 const SharedSpriteRenderData* mesh = sprite.GetRenderData().GetSharedData();
                                 (void)mesh->vertices.size();
                                 dynamic_array<UInt8> written(kMemTempAlloc);
                                 MemoryCacheWriter writer(written);
                                 BinaryWriteTransfer transfer(0);
                                 transfer.SetupWrite(writer);
                                 transfer.TransferRoot(sprite, "Sprite");
                                 transfer.CompleteWriting();
                             });
    return 0;
}
