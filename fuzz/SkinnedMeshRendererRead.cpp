// Hostile SkinnedMeshRenderer bytes through the stored-object readers; whatever loads is checked,
// asked for its bounds, weights and a skin record, and written again.
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    FuzzStoredObject<SkinnedMeshRenderer>(
        bytes, size, "SkinnedMeshRenderer", 1,
        [](SkinnedMeshRenderer& renderer)
        {
            renderer.CheckConsistency();
            const int quality = renderer.GetQuality();
            if (quality != 0 && quality != 1 && quality != 2 && quality != 4) __builtin_trap();
            for (uint32_t i = 0; i < renderer.GetBlendShapeWeights().size() + 2; ++i)
                (void)renderer.GetBlendShapeWeight(i);
            (void)renderer.GetWorldAABB();
            SkinMeshInfo::Release(renderer.PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize, nullptr));
            dynamic_array<UInt8> written(kMemTempAlloc);
            MemoryCacheWriter writer(written);
            BinaryWriteTransfer transfer(0);
            transfer.SetupWrite(writer);
            transfer.TransferRoot(renderer, "SkinnedMeshRenderer");
            transfer.CompleteWriting();
            renderer.CleanupBeforeDestroy();
        });
    return 0;
}
