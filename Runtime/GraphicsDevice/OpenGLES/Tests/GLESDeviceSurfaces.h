#pragma once
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Memory/MemoryManager.h"

// An OpenGL ES device started on Mesa (null when the machine has no GL context) and the render
// surfaces a test makes on it; the surfaces are destroyed before the device, the device before the
// shell's rendering.
class GLESDeviceSurfaces
{
public:
    explicit GLESDeviceSurfaces(int rendererCode = kGfxRendererOpenGLES3x,
                                const GLProcLookup& lookup = GetDefaultGLProcLookup())
        : device(CreateGfxDeviceGLES(rendererCode, lookup))
    {
    }
    ~GLESDeviceSurfaces()
    {
        for (RenderSurfaceGLES* surface : m_Surfaces)
        {
            if (device != nullptr && surface->width != 0) device->DestroyRenderSurfacePlatform(surface);
            delete surface;
        }
        if (device != nullptr) DeleteObjectWithLabel(device, kMemGfxDevice);
        ShutdownShellRendering();
    }
    GLESDeviceSurfaces(const GLESDeviceSurfaces&) = delete;
    GLESDeviceSurfaces& operator=(const GLESDeviceSurfaces&) = delete;

    // A zeroed two-dimensional surface record of the size, owned by this fixture, not yet created.
    RenderSurfaceGLES* NewSurface(int width, int height, bool colour)
    {
        auto* surface = new RenderSurfaceGLES();
        surface->width = width;
        surface->height = height;
        surface->samples = 1;
        surface->dim = 2;
        surface->colorSurface = colour;
        m_Surfaces.push_back(surface);
        return surface;
    }

    GfxDeviceGLES* device = nullptr;

private:
    std::vector<RenderSurfaceGLES*> m_Surfaces;
};
