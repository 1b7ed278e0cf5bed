// Hostile Material bytes (name, shader reference, keywords, tags, saved maps) through the
// stored-object readers; whatever loads is built, read back and written again.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    static RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    device.ClearCalls();
    SetGfxDevice(&device);
    FuzzStoredObject<Material>(bytes, size, "Material", 6,
                               [](Material& material)
                               {
                                   dynamic_array<UInt8> written(kMemTempAlloc);
                                   MemoryCacheWriter writer(written);
                                   BinaryWriteTransfer transfer(0);
                                   transfer.SetupWrite(writer);
                                   transfer.TransferRoot(material, "Material");
                                   transfer.CompleteWriting();
                                   for (const auto& [id, value] : material.GetSavedProperties().m_Floats)
                                       (void)value, material.GetFloat(ShaderPropertyID{id});
                                   material.CleanupBeforeDestroy();
                               });
    SetGfxDevice(nullptr);
    return 0;
}
