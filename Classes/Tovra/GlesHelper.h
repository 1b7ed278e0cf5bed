#pragma once
#include <GLES3/gl3.h>

#include <memory>

#include "Classes/Tovra/DisplaySurface.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"

// A display's OpenGL ES objects: the layer's colour buffer and its framebuffer, an optional target
// texture for rendering at another size, an optional multisample buffer, depth and stencil, and
// the engine render surfaces over them.
struct TovraDisplaySurfaceGLES : TovraDisplaySurfaceBase
{
    uikit::CALayer* layer = nullptr;
    std::unique_ptr<eagl::EAGLContext> context;
    GLuint systemFB = 0;
    GLuint systemColorRB = 0;
    GLuint targetFB = 0;
    GLuint targetColorRT = 0;
    GLuint msaaFB = 0;
    GLuint msaaColorRB = 0;
    // Over the target texture when both multisampling and a target are used.
    RenderSurfaceBase* resolvedColorBuffer = nullptr;
    GLuint depthRB = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// Process-wide GL features, set by InitRenderingGLES.
extern bool SupportsDiscardFramebuffer;
extern bool SupportsMultisample;
extern bool SupportsPackedDepthStencil;

void InitRenderingGLES();
// A context with the share context's API and share group; with none, the API given and a group
// of its own. Null when the machine cannot make it.
std::unique_ptr<eagl::EAGLContext> CreateGLContext(eagl::EAGLContext* shareContext, int api);
void SetCurrentGLContext(eagl::EAGLContext* context);
eagl::EAGLContext* GetCurrentGLContext();
bool AttachLayerStorage(eagl::EAGLContext* context, uikit::CALayer* layer);
void DetachLayerStorage(eagl::EAGLContext* context);
void CheckGLError(const char* file, int line);

// Makes a context current for its lifetime and restores the previous one after; scopes nest.
// Opened with a Metal record it changes nothing. Off the device's thread it first takes the
// graphics context from a render worker, which gets it back at the end.
class GLContextScope
{
public:
    explicit GLContextScope(eagl::EAGLContext* context);
    explicit GLContextScope(TovraDisplaySurfaceBase* surface);
    ~GLContextScope();
    GLContextScope(const GLContextScope&) = delete;
    GLContextScope& operator=(const GLContextScope&) = delete;

private:
    void Open(eagl::EAGLContext* context);
    GfxDeviceThreadScope m_DeviceThread;
    eagl::EAGLContext* m_Previous = nullptr;
    bool m_Changed = false;
};

void CreateSystemSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void DestroySystemSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void CreateTargetSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void DestroyTargetSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void CreateDepthSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void DestroyDepthSurfaceGLES(TovraDisplaySurfaceGLES* surface);
void CreateEngineBuffersGLES(TovraDisplaySurfaceGLES* surface);
void DestroyEngineBuffersGLES(TovraDisplaySurfaceGLES* surface);
// Resolve, screenshot, render-delegate notice, copy to the layer's buffer, discard.
void PreparePresentGLES(TovraDisplaySurfaceGLES* surface);
void PresentGLES(TovraDisplaySurfaceGLES* surface);
void StartFrameRenderingGLES(TovraDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(TovraDisplaySurfaceGLES* surface);

// The application delegate's render delegate, told after the resolve and before the copy (the
// application controller fills it; null: none).
void SetFrameResolvedCallback(void (*callback)());
