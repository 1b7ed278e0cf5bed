#pragma once
#include <cstdint>
#include <memory>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/Metal/RenderSurfaceMetal.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"


// The engine side of the shell's display surfaces: render surfaces over the buffers the shell
// owns (its GL textures, renderbuffers and framebuffers), the main display's frame, the copy of a
// lower-resolution rendering into the system buffers and the loss of a display.

// What the shell says of a buffer it wraps.
struct DisplaySurfaceDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    bool backBuffer = false;

    // A display's buffers are what the device presents, so surfaces over them are back buffers:
    // rendered whole and upright, sRGB-written as the frame asks, never freed by the engine.
    static DisplaySurfaceDesc Of(uint32_t width, uint32_t height, int samples)
    {
        DisplaySurfaceDesc desc;
        desc.width = int32_t(width);
        desc.height = int32_t(height);
        desc.samples = samples;
        desc.backBuffer = true;
        return desc;
    }
};

// Creates (existing null) or updates in place the render surface over the GL texture or
// renderbuffer; the surface keeps its texture identifier across updates. The sample count is
// limited to what the device supports. Null without an OpenGL ES device.
RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* existing, bool colour, uint32_t glTexture,
                                           uint32_t glRenderbuffer, int sampleCount, const DisplaySurfaceDesc& desc);
// A surface without storage of its own: framebuffer set-ups leave it unattached.
RenderSurfaceBase* CreateUnbackedRenderSurface(RenderSurfaceBase* existing, bool colour, const DisplaySurfaceDesc& desc);
// Frees the record and clears the reference; the GL objects and framebuffers behind a shell
// surface stay the shell's.
void DestroyRenderSurface(RenderSurfaceBase*& surface);

// Render surfaces over the shell's Metal textures (RenderSurfaceMetal: a colour surface's resolve
// texture and a depth surface's stencil texture are its second texture); they keep them alive.
RenderSurfaceBase* CreateRenderSurfaceMTL(RenderSurfaceBase* existing, bool colour, const mtl::MTLTextureRef& texture,
                                          const DisplaySurfaceDesc& desc);
RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* existing, const mtl::MTLTextureRef& texture,
                                         const mtl::MTLTextureRef& resolve, const DisplaySurfaceDesc& desc);
RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* existing, const mtl::MTLTextureRef& depth,
                                         const mtl::MTLTextureRef& stencil, const DisplaySurfaceDesc& desc);
// The GL entry points of the shell's surface code: the device's table while there is an OpenGL ES
// device, the process's own before; a test may put a recording table in their place (null goes
// back).
struct GLFunctionsGLES;
const GLFunctionsGLES& GetShellGL();
void SetShellGLTable(const GLFunctionsGLES* table);

// 0 binds for drawing, 1 for reading, through the device's binding cache.
void BindFramebufferGLES(int binding, uint32_t framebuffer);
// The shell's framebuffer is the one the pair renders into (the device's default set-up for it).
void SetBackBufferSurfaces(RenderSurfaceBase* colour, RenderSurfaceBase* depth, uint32_t framebuffer);
// The main display's surfaces were made again: they become the back buffer, the screen takes the
// colour surface's size and the pair is the active target.
void OnMainSurfaceRecreated(RenderSurfaceBase* colour, RenderSurfaceBase* depth);

// Copies the display's engine colour surface over the whole of the system surfaces.
void BlitToSystemSurface(RenderSurfaceBase* engineColour, RenderSurfaceBase* systemColour,
                         RenderSurfaceBase* systemDepth);
// The pair becomes the current target so that a screenshot reads from it; answers 0.
int SetScreenshotTarget(RenderSurfaceBase* colour, RenderSurfaceBase* depth);
// A display went away: the GPU finishes, and cameras that targeted either surface lose their target.
void OnDisplaySurfaceGone(RenderSurfaceBase* colour, RenderSurfaceBase* depth);
// Cameras render a display only when this is true: the main display.
bool IsDisplayRenderedByPlayer(int index);

// The screen list changed: scripts hear of it at the next frame and get the displays the shell
// reports available (main screen first).
void UpdateDisplayListInEngine();
struct DisplayRenderSize
{
    int32_t width = 0;
    int32_t height = 0;
};
// The rendering size of connected display index (0..7); false beyond them.
bool GetDisplayRenderSize(int index, DisplayRenderSize* size);

// The frame on the main display, between the shell's input and its presentation. With Metal the
// device starts its frame (the drawable comes at its first BeginFrame) and the frame's command
// buffer is committed at the end.
void PlayerStartFrame(RenderSurfaceBase* colour, RenderSurfaceBase* depth);
void PlayerEndFrame();

// Where the shell's display steps go (the display manager's); empty slots are skipped.
struct DisplayShellHooks
{
    void (*startDisplayFrames)() = nullptr;
    bool (*isDisplayAvailable)(const void* screen) = nullptr;
    // Makes the screen's display render (view and surface made when needed) and answers its size.
    bool (*renderSizeOfScreen)(const void* screen, int32_t* width, int32_t* height) = nullptr;
};
DisplayShellHooks& GetDisplayShellHooks();
