#pragma once
// A screen of a test's own size for cameras on live engine objects: the player loop reports its
// width and height, a recording device stands for the GPU and the render manager is made for the
// cameras to register with. Everything is put back when it goes.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"

class RecordedScreen
{
public:
    RecordedScreen(int (*width)(), int (*height)())
    {
        PlayerLoopServices& services = GetPlayerLoopServices();
        m_SavedWidth = services.getScreenWidth;
        m_SavedHeight = services.getScreenHeight;
        services.getScreenWidth = width;
        services.getScreenHeight = height;
        SetGfxDevice(&m_Device);
        CreateRenderManager();
    }
    ~RecordedScreen()
    {
        DestroyRenderManager();
        SetGfxDevice(nullptr);
        PlayerLoopServices& services = GetPlayerLoopServices();
        services.getScreenWidth = m_SavedWidth;
        services.getScreenHeight = m_SavedHeight;
    }
    RecordedScreen(const RecordedScreen&) = delete;
    RecordedScreen& operator=(const RecordedScreen&) = delete;

private:
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    int (*m_SavedWidth)() = nullptr;
    int (*m_SavedHeight)() = nullptr;
};
