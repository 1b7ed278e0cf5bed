// Hostile Shader bytes (text, compressed program blob, dependencies) through the stored-object
// readers; whatever loads has every blob entry read and is then parsed with a recording device.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    static RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    device.ClearCalls();
    SetGfxDevice(&device);
    FuzzStoredObject<Shader>(bytes, size, "Shader", 1,
                             [](Shader& shader)
                             {
                                 const uint8_t* data = nullptr;
                                 size_t entrySize = 0;
                                 volatile uint8_t sum = 0;
                                 for (uint32_t i = 0; shader.GetSubProgramData(i, data, entrySize); ++i)
                                     for (size_t b = 0; b < entrySize; ++b)
                                         sum = uint8_t(sum + data[b]);
                                 shader.AwakeAfterLoadThreaded();
                                 shader.AwakeAfterLoad(0);
                                 shader.CleanupBeforeDestroy();
                             });
    SetGfxDevice(nullptr);
    return 0;
}
