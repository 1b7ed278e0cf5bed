// Hostile RenderTexture bytes through the stored-object readers; whatever loads is woken, created
// on a recording device that accepts every render texture, bound, measured and released.
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
// The device and capabilities for one input; the texture is made after it, so it has identifiers.
struct PermissiveDevice
{
    PermissiveDevice() : saved(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMultiSample = true;
        for (uint32_t& mask : caps.msaaColorSamplesLinear)
            mask = 0x1FE;
        for (uint32_t& mask : caps.msaaDepthSamples)
            mask = 0x1FE;
        caps.hasShadowMapRenderTexture = caps.hasDepthRenderTexture = caps.hasMipMappedRenderTexture = true;
        device.SetRecording(false);
        SetGfxDevice(&device);
    }
    ~PermissiveDevice()
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    GraphicsCaps saved;
    RecordingGfxDevice device;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    PermissiveDevice device;
    return FuzzStoredObject<RenderTexture>(bytes, size, "RenderTexture", 1,
                                           [](RenderTexture& texture)
                                           {
                                               texture.AwakeAfterLoad(0);
                                               if (texture.Create())
                                               {
                                                   RenderTexture::SetActive(&texture);
                                                   RenderTexture::SetActive(nullptr);
                                               }
                                               texture.GetRuntimeMemorySize();
                                               texture.CleanupBeforeDestroy();
                                           });
}
