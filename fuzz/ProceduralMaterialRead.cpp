// Hostile ProceduralMaterial bytes (the material's fields, sizes, textures, flags, loading
// behaviour, inputs with their labels, enumerations and UID sets, prototype name, hash) through
// the stored-object readers; whatever loads is written again and its inputs set and clamped.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    static RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    device.ClearCalls();
    SetGfxDevice(&device);
    FuzzStoredObject<ProceduralMaterial>(bytes, size, "ProceduralMaterial", 6,
                                         [](ProceduralMaterial& material)
                                         {
                                             dynamic_array<UInt8> written(kMemTempAlloc);
                                             MemoryCacheWriter writer(written);
                                             BinaryWriteTransfer transfer(0);
                                             transfer.SetupWrite(writer);
                                             transfer.TransferRoot(material, "ProceduralMaterial");
                                             transfer.CompleteWriting();
                                             // A relink request would wait for a frame that never comes here.
                                             material.SetFlags(material.GetFlags() & ~uint32_t(kProcFreezeSeedAndSize));
                                             const float value[4] = {1e30f, -1e30f, 0.5f, 2.7f};
                                             for (ProcKitInput& input : material.GetData().inputs)
                                                 material.ApplyInputValue(input, value);
                                             material.ResolveAlphaSourceUIDs();
                                         });
    SetGfxDevice(nullptr);
    return 0;
}
