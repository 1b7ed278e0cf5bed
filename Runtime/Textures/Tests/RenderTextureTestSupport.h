#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

// A screen of a fixed size that records the resolution it is told to apply.
class FixedSizeScreenManager : public ScreenManager
{
public:
    FixedSizeScreenManager(int width, int height) : m_Width(width), m_Height(height) {}
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    bool SetResolutionImmediate(int width, int height, int fullScreen, int refreshRate) override
    {
        applied.push_back({width, height, fullScreen, refreshRate});
        return false;
    }
    void ConfineCursor(bool confine) override { confined.push_back(confine); }
    void ApplyCursorState(bool locked) override { cursorStates.push_back(locked); }
    bool IsCursorLocked() override { return locked; }

    std::vector<std::vector<int>> applied;
    std::vector<bool> confined;
    std::vector<bool> cursorStates;
    bool locked = false;

private:
    int m_Width;
    int m_Height;
};

// A recording device with a 640x480 back buffer and capabilities that allow every render texture;
// a 640x480 screen manager; render textures made here are destroyed after each test.
class RenderTextureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTextureClassesRegistered();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasRenderToCubemap = true;
        caps.hasRenderTo3D = true;
        caps.has3DTexture = true;
        caps.hasMultiSample = true;
        caps.hasMultiSampleAutoResolve = false;
        for (uint32_t& mask : caps.msaaColorSamplesLinear)
            mask = 0x1FE;
        for (uint32_t& mask : caps.msaaColorSamplesSRGB)
            mask = 0x1FE;
        for (uint32_t& mask : caps.msaaDepthSamples)
            mask = 0x1FE;
        caps.hasDepthRenderTexture = true;
        caps.hasShadowMapRenderTexture = true;
        caps.hasMipMappedRenderTexture = true;
        caps.projectionNeverInverted = false;
        SetGfxDevice(&m_Device);
        InitRenderSurfaceMap();
        RenderSurfaceBase back = {};
        back.width = 640;
        back.height = 480;
        back.samples = 1;
        back.colorSurface = true;
        RenderSurfaceBase backDepth = back;
        backDepth.colorSurface = false;
        m_Device.SetBackBufferColorDepthSurface(&back, &backDepth);
        m_SavedScreen = GetScreenManagerPtr();
        SetScreenManager(&m_Screen);
        RenderTexture::SetActive(nullptr);
        m_Device.ClearCalls();
    }
    void TearDown() override
    {
        for (RenderTexture* texture : m_Textures)
            Object::DeleteObjectNow(texture);
        SetScreenManager(m_SavedScreen);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    RenderTexture* NewRenderTexture(int width, int height, int colorFormat = kRTFormatARGB32,
                                    int depthFormat = kDepthFormat24)
    {
        RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        texture->Reset();
        texture->SetName("Target");
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(colorFormat);
        texture->SetDepthFormat(depthFormat);
        m_Textures.push_back(texture);
        return texture;
    }
    std::vector<std::string> Messages() const { return m_Log.messages(); }
    RenderSurfaceBase* BackColor() { return m_Device.GetBackBufferColorSurface(); }

    RecordingGfxDevice m_Device;
    FixedSizeScreenManager m_Screen{640, 480};
    ScreenManager* m_SavedScreen = nullptr;
    std::vector<RenderTexture*> m_Textures;
    GraphicsCaps m_SavedCaps;
    LogEntryCapture m_Log;
};
