#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"

// Skips the test (from its body or SetUp) when the device, or the attempt to open one, came to
// nothing: the machine has no GL context (a failure in CI).
#define SKIP_WITHOUT_MESA_DEVICE(deviceOrOpened)                                                             \
    if (!(deviceOrOpened)) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine"

// The OpenGL ES device on Mesa a fixture renders with; m_Mesa stays null when the machine has no GL
// context, so TearDown knows whether a scene was started.
class MesaDeviceFixture
{
protected:
    bool OpenMesaDevice()
    {
        m_Mesa = std::make_unique<GLESDeviceSurfaces>();
        if (m_Mesa->device != nullptr) return true;
        m_Mesa.reset();
        return false;
    }

    // Opens the device as the current one and starts a frame over the main surface, cleared to the
    // colour, with the default raster state.
    bool StartMesaFrame(const ColorRGBAf& clear)
    {
        SetGfxDevice(nullptr);
        if (!OpenMesaDevice()) return false;
        GfxDeviceGLES& device = *m_Mesa->device;
        SetGfxDevice(&device);
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll, clear, 1.0f, 0);
        device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
        return true;
    }

    std::unique_ptr<GLESDeviceSurfaces> m_Mesa;
};
