// Hostile Texture3D bytes through the stored-object readers, under stored versions 1 and 2; whatever
// loads has its mips rebuilt, a slice extracted and is uploaded to a recording device that takes
// volume textures.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/Texture3D.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    static RecordingGfxDevice device;
    device.ClearCalls();
    GetGraphicsCaps().has3DTexture = true;
    SetGfxDevice(&device);
    FuzzStoredObject<Texture3D>(bytes, size, "Texture3D", 2,
                                [](Texture3D& volume)
                                {
                                    Image image(3, 3, kTexFormatRGBA32);
                                    volume.ExtractImage(image, kImageBlitBilinear, false, 0);
                                    volume.Apply(true);
                                    volume.AwakeAfterLoad(0);
                                    volume.CleanupBeforeDestroy();
                                });
    SetGfxDevice(nullptr);
    return 0;
}
