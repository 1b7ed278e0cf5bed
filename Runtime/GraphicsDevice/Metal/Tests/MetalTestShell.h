#pragma once
#include <cstring>
#include <vector>

#include "Kits/Metal/Metal.h"
#include "Platform/iOS/ShellMetal.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

// A shell with Metal for one test, over the kit: the framework loaded, the system device, a queue,
// and a main display whose colour surface gets a new drawable texture (BGRA8) each time a frame's
// rendering starts, with depth and stencil textures. Counts what the device asks of it. The kit,
// the capabilities and the hooks are put back at the end.
class MetalTestShell
{
public:
    explicit MetalTestShell(int width = 8, int height = 4)
    {
        mtl::ResetMetalKit();
        s_Current = this;
        bundle = mtl::FrameworkBundle::bundleWithPath(mtl::kMetalFrameworkPath);
        bundle->load();
        device = mtl::MTLCreateSystemDefaultDevice();
        queue = device->newCommandQueue();
        colour = Surface(true, width, height);
        depth = Surface(false, width, height);
        depth.mainTexture = NewTexture(mtl::MTLPixelFormatDepth32Float, width, height);
        depth.secondTexture = NewTexture(mtl::MTLPixelFormatStencil8, width, height);
        ShellMetalHooks& hooks = GetShellMetalHooks();
        hooks.getMetalBundle = [] { return s_Current->bundle; };
        hooks.getMetalDevice = [] { return s_Current->device; };
        hooks.getCommandQueue = [] { return s_Current->queue; };
        hooks.initMainDisplayRendering = [] { ++s_Current->displayInits; };
        hooks.getMainDisplayColorSurface = []() -> RenderSurfaceBase* { return &s_Current->colour; };
        hooks.getMainDisplayDepthSurface = []() -> RenderSurfaceBase* { return &s_Current->depth; };
        hooks.startFrameRendering = [] {
            ++s_Current->frameStarts;
            s_Current->colour.mainTexture =
                s_Current->NewTexture(mtl::MTLPixelFormatBGRA8Unorm, s_Current->colour.width, s_Current->colour.height);
        };
        hooks.notifyFramePresented = [](const GfxDeviceStats&) { ++s_Current->presents; };
    }
    ~MetalTestShell()
    {
        if (m_Device != nullptr) DestroyGfxDevice(m_Device);
        GetShellMetalHooks() = ShellMetalHooks();
        GetGraphicsCaps() = m_Caps;
        s_Current = nullptr;
        mtl::ResetMetalKit();
    }
    MetalTestShell(const MetalTestShell&) = delete;
    MetalTestShell& operator=(const MetalTestShell&) = delete;

    // The device the factory makes for the Metal API, current until the shell goes.
    GfxDeviceMetal& Device()
    {
        if (m_Device == nullptr) m_Device = CreateGfxDeviceFor(4, 1, 0);
        return *dynamic_cast<GfxDeviceMetal*>(m_Device);
    }

    mtl::MTLTextureRef NewTexture(uint32_t format, int width, int height, int samples = 1, int levels = 1) const
    {
        mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(format, width, height, false);
        d.mipmapLevelCount = levels;
        if (samples > 1)
        {
            d.textureType = mtl::MTLTextureType2DMultisample;
            d.sampleCount = samples;
        }
        return device->newTextureWithDescriptor(d);
    }

    // A plain (not back-buffer) surface record, as render textures have them.
    static RenderSurfaceMetal Surface(bool isColour, int width, int height, bool backBuffer = true)
    {
        RenderSurfaceMetal surface{};
        surface.width = width;
        surface.height = height;
        surface.samples = 1;
        surface.dim = 2;
        surface.colorSurface = isColour;
        surface.backBuffer = backBuffer;
        return surface;
    }

    // A frame as the shell drives it, up to the engine's first BeginFrame.
    void StartFrame()
    {
        MetalStartFrame(&colour, &depth);
        Device().BeginFrame();
    }
    // The rest: present, end, commit.
    mtl::MTLCommandBufferRef EndFrame()
    {
        Device().EndFrame();
        Device().PresentFrame();
        mtl::MTLCommandBufferRef buffer = MetalEndFrame();
        if (buffer != nullptr) buffer->commit();
        return buffer;
    }

    mtl::FrameworkBundleRef bundle;
    mtl::MTLDeviceRef device;
    mtl::MTLCommandQueueRef queue;
    RenderSurfaceMetal colour;
    RenderSurfaceMetal depth;
    int displayInits = 0;
    int frameStarts = 0;
    int presents = 0;

private:
    static inline MetalTestShell* s_Current = nullptr;
    GraphicsCaps m_Caps = GetGraphicsCaps();
    GfxDevice* m_Device = nullptr;
};

inline std::vector<uint8_t> PixelAt(const mtl::MTLTexture& texture, int x, int y)
{
    const std::vector<uint8_t>* image = texture.image(0, 0);
    const size_t size = mtl::GetMTLPixelFormatLayout(texture.pixelFormat())->bytesPerBlock;
    const size_t at = (size_t(y) * texture.levelWidth(0) + size_t(x)) * size * size_t(texture.sampleCount());
    return std::vector<uint8_t>(image->begin() + long(at), image->begin() + long(at + size));
}
