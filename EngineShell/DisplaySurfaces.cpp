#include "EngineShell/DisplaySurfaces.h"

#include <GLES3/gl3.h>

#include <set>
#include <vector>

#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Kits/UIKit/Views.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Metal/FinalBlitMetal.h"
#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr int kMaxDisplays = 8;
DisplayRenderSize gDisplayRecords[kMaxDisplays];

std::vector<uikit::UIScreen*> AvailableScreens()
{
    std::vector<uikit::UIScreen*> available;
    const DisplayShellHooks& hooks = GetDisplayShellHooks();
    for (uikit::UIScreen* screen : uikit::UIScreen::screens())
        if (hooks.isDisplayAvailable != nullptr && hooks.isDisplayAvailable(screen)) available.push_back(screen);
    return available;
}

// Marks a surface over a GL object the shell made: the engine never deletes it.
constexpr uint32_t kSurfaceShellStorage = 0x1000;
// Marks a surface record over Metal textures (the shell's, not a render texture's).
constexpr uint32_t kSurfaceMetal = 0x2000;
constexpr int kSelectedMetal = 4;

ShellSurfaceDescMetal MetalDescOf(const DisplaySurfaceDesc& desc)
{
    ShellSurfaceDescMetal metal;
    metal.width = desc.width;
    metal.height = desc.height;
    metal.samples = desc.samples;
    metal.backBuffer = desc.backBuffer;
    return metal;
}

// The surface over the shell's textures; the texture ID stands for the one a shader can sample
// (a multisampled surface's resolve texture).
RenderSurfaceBase* MetalSurfaceOver(RenderSurfaceBase* existing, bool colour, const mtl::MTLTextureRef& main,
                                    const mtl::MTLTextureRef& second, const mtl::MTLTextureRef& sampled,
                                    const DisplaySurfaceDesc& desc)
{
    const int32_t textureID = RegisterExternalTextureMetal(existing, sampled);
    RenderSurfaceMetal* surface = InitExternalSurfaceMetal(existing, colour, 2, textureID, kSurfaceMetal, MetalDescOf(desc));
    surface->mainTexture = main;
    surface->secondTexture = second;
    return surface;
}

// The shell's copy onto the drawable, made for the Metal device it was first used with.
FinalBlitResources& SystemSurfaceBlitter()
{
    static FinalBlitResources resources;
    static std::weak_ptr<mtl::MTLDevice> madeFor;
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (madeFor.lock() != device)
    {
        resources = FinalBlitResources();
        madeFor = device;
    }
    return resources;
}

// The real device, whether current or behind a client. Its callers hold a GfxDeviceThreadScope:
// off the thread the device executes on (a render worker's) they take the context first.
GfxDeviceGLES* CurrentDeviceGLES()
{
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (state == nullptr || state->realDevice == nullptr || state->api == nullptr) return nullptr;
    return static_cast<GfxDeviceGLES*>(state->realDevice);
}

RenderSurfaceGLES* AsSurfaceGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

RenderSurfaceSizeGLES SizeOf(const DisplaySurfaceDesc& desc, int samples)
{
    RenderSurfaceSizeGLES size;
    size.width = desc.width;
    size.height = desc.height;
    size.depth = desc.depth;
    size.samples = samples;
    size.backBuffer = desc.backBuffer;
    return size;
}

// The framebuffers the shell made and named to the device: the device never deletes them.
std::set<GLint>& ShellFramebuffers()
{
    static std::set<GLint> names;
    return names;
}

bool IsShellFramebuffer(GLint name)
{
    return ShellFramebuffers().count(name) != 0;
}

// Forgets the engine's view of a surface (texture record, framebuffers keyed on it, context
// bookkeeping) while the shell's GL objects live on.
void ForgetShellSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    // The device's framebuffers live in its own context, whichever display's context is current.
    eagl::EAGLContext* previous = eagl::EAGLContext::currentContext();
    auto* deviceContext = static_cast<eagl::EAGLContext*>(const_cast<void*>(device.GetContextMap().GetCurrentKey()));
    const bool switched = deviceContext != nullptr && deviceContext != previous;
    if (switched) eagl::EAGLContext::setCurrentContext(deviceContext);
    // The display's own surface going (a new layout, the display's teardown) is no render texture
    // destroyed under the frame: the device is moved off it quietly first.
    device.GetFramebuffer().StopTargeting(surface);
    device.GetFramebuffer().RemoveFramebuffersOf(surface, &IsShellFramebuffer);
    if (switched) eagl::EAGLContext::setCurrentContext(previous);
    if (surface.textureID != 0 && FindTextureGLES(surface.textureID) != nullptr)
        RemoveTextureGLES(surface.textureID);
    surface.textureID = 0;
    surface.glTexture = 0;
    surface.renderbuffer = 0;
    surface.stencilRenderbuffer = 0;
}
} // namespace

RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* existing, bool colour, uint32_t glTexture,
                                           uint32_t glRenderbuffer, int sampleCount, const DisplaySurfaceDesc& desc)
{
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr) return nullptr;
    RenderSurfaceGLES* surface = AsSurfaceGLES(existing);
    int32_t textureID = surface != nullptr ? surface->textureID : 0;
    if (surface != nullptr) ForgetShellSurface(*device, *surface);
    if (textureID == 0) textureID = device->CreateTextureID();
    if (glTexture != 0)
    {
        // The shell's texture stands behind the identifier, so that binding the surface's
        // texture samples what was drawn.
        TextureGLES* record = GetOrCreateTextureGLES(textureID);
        if (record != nullptr)
        {
            record->texture = glTexture;
            record->target = 2;
        }
    }
    const GLenum internalFormat = colour ? GL_RGBA8 : GL_DEPTH24_STENCIL8;
    surface = MakeRenderSurfaceFromInternalFormat(device->GetApi(), surface, colour, 2, textureID,
                                                  glTexture != 0 ? 0 : glRenderbuffer, internalFormat,
                                                  kSurfaceShellStorage, SizeOf(desc, sampleCount));
    if (surface != nullptr && glTexture != 0) surface->glTexture = glTexture;
    return surface;
}

RenderSurfaceBase* CreateRenderSurfaceMTL(RenderSurfaceBase* existing, bool colour, const mtl::MTLTextureRef& texture,
                                          const DisplaySurfaceDesc& desc)
{
    return MetalSurfaceOver(existing, colour, texture, nullptr, texture, desc);
}

RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* existing, const mtl::MTLTextureRef& texture,
                                         const mtl::MTLTextureRef& resolve, const DisplaySurfaceDesc& desc)
{
    return MetalSurfaceOver(existing, true, texture, resolve, resolve != nullptr ? resolve : texture, desc);
}

RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* existing, const mtl::MTLTextureRef& depth,
                                         const mtl::MTLTextureRef& stencil, const DisplaySurfaceDesc& desc)
{
    return MetalSurfaceOver(existing, false, depth, stencil, depth, desc);
}

RenderSurfaceBase* CreateUnbackedRenderSurface(RenderSurfaceBase* existing, bool colour, const DisplaySurfaceDesc& desc)
{
    if (GetSelectedRenderingAPI() == kSelectedMetal || (existing != nullptr && (existing->flags & kSurfaceMetal) != 0))
    {
        if (existing != nullptr && existing->textureID != 0) UnregisterNativeTextureMetal(existing->textureID);
        RenderSurfaceMetal* surface =
            existing != nullptr ? InitExternalSurfaceMetal(existing, colour, 2, 0, kSurfaceNoStorage, MetalDescOf(desc))
                                : CreateUnbackedSurfaceMetal(colour, MetalDescOf(desc));
        surface->flags |= kSurfaceMetal;
        return surface;
    }
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr) return nullptr;
    RenderSurfaceGLES* surface = AsSurfaceGLES(existing);
    if (surface != nullptr)
    {
        if ((surface->flags & kSurfaceShellStorage) != 0)
            ForgetShellSurface(*device, *surface);
        else if (surface->textureID != 0)
            device->DeleteTexture(surface->textureID);
    }
    return MakeRenderSurface(device->GetApi(), surface, colour, 2, 0, 0, 0, kSurfaceNoStorage, SizeOf(desc, 1));
}

void DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface != nullptr && (surface->flags & kSurfaceMetal) != 0)
    {
        if (surface->textureID != 0) UnregisterNativeTextureMetal(surface->textureID);
        DeallocRenderSurfaceMetal(surface);
        surface = nullptr;
        return;
    }
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr || surface == nullptr) return;
    RenderSurfaceGLES* gles = AsSurfaceGLES(surface);
    if ((gles->flags & kSurfaceShellStorage) != 0) ForgetShellSurface(*device, *gles);
    // A surface the shell still names as the back buffer is released all the same, as quietly.
    device->GetFramebuffer().StopTargeting(*gles);
    gles->backBuffer = false;
    device->DestroyRenderSurface(surface);
}

namespace
{
const GLFunctionsGLES* gShellGLTable = nullptr;

// The process's exported entry points, for the shell's GL work before the device exists.
const GLFunctionsGLES& ExportedGL()
{
    static const GLFunctionsGLES table = [] {
        GLFunctionsGLES functions;
#define TOVRA_SHELL_LOAD(name) functions.name = reinterpret_cast<decltype(functions.name)>(GetGLProcAddress(#name));
#define TOVRA_SHELL_LOAD_TYPED(name, type) TOVRA_SHELL_LOAD(name)
        TOVRA_GLES_FUNCTIONS(TOVRA_SHELL_LOAD, TOVRA_SHELL_LOAD_TYPED, TOVRA_SHELL_LOAD_TYPED)
#undef TOVRA_SHELL_LOAD
#undef TOVRA_SHELL_LOAD_TYPED
        return functions;
    }();
    return table;
}
} // namespace

const GLFunctionsGLES& GetShellGL()
{
    if (gShellGLTable != nullptr) return *gShellGLTable;
    const DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (state != nullptr && state->realDevice != nullptr && state->api != nullptr) return *state->api;
    return ExportedGL();
}

void SetShellGLTable(const GLFunctionsGLES* table)
{
    gShellGLTable = table;
}

void BindFramebufferGLES(int binding, uint32_t framebuffer)
{
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    // The device's binding cache describes its own context only; in any other the call is made.
    if (device != nullptr && device->GetContextMap().GetCurrentKey() == GetCurrentNativeGLContext())
    {
        BindFramebuffer(device->GetApi(), binding, GLint(framebuffer));
        return;
    }
    const eagl::EAGLContext* context = eagl::EAGLContext::currentContext();
    const GLFunctionsGLES& gl = GetShellGL();
    if (context != nullptr && context->API() == eagl::kEAGLRenderingAPIOpenGLES2)
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    else
        gl.glBindFramebuffer(binding == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
}

void SetBackBufferSurfaces(RenderSurfaceBase* colour, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr || colour == nullptr || depth == nullptr) return;
    // A framebuffer names nothing outside the context that made it: in another context the device
    // makes its own over the same (shared) buffers.
    if (device->GetContextMap().GetCurrentKey() != GetCurrentNativeGLContext()) return;
    ShellFramebuffers().insert(GLint(framebuffer));
    device->GetFramebuffer().SetBackBuffer(*AsSurfaceGLES(colour), *AsSurfaceGLES(depth), GLint(framebuffer));
}

void OnMainSurfaceRecreated(RenderSurfaceBase* colour, RenderSurfaceBase* depth)
{
    if (GetSelectedRenderingAPI() == kSelectedMetal)
    {
        if (colour == nullptr || depth == nullptr) return;
        MetalSetBackBuffer(colour, depth);
        ScreenSetSize(colour->width, colour->height);
        if (!HasGfxDevice()) return;
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.depth = depth;
        setup.colorCount = 1;
        GetGfxDevice().SetRenderTargets(setup);
        return;
    }
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr || colour == nullptr || depth == nullptr) return;
    device->SetBackBufferColorDepthSurface(colour, depth);
    BindFramebuffer(device->GetApi(), 0, device->GetFramebuffer().GetDefaultFramebufferName());
    ScreenSetSize(colour->width, colour->height);
    RenderTargetSetup setup;
    setup.color[0] = colour;
    setup.depth = depth;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
}

void PlayerStartFrame(RenderSurfaceBase* colour, RenderSurfaceBase* depth)
{
    if (GetSelectedRenderingAPI() == kSelectedMetal)
    {
        MetalStartFrame(colour, depth);
        return;
    }
    // Behind a render worker the surfaces are handed over only when they change: taking the context
    // each frame would wait for the worker to finish the frame before.
    static RenderSurfaceBase* s_WorkerColour = nullptr;
    static RenderSurfaceBase* s_WorkerDepth = nullptr;
    const bool onWorker = RendersOnGfxWorkerThread();
    if (onWorker && colour == s_WorkerColour && depth == s_WorkerDepth)
    {
        if (GetDisplayShellHooks().startDisplayFrames != nullptr) GetDisplayShellHooks().startDisplayFrames();
        return;
    }
    s_WorkerColour = onWorker ? colour : nullptr;
    s_WorkerDepth = onWorker ? depth : nullptr;
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device != nullptr && colour != nullptr && depth != nullptr)
    {
        device->SetBackBufferColorDepthSurface(colour, depth);
        BindFramebuffer(device->GetApi(), 0, device->GetFramebuffer().GetDefaultFramebufferName());
    }
    if (GetDisplayShellHooks().startDisplayFrames != nullptr) GetDisplayShellHooks().startDisplayFrames();
}

void PlayerEndFrame()
{
    if (GetSelectedRenderingAPI() != kSelectedMetal) return;
    if (const mtl::MTLCommandBufferRef buffer = MetalEndFrame()) buffer->commit();
}

void BlitToSystemSurface(RenderSurfaceBase* engineColour, RenderSurfaceBase* systemColour,
                         RenderSurfaceBase* systemDepth)
{
    if (engineColour != nullptr && systemColour != nullptr && (engineColour->flags & kSurfaceMetal) != 0 &&
        (systemColour->flags & kSurfaceMetal) != 0)
    {
        FinalBlitResources& blitter = SystemSurfaceBlitter();
        if (PrepareFinalBlitMetal(blitter, systemColour)) FinalBlitMetal(blitter, engineColour->textureID);
        return;
    }
    const GfxDeviceThreadScope deviceThread;
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr || engineColour == nullptr || systemColour == nullptr) return;
    const RenderSurfaceGLES* source = AsSurfaceGLES(engineColour);
    const int32_t texture = int32_t(source->glTexture != 0 ? source->glTexture : GetGLTextureName(source->textureID));
    RenderTargetSetup setup;
    setup.color[0] = systemColour;
    setup.depth = systemDepth;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    FramebufferGLES& framebuffer = device->GetFramebuffer();
    framebuffer.BeginRenderPass();
    device->SetViewport(RectT<int>(0, 0, systemColour->width, systemColour->height));
    device->DisableScissor();
    BlitQuadGLES* quad = framebuffer.GetBlitQuad();
    if (quad == nullptr || texture == 0 || !quad->Prepare(0, false))
    {
        // Nothing to copy: the screen shows black rather than an older frame.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        return;
    }
    // The copy writes every pixel of the screen, unblended: clearing it first would fill the whole
    // screen once more for nothing.
    quad->Draw(texture);
    // The copy program was bound behind the device's back: its next program use binds again.
    device->GetState().program = -1;
    ForgetAllTextureUnitsGLES();
}

int SetScreenshotTarget(RenderSurfaceBase* colour, RenderSurfaceBase* depth)
{
    if (!HasGfxDevice() || colour == nullptr) return 0;
    RenderTargetSetup setup;
    setup.color[0] = colour;
    setup.depth = depth;
    setup.colorCount = 1;
    GetGfxDevice().SetRenderTargets(setup);
    return 0;
}

void OnDisplaySurfaceGone(RenderSurfaceBase* colour, RenderSurfaceBase* depth)
{
    const GfxDeviceThreadScope deviceThread;
    if (GfxDeviceGLES* device = CurrentDeviceGLES()) device->GetApi().FlushOrFinish(1);
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr) return;
    auto targets = [&](const Camera& camera)
    {
        if (camera.GetTargetDepthBuffer() != nullptr &&
            (camera.GetTargetDepthBuffer() == colour || camera.GetTargetDepthBuffer() == depth))
            return true;
        for (int i = 0; i < camera.GetTargetColorBufferCount(); ++i)
        {
            const RenderSurfaceBase* target = camera.GetTargetColorBuffer(i);
            if (target != nullptr && (target == colour || target == depth)) return true;
        }
        return false;
    };
    // A camera whose target changes moves between the manager's lists: they are read first.
    std::vector<int> ids(manager->GetOnscreenCameras().begin(), manager->GetOnscreenCameras().end());
    ids.insert(ids.end(), manager->GetOffscreenCameras().begin(), manager->GetOffscreenCameras().end());
    for (int id : ids)
    {
        Camera* camera = id != 0 ? dynamic_cast<Camera*>(FindInstanceIDInMap(id)) : nullptr;
        if (camera != nullptr && targets(*camera)) camera->SetTargetTexture(0);
    }
}

void UpdateDisplayListInEngine()
{
    PostDisplaysUpdated();
    const std::vector<uikit::UIScreen*> screens = AvailableScreens();
    QorvaxManager* manager = GetQorvaxManager();
    if (manager == nullptr) return;
    std::vector<intptr_t> references(screens.size());
    for (size_t i = 0; i < screens.size(); ++i) references[i] = reinterpret_cast<intptr_t>(screens[i]);
    ScriptingArrayPtr array = CreateScriptingArrayFromValues(manager->GetCommonClasses().intptr, references.data(),
                                                             references.size(), sizeof(intptr_t));
    ScriptingInvocation invocation(GetCoreScriptingClasses().displayRecreateDisplayList);
    invocation.AddArray(array);
    invocation.InvokeIfValid();
}

bool GetDisplayRenderSize(int index, DisplayRenderSize* size)
{
    const std::vector<uikit::UIScreen*> screens = uikit::UIScreen::screens();
    const DisplayShellHooks& hooks = GetDisplayShellHooks();
    if (index < 0 || index >= kMaxDisplays || size_t(index) >= screens.size() || hooks.renderSizeOfScreen == nullptr)
        return false;
    DisplayRenderSize& record = gDisplayRecords[index];
    if (!hooks.renderSizeOfScreen(screens[size_t(index)], &record.width, &record.height)) return false;
    if (size != nullptr) *size = record;
    return true;
}

bool IsDisplayRenderedByPlayer(int index)
{
    return index == 0;
}

DisplayShellHooks& GetDisplayShellHooks()
{
    static DisplayShellHooks hooks;
    return hooks;
}

SLOT_CENSUS_TABLE(DisplayShellHooks, SLOT_CENSUS_ENTRY(DisplayShellHooks, startDisplayFrames),
                  SLOT_CENSUS_ENTRY(DisplayShellHooks, isDisplayAvailable),
                  SLOT_CENSUS_ENTRY(DisplayShellHooks, renderSizeOfScreen));
