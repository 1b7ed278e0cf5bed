// Hostile Cubemap bytes through the stored-object readers, under stored versions 1 and 2; whatever
// loads is read pixel by pixel, has its mips rebuilt and is uploaded to a recording device.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/Cubemap.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    static RecordingGfxDevice device;
    device.ClearCalls();
    SetGfxDevice(&device);
    FuzzStoredObject<Cubemap>(bytes, size, "Cubemap", 2,
                              [](Cubemap& cube)
                              {
                                  Image image(3, 3, kTexFormatRGBA32);
                                  if (cube.GetTextureData() != nullptr)
                                  {
                                      cube.ExtractImage(image, kImageBlitBilinear, true, 5);
                                      cube.GetPixel(5, 1, 1);
                                  }
                                  cube.RebuildMipMap();
                                  cube.AwakeAfterLoad(0);
                                  cube.CleanupBeforeDestroy();
                              });
    SetGfxDevice(nullptr);
    return 0;
}
