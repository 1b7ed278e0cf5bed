#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <algorithm>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Settings/PlayerSettings.h"

GraphicsCaps::GraphicsCaps()
{
    for (int code = 0; code < kTextureFormatCount; ++code)
        supportsTextureFormat[code] = code <= 21;
    for (int code = 0; code < kRenderTextureFormatCount; ++code)
    {
        supportsRenderTextureFormat[code] = code == 7 || code == 9;
        supportsRandomWriteFormat[code] = false;
    }
    std::fill(formatTable, formatTable + kCapsFormatTableSize, -1);
}

bool SupportsRenderPath2(const GraphicsCaps& caps, int physicalMemoryMB)
{
    return caps.shaderCapsLevel >= 30 && caps.hasRenderToTexture &&
           caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] && caps.hasRenderTargetStencil &&
           caps.hasTwoSidedStencil && (physicalMemoryMB >= 450 || physicalMemoryMB == 0);
}

void AdjustCapsAfterDeviceCreation(GraphicsCaps& caps)
{
    caps.supportsRenderPath2 = SupportsRenderPath2(caps, GetPlatformLayer().GetPhysicalMemoryMB());
    // Path 3 stays as the device reported it: cameras take the deferred path by the device's own
    // support, and shader builds keep their deferred passes by this flag, so clearing it would leave
    // a deferred camera's G-buffer empty and draw everything forward.
    caps.supportsRenderPath3 = caps.supportsRenderPath3 && caps.hasDeferredShading;
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

namespace
{
// The player settings' colour-space choice asks the device whether it reads and writes sRGB.
bool DeviceReadsAndWritesSRGB()
{
    return GetGraphicsCaps().hasSRGBReadWrite;
}

void InstallSRGBSupportQuery(void*)
{
    SetSRGBSupportQuery(&DeviceReadsAndWritesSRGB);
}

void RemoveSRGBSupportQuery(void*)
{
    SetSRGBSupportQuery(nullptr);
}

InitCleanupRegistrar gSRGBSupportQueryRegistrar(&InstallSRGBSupportQuery, &RemoveSRGBSupportQuery);
} // namespace

std::string CheckGraphicsApiRequirement(const GraphicsCaps& caps)
{
    if (!HasGfxDevice()) return std::string();
    const int version = caps.glMajorVersion * 10 + caps.glMinorVersion;
    const char* gpu = caps.rendererString.c_str();
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        if ((caps.apiLevel == 3 || caps.apiLevel == 4) && version <= 30)
            return FormatString(
                "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                gpu, caps.glMajorVersion, caps.glMinorVersion);
        if (caps.apiLevel == 1 && version < 20)
            return FormatString(
                "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                gpu, caps.glMajorVersion, caps.glMinorVersion);
        if (caps.apiLevel == 2)
        {
            if (version == 0) return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
            if (version < 30)
                return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only "
                                    "supports OpenGL %i.%i",
                                    gpu, caps.glMajorVersion, caps.glMinorVersion);
        }
    }
    else if (renderer == kGfxRendererOpenGLCore && version < 32)
    {
        return FormatString(
            "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu,
            caps.glMajorVersion, caps.glMinorVersion);
    }
    return std::string();
}
