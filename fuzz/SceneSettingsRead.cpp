// Hostile scene settings bytes through the stored-object readers: array counts beyond the stream,
// occlusion data bytes of any content handed to the occlusion module's loader, then written back.
#include <cstdlib>

#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "Runtime/Rendering/Settings/SceneSettings.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
OcclusionKitModule s_Module;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (GetOcclusionKitModule() == nullptr) SetOcclusionKitModule(&s_Module);
    IOcclusionKit* kit = GetOcclusionKitModule();
    FuzzStoredObject<SceneSettings>(bytes, size, "SceneSettings", 1,
                                    [kit](SceneSettings& settings)
                                    {
                                        if (settings.GetOcclusionData() != nullptr &&
                                            kit->GetOcclusionDataSize(settings.GetOcclusionData()) == 0)
                                            std::abort();
                                        dynamic_array<UInt8> out(kMemTempAlloc);
                                        MemoryCacheWriter cache(out);
                                        BinaryWriteTransfer write(0);
                                        write.SetupWrite(cache);
                                        write.TransferRoot(settings, "SceneSettings");
                                        write.CompleteWriting();
                                    });
    // A loaded data set that outlives its settings object shows as a leak.
    return 0;
}
