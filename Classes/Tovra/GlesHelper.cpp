#include "Classes/Tovra/GlesHelper.h"

#include <cassert>
#include <cstdio>

#include "Classes/Tovra/DisplayManager.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLFunctionsGLES.h"

bool SupportsDiscardFramebuffer = false;
bool SupportsMultisample = false;
bool SupportsPackedDepthStencil = false;

namespace
{
constexpr GLenum kRGBA8 = 0x8058;
constexpr GLenum kDepth24Stencil8 = 0x88F0;
constexpr GLenum kDepthComponent24 = 0x81A6;

void (*s_FrameResolved)() = nullptr;

// A record without a context (a test's) speaks the API it was made for.
int ContextAPI(const TovraDisplaySurfaceGLES* surface)
{
    if (surface->context != nullptr) return int(surface->context->API());
    return surface->api == apiOpenGLES2 ? apiOpenGLES2 : apiOpenGLES3;
}

// Callers check SupportsMultisample first (on OpenGL ES 2, the multisample extension). The storage
// is given whether or not discarding is supported: a buffer left without storage would make the
// framebuffer incomplete.
void StorageMultisample(GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    const GLFunctionsGLES& gl = GetShellGL();
    if (gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
}

void Discard(const TovraDisplaySurfaceGLES* surface, GLenum target, GLsizei count, const GLenum* attachments)
{
    const GLFunctionsGLES& gl = GetShellGL();
    if (ContextAPI(surface) >= apiOpenGLES3)
    {
        gl.glInvalidateFramebuffer(target, count, attachments);
        return;
    }
    if (SupportsDiscardFramebuffer && gl.glDiscardFramebufferEXT != nullptr)
        gl.glDiscardFramebufferEXT(target, count, attachments);
}
} // namespace

#define TOVRA_GL_CHECK() CheckGLError(__FILE__, __LINE__)

void InitRenderingGLES()
{
    const int api = GetSelectedRenderingAPI();
    assert((api == apiOpenGLES2 || api == apiOpenGLES3) && "api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES2)
    {
        SupportsDiscardFramebuffer = PlayerHasGLExtension("GL_EXT_discard_framebuffer");
        SupportsMultisample = PlayerHasGLExtension("GL_APPLE_framebuffer_multisample");
        SupportsPackedDepthStencil = PlayerHasGLExtension("GL_OES_packed_depth_stencil");
    }
    else
    {
        SupportsDiscardFramebuffer = SupportsMultisample = SupportsPackedDepthStencil = true;
    }
}

std::unique_ptr<eagl::EAGLContext> CreateGLContext(eagl::EAGLContext* shareContext, int api)
{
    if (shareContext != nullptr)
        return eagl::EAGLContext::initWithAPI(shareContext->API(), shareContext->sharegroup());
    return eagl::EAGLContext::initWithAPI(eagl::EAGLRenderingAPI(api));
}

void SetCurrentGLContext(eagl::EAGLContext* context)
{
    eagl::EAGLContext::setCurrentContext(context);
}

eagl::EAGLContext* GetCurrentGLContext()
{
    return eagl::EAGLContext::currentContext();
}

bool AttachLayerStorage(eagl::EAGLContext* context, uikit::CALayer* layer)
{
    return context != nullptr && context->renderbufferStorage(GL_RENDERBUFFER, layer);
}

void DetachLayerStorage(eagl::EAGLContext* context)
{
    if (context != nullptr) context->renderbufferStorage(GL_RENDERBUFFER, nullptr);
}

void CheckGLError(const char* file, int line)
{
    const GLenum error = GetShellGL().glGetError();
    if (error != GL_NO_ERROR) std::printf("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
}

GLContextScope::GLContextScope(eagl::EAGLContext* context)
{
    Open(context);
}

GLContextScope::GLContextScope(TovraDisplaySurfaceBase* surface)
{
    if (surface == nullptr || surface->api == apiMetal) return;
    Open(static_cast<TovraDisplaySurfaceGLES*>(surface)->context.get());
}

void GLContextScope::Open(eagl::EAGLContext* context)
{
    m_Previous = eagl::EAGLContext::currentContext();
    if (context != m_Previous)
    {
        eagl::EAGLContext::setCurrentContext(context);
        m_Changed = true;
    }
}

GLContextScope::~GLContextScope()
{
    if (m_Changed) eagl::EAGLContext::setCurrentContext(m_Previous);
}

void CreateSystemSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    DestroySystemSurfaceGLES(surface);
    GLContextScope scope(surface->context.get());
    surface->layer->opaque = true;
    surface->colorFormat = kRGBA8;
    GetShellGL().glGenRenderbuffers(1, &surface->systemColorRB);
    TOVRA_GL_CHECK();
    GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    TOVRA_GL_CHECK();
    AttachLayerStorage(surface->context.get(), surface->layer);
    GetShellGL().glGenFramebuffers(1, &surface->systemFB);
    TOVRA_GL_CHECK();
    BindFramebufferGLES(0, surface->systemFB);
    TOVRA_GL_CHECK();
    GetShellGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
    TOVRA_GL_CHECK();
}

void DestroySystemSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context.get());
    GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, 0);
    TOVRA_GL_CHECK();
    BindFramebufferGLES(0, 0);
    TOVRA_GL_CHECK();
    if (surface->systemColorRB != 0)
    {
        GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
        TOVRA_GL_CHECK();
        DetachLayerStorage(surface->context.get());
        GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, 0);
        TOVRA_GL_CHECK();
        GetShellGL().glDeleteRenderbuffers(1, &surface->systemColorRB);
        TOVRA_GL_CHECK();
        surface->systemColorRB = 0;
    }
    // Without a target or multisample framebuffer the depth buffer hangs on the system one.
    if (surface->targetFB == 0 && surface->msaaFB == 0 && surface->depthRB != 0)
    {
        GetShellGL().glDeleteRenderbuffers(1, &surface->depthRB);
        TOVRA_GL_CHECK();
        surface->depthRB = 0;
    }
    if (surface->systemFB != 0)
    {
        GetShellGL().glDeleteFramebuffers(1, &surface->systemFB);
        TOVRA_GL_CHECK();
        surface->systemFB = 0;
    }
}

void CreateTargetSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    DestroyTargetSurfaceGLES(surface);
    GLContextScope scope(surface->context.get());
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache)
    {
        // Texture-cache targets are made as plain textures here: the cache's textures cannot be
        // rendered into on this machine.
        GetShellGL().glGenTextures(1, &surface->targetColorRT);
        TOVRA_GL_CHECK();
        GLint previous = 0;
        GetShellGL().glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        TOVRA_GL_CHECK();
        GetShellGL().glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        TOVRA_GL_CHECK();
        GetShellGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TOVRA_GL_CHECK();
        GetShellGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TOVRA_GL_CHECK();
        GetShellGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TOVRA_GL_CHECK();
        GetShellGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        TOVRA_GL_CHECK();
        GetShellGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetW), GLsizei(surface->targetH), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        TOVRA_GL_CHECK();
        GetShellGL().glGenFramebuffers(1, &surface->targetFB);
        TOVRA_GL_CHECK();
        BindFramebufferGLES(0, surface->targetFB);
        TOVRA_GL_CHECK();
        GetShellGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        TOVRA_GL_CHECK();
        GetShellGL().glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        TOVRA_GL_CHECK();
    }
    if (SupportsMultisample && surface->msaaSamples > 1)
    {
        GetShellGL().glGenRenderbuffers(1, &surface->msaaColorRB);
        TOVRA_GL_CHECK();
        GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        TOVRA_GL_CHECK();
        GetShellGL().glGenFramebuffers(1, &surface->msaaFB);
        TOVRA_GL_CHECK();
        BindFramebufferGLES(0, surface->msaaFB);
        TOVRA_GL_CHECK();
        StorageMultisample(surface->msaaSamples, surface->colorFormat, GLsizei(surface->targetW),
                           GLsizei(surface->targetH));
        TOVRA_GL_CHECK();
        GetShellGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
        TOVRA_GL_CHECK();
    }
}

void DestroyTargetSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context.get());
    if (surface->targetColorRT != 0 && surface->cvTextureCache == nullptr)
    {
        GetShellGL().glDeleteTextures(1, &surface->targetColorRT);
        TOVRA_GL_CHECK();
    }
    surface->targetColorRT = 0;
    BindFramebufferGLES(0, 0);
    TOVRA_GL_CHECK();
    BindFramebufferGLES(1, 0);
    TOVRA_GL_CHECK();
    surface->cvTextureCacheTexture.reset();
    surface->cvPixelBuffer.reset();
    surface->cvTextureCache.reset();
    for (GLuint* framebuffer : {&surface->targetFB, &surface->msaaFB})
        if (*framebuffer != 0)
        {
            GetShellGL().glDeleteFramebuffers(1, framebuffer);
            TOVRA_GL_CHECK();
            *framebuffer = 0;
        }
    if (surface->msaaColorRB != 0)
    {
        GetShellGL().glDeleteRenderbuffers(1, &surface->msaaColorRB);
        TOVRA_GL_CHECK();
        surface->msaaColorRB = 0;
    }
}

void CreateDepthSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    DestroyDepthSurfaceGLES(surface);
    if (surface->disableDepthAndStencil) return;
    GLContextScope scope(surface->context.get());
    surface->depthFormat = SupportsPackedDepthStencil ? kDepth24Stencil8 : kDepthComponent24;
    GetShellGL().glGenRenderbuffers(1, &surface->depthRB);
    TOVRA_GL_CHECK();
    GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    TOVRA_GL_CHECK();
    if (!SupportsMultisample || surface->msaaSamples <= 1)
        GetShellGL().glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetW),
                              GLsizei(surface->targetH));
    else
        StorageMultisample(surface->msaaSamples, surface->depthFormat, GLsizei(surface->targetW),
                           GLsizei(surface->targetH));
    TOVRA_GL_CHECK();
    const GLuint framebuffer = surface->msaaFB != 0 ? surface->msaaFB
                               : surface->targetFB != 0 ? surface->targetFB
                                                        : surface->systemFB;
    BindFramebufferGLES(0, framebuffer);
    TOVRA_GL_CHECK();
    GetShellGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    TOVRA_GL_CHECK();
    if (SupportsPackedDepthStencil)
    {
        GetShellGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
        TOVRA_GL_CHECK();
    }
}

void DestroyDepthSurfaceGLES(TovraDisplaySurfaceGLES* surface)
{
    if (surface->depthRB == 0) return;
    GLContextScope scope(surface->context.get());
    GetShellGL().glDeleteRenderbuffers(1, &surface->depthRB);
    TOVRA_GL_CHECK();
    surface->depthRB = 0;
}

void CreateEngineBuffersGLES(TovraDisplaySurfaceGLES* surface)
{
    const DisplaySurfaceDesc target = DisplaySurfaceDesc::Of(surface->targetW, surface->targetH, surface->msaaSamples);
    const DisplaySurfaceDesc system = DisplaySurfaceDesc::Of(surface->systemW, surface->systemH, 1);
    // The surfaces of the previous layout are released before any new one takes their place.
    DestroyRenderSurface(surface->systemColorBuffer);
    DestroyRenderSurface(surface->systemDepthBuffer);
    DestroyRenderSurface(surface->resolvedColorBuffer);
    GLuint framebuffer = surface->systemFB;
    GLuint texture = 0;
    GLuint renderbuffer = surface->systemColorRB;
    if (surface->msaaFB != 0)
    {
        framebuffer = surface->msaaFB;
        renderbuffer = surface->msaaColorRB;
    }
    else if (surface->targetFB != 0)
    {
        framebuffer = surface->targetFB;
        texture = surface->targetColorRT;
        renderbuffer = 0;
    }
    surface->engineColorBuffer = CreateRenderSurfaceGLES(surface->engineColorBuffer, true, texture, renderbuffer,
                                                         surface->msaaSamples, target);
    if (surface->depthRB != 0)
        surface->engineDepthBuffer = CreateRenderSurfaceGLES(surface->engineDepthBuffer, false, 0, surface->depthRB,
                                                             surface->msaaSamples, target);
    else
        surface->engineDepthBuffer = CreateUnbackedRenderSurface(surface->engineDepthBuffer, false, target);
    SetBackBufferSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);
    if (surface->msaaFB != 0 || surface->targetFB != 0)
    {
        surface->systemColorBuffer = CreateRenderSurfaceGLES(nullptr, true, 0, surface->systemColorRB, 1, system);
        surface->systemDepthBuffer = CreateUnbackedRenderSurface(nullptr, false, system);
        SetBackBufferSurfaces(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFB);
        if (surface->msaaFB != 0 && surface->targetFB != 0)
            surface->resolvedColorBuffer =
                CreateRenderSurfaceGLES(nullptr, true, surface->targetColorRT, 0, 1, target);
    }
}

void DestroyEngineBuffersGLES(TovraDisplaySurfaceGLES* surface)
{
    DestroyRenderSurface(surface->engineColorBuffer);
    DestroyRenderSurface(surface->systemColorBuffer);
    DestroyRenderSurface(surface->engineDepthBuffer);
    DestroyRenderSurface(surface->systemDepthBuffer);
    DestroyRenderSurface(surface->resolvedColorBuffer);
}

void PreparePresentGLES(TovraDisplaySurfaceGLES* surface)
{
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    {
        GLContextScope scope(surface->context.get());
        if (SupportsMultisample && surface->msaaSamples > 1)
        {
            const GLuint resolveInto = surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
            BindFramebufferGLES(1, surface->msaaFB);
            TOVRA_GL_CHECK();
            BindFramebufferGLES(0, resolveInto);
            TOVRA_GL_CHECK();
            Discard(surface, GL_READ_FRAMEBUFFER, 2, attachments + 1);
            TOVRA_GL_CHECK();
            if (ContextAPI(surface) >= apiOpenGLES3)
            {
                const GLint w = GLint(surface->targetW), h = GLint(surface->targetH);
                GetShellGL().glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            else
            {
                if (GetShellGL().glResolveMultisampleFramebufferAPPLE != nullptr)
                    GetShellGL().glResolveMultisampleFramebufferAPPLE();
            }
            TOVRA_GL_CHECK();
        }
        if (surface->allowScreenshot && IsScreenshotPending())
        {
            BindFramebufferGLES(1, surface->targetFB != 0 ? surface->targetFB : surface->systemFB);
            TOVRA_GL_CHECK();
            CapturePendingScreenshot();
        }
    }
    if (s_FrameResolved != nullptr) s_FrameResolved();
    if (surface->targetColorRT != 0)
    {
        GLContextScope scope(GetMainGLContext());
        assert(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0 &&
               "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToSystemSurface(surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer
                                                                    : surface->engineColorBuffer,
                            surface->systemColorBuffer, surface->systemDepthBuffer);
        TOVRA_GL_CHECK();
    }
    if (SupportsDiscardFramebuffer)
    {
        GLContextScope scope(surface->context.get());
        if (surface->msaaFB != 0)
        {
            Discard(surface, GL_READ_FRAMEBUFFER, 3, attachments);
            TOVRA_GL_CHECK();
        }
        if (surface->targetFB != 0)
        {
            BindFramebufferGLES(0, surface->targetFB);
            TOVRA_GL_CHECK();
            Discard(surface, GL_FRAMEBUFFER, 3, attachments);
            TOVRA_GL_CHECK();
        }
        BindFramebufferGLES(0, surface->systemFB);
        TOVRA_GL_CHECK();
        Discard(surface, GL_FRAMEBUFFER, 2, attachments + 1);
        TOVRA_GL_CHECK();
    }
}

void PresentGLES(TovraDisplaySurfaceGLES* surface)
{
    if (surface->context == nullptr || surface->systemColorRB == 0) return;
    GLContextScope scope(surface->context.get());
    // Presenting reads the buffer through a framebuffer of its own and puts back only the drawing
    // binding; the reading one is put back here, where the device's binding cache expects it.
    GLint reading = 0;
    const bool separateReading = ContextAPI(surface) >= apiOpenGLES3;
    if (separateReading) GetShellGL().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    GetShellGL().glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    TOVRA_GL_CHECK();
    surface->context->presentRenderbuffer(GL_RENDERBUFFER);
    TOVRA_GL_CHECK();
    if (separateReading) GetShellGL().glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(reading));
}

void StartFrameRenderingGLES(TovraDisplaySurfaceGLES*)
{
}

void EndFrameRenderingGLES(TovraDisplaySurfaceGLES*)
{
}

void SetFrameResolvedCallback(void (*callback)())
{
    s_FrameResolved = callback;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_FrameResolvedCallbackCensus("SetFrameResolvedCallback",
                                                [] { return s_FrameResolved != nullptr; });
