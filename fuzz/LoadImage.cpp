// PNG and JPEG bytes from scripts and web requests through Texture2D::LoadImage, twice (the second
// load of the same size reuses the texture, compressing it to DXT5 as on a device that samples
// DXT), uploaded to a recording device. Files whose header
// claims more than a million pixels are skipped: the load would only spend time filling them.
#include <cstdint>
#include <memory>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/FuzzObjectModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartObjectModelOnce();
    if (size > 0 && (data[0] == 0xFF || data[0] == 0x89))
    {
        std::unique_ptr<ImageDecoder> header;
        if (data[0] == 0xFF)
            header = std::make_unique<JpegDecoder>();
        else
            header = std::make_unique<PngDecoder>();
        header->SetSource(data, size);
        if (int64_t(header->GetWidth()) * header->GetHeight() > (1 << 20)) return 0;
    }
    static RecordingGfxDevice device;
    GetGraphicsCaps().hasS3TCCompression = true;
    device.ClearCalls();
    SetGfxDevice(&device);
    {
        Texture2D texture(kMemBaseObject);
        texture.LoadImage(data, size, 0, false);
        texture.LoadImage(data, size, 1, true);
        texture.CleanupBeforeDestroy();
    }
    SetGfxDevice(nullptr);
    return 0;
}
