#include "Runtime/GraphicsDevice/Metal/GraphicsCapsMetal.h"

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

uint32_t MetalSampleCountMask(const mtl::MTLDevice& device)
{
    if (!device.respondsToSelector("supportsTextureSampleCount:")) return 0x14;
    uint32_t mask = 0;
    for (int samples : {2, 4, 8})
        if (device.supportsTextureSampleCount(samples)) mask |= 1u << samples;
    return mask;
}

float MetalVideoMemoryMB(int physicalMemoryMB)
{
    if (physicalMemoryMB <= 0) return 0.0f;
    uint64_t rounded = 1;
    while (rounded < uint64_t(physicalMemoryMB)) rounded <<= 1;
    return float(rounded) / 4.0f;
}

void InitMetalGraphicsCaps(GraphicsCaps& caps, const mtl::MTLDevice& device)
{
    const std::string name = device.name();
    ConsolePrintf("Initializing Metal device caps: %s\n", name.c_str());
    caps.rendererString = name;
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.driverString = "Metal";
    caps.driverVersionString = "Metal";
    caps.hardwareVendorNumber = 0;
    caps.hardwareDeviceNumber = 0;
    caps.shaderCapsLevel = 30;
    // Channels 1, 2 and 7 (normal, colour, tangent) in every declaration.
    caps.requiredShaderChannels = 134;
    const PlatformLayer& platform = GetPlatformLayer();
    caps.videoMemoryMB = MetalVideoMemoryMB(platform.GetPhysicalMemoryMB != nullptr ? platform.GetPhysicalMemoryMB() : 0);
    caps.needsHalfTexelOffset = false;
    caps.maxAnisoLevel = 16;
    caps.maxTextureUnits = 16;
    caps.maxTexCoords = 16;
    caps.maxTexUnits = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubemapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = true;
    caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.hasMipMappedRenderTexture = true;
    caps.hasBlendColor = true;
    caps.hasSeparateBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    caps.hasTimerQuery = false;
    for (int format = 9; format <= 12; ++format) caps.supportsTextureFormat[format] = false;
    for (int format = 14; format <= 20; ++format) caps.supportsTextureFormat[format] = true;
    for (int format = 30; format <= 33; ++format) caps.supportsTextureFormat[format] = true;
    for (int format = 41; format <= 47; ++format) caps.supportsTextureFormat[format] = true;
    for (int format : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        caps.supportsRenderTextureFormat[format] = true;
    const uint32_t samples = MetalSampleCountMask(device);
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        caps.msaaColorSamplesLinear[format] = samples;
        caps.msaaColorSamplesSRGB[format] = samples;
    }
    for (uint32_t& depth : caps.msaaDepthSamples) depth = samples;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasSRGBReadWrite = true;
    caps.has3DTexture = true;
    caps.hasNativeDepthTexture = true;
    caps.hasDepthRenderTexture = true;
    caps.hasPackedDepthStencil = true;
    caps.hasNativeShadowMap = true;
    caps.hasShadowMapRenderTexture = true;
    caps.hasHalfVertexFormat = true;
    caps.hasShaderTextureLOD = true;
    // A clear of part of a target is drawn as a quad.
    caps.clearKeepsToViewport = false;
    caps.hasTransformFeedback = false;
    caps.hasES3Compatibility = false;
    caps.hasES2Compatibility = false;
}
