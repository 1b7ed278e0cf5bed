#include "Runtime/GraphicsDevice/GpuProgram.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"

GpuProgramTypeCheck CheckGpuProgramType(const GfxDevice& device, int32_t programType)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer == kGfxRendererNull || programType < 1 || programType > 24) return kGpuProgramTypeAccepted;
    if (programType >= 23) return renderer == kGfxRendererMetal ? kGpuProgramTypeAccepted : kGpuProgramTypeRejected;
    const bool openGL = renderer == kGfxRendererOpenGL || renderer == kGfxRendererOpenGLES20 ||
                        renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    return openGL ? kGpuProgramTypeAccepted : kGpuProgramTypeRejected;
}
