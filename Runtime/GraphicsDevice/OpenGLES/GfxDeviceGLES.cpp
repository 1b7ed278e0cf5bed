#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"

#include <algorithm>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Textures/AsyncUploadManager.h"

namespace
{
// The GL texture behind an engine texture ID, as the texture map stores it.
GLuint GLTextureOf(int32_t textureID)
{
    return GLuint(reinterpret_cast<uintptr_t>(FindNativeTexture(textureID)));
}

RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES() : GfxThreadableDevice(kGfxRendererNull)
{
    m_State.api = &m_Api;
    m_State.realDevice = this;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    MakeMainGLContextCurrent();
    if (m_Initialized) NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    DeleteDefaultVertexBuffers();
    ReleaseDynamicVBO();
    m_State.constantBuffers.reset();
    if (m_ContextMap != nullptr) BufferManagerGLES::Destroy();
    if (m_ContextMap != nullptr && GetCurrentNativeGLContext() != nullptr)
    {
        if (m_Api.GetCaps().hasSamplerObjects && m_Api.glDeleteSamplers != nullptr)
            for (GLuint& sampler : m_State.samplers)
                if (sampler != 0) m_Api.glDeleteSamplers(1, &sampler);
    }
    m_ContextMap.reset();
    // The back-buffer surfaces belong to the context map's framebuffer managers, not the base.
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    if (GetCurrentDeviceStateGLES() == &m_State) SetCurrentDeviceStateGLES(nullptr);
}

bool GfxDeviceGLES::Init(int apiLevel)
{
    // 1, 2.
    m_Level = apiLevel;
    InitShellRendering(apiLevel == kGLLevelES2 ? 2 : 3);
    // Without a current context nothing below can work; the shell had none to give.
    if (GetCurrentNativeGLContext() == nullptr)
    {
        ErrorString("OPENGL ERROR: no GL context is current; cannot create the graphics device");
        return false;
    }
    // 3, 4.
    SetCurrentDeviceStateGLES(&m_State);
    if (apiLevel == kGLLevelES2)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (apiLevel >= kGLLevelES30 && apiLevel <= kGLLevelES31AEP)
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (IsDesktopGLLevel(apiLevel))
        m_Renderer = kGfxRendererOpenGLCore;
    // 5.
    m_ContextMap = std::make_unique<ContextMapGLES>();
    m_State.contextMap = m_ContextMap.get();
    GLContextLevel level = apiLevel;
    m_Api.InitGLApi(level);
    m_Level = level;
    if (m_Api.GetGLString(2).empty())
    {
        ErrorString("OPENGL ERROR: the driver reports no GL version; cannot create the graphics device");
        return false;
    }
    SetCurrentGLApi(&m_Api);
    m_State.constantBuffers = std::make_unique<ConstantBufferSetGLES>(BufferManagerGLES::Get());
    // 6.
    RebindBackBuffer(1);
    // 7, 8.
    ConsolePrintf("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCaps& caps = m_Api.GetCaps();
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGLESLevel(level) ? " ES " : " ",
                  caps.glMajorVersion, caps.glMinorVersion);
    // 9.
    CreateDefaultStatesGLES(m_State);
    ResetDeviceStateGLES(m_State);
    for (GLuint& sampler : m_State.samplers)
        sampler = 0;
    // 10.
    InvalidateState();
    // 11.
    m_Initialized = true;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    // 12.
    NotifyGraphicsDeviceEvent(m_Renderer, kGfxDeviceEventInitialize);
    return true;
}

void GfxDeviceGLES::ResetDeviceState()
{
    InvalidateDeviceStateGLES(m_State);
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.matrixDirty = 7;
    ResetDeviceState();
    ApplyFrontFaceGLES(m_State);
    if (m_ContextMap != nullptr && m_ContextMap->GetCurrentFramebuffer() != nullptr)
        GetFramebuffer().InvalidateBinding();
}

void GfxDeviceGLES::PrepareForExternalCall()
{
    GetFramebuffer().BeginRenderPass();
}

void GfxDeviceGLES::RestoreAfterExternalCall()
{
    InvalidateState();
}

int GfxDeviceGLES::GetApiLevel() const
{
    return m_Level;
}

void GfxDeviceGLES::BlendBarrier()
{
    BlendBarrierGLES(m_State);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    const float colour[4] = {color.r, color.g, color.b, color.a};
    GetFramebuffer().Clear(clearFlags, colour, depth, int(stencil));
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return const_cast<BlendStateGLES*>(CreateBlendStateGLES(m_State, state));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DepthStateGLES*>(CreateDepthStateGLES(m_State, state));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<StencilStateGLES*>(CreateStencilStateGLES(m_State, state));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<RasterStateGLES*>(CreateRasterStateGLES(m_State, state));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    SetBlendStateGLES(m_State, static_cast<const BlendStateGLES*>(state));
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    SetRasterStateGLES(m_State, static_cast<const RasterStateGLES*>(state), m_GlobalDepthBias,
                       m_GlobalSlopeDepthBias);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    SetDepthStateGLES(m_State, static_cast<const DepthStateGLES*>(state));
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    SetStencilStateGLES(m_State, static_cast<const StencilStateGLES*>(state), stencilRef);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    SetSRGBWriteGLES(m_State, enable);
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    return GetSRGBWriteGLES(m_State);
}

void GfxDeviceGLES::SetCullingInverted(bool inverted)
{
    m_CullingInverted = inverted;
    SetCullingInvertedGLES(m_State, inverted);
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    SetForceCullModeGLES(m_State, int(mode));
}

void GfxDeviceGLES::SetTransformFlipsWinding(bool flips)
{
    SetTransformFlipsWindingGLES(m_State, flips);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.worldMatrix = matrix;
    m_State.matrixDirty |= 1;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.matrixDirty |= 3;
    m_BuiltinParamValues.GetMatrix(kShaderMatView) = matrix;
    m_BuiltinParamValues.GetMatrix(2) = m_State.projectionMatrix * matrix;
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projectionMatrix = matrix;
    m_BuiltinParamValues.GetMatrix(kShaderMatProj) = matrix;
    m_State.matrixDirty |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    // The product is cached: recomputed only after the world or view matrix changed.
    DeviceStateGLES& state = const_cast<DeviceStateGLES&>(m_State);
    if ((state.matrixDirty & 3) != 0)
    {
        state.worldViewMatrix = GetViewMatrix() * state.worldMatrix;
        state.matrixDirty &= ~3u;
    }
    return state.worldViewMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kShaderMatView);
}

void GfxDeviceGLES::SetViewport(const RectT<int>& rect)
{
    SetViewportGLES(m_State, rect);
}

void GfxDeviceGLES::SetScissorRect(const RectT<int>& rect)
{
    SetScissorRectGLES(m_State, rect);
}

void GfxDeviceGLES::DisableScissor()
{
    DisableScissorGLES(m_State);
}

void GfxDeviceGLES::SetTextures(ShaderStage, int count, const GfxTextureBinding* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GLuint name = GLTextureOf(textures[i].textureID);
        if (name != 0) BindTextureUnitGLES(m_State, textures[i].unit, int32_t(name), GL_TEXTURE_2D);
    }
}

void GfxDeviceGLES::SetTextureParams(int32_t, int32_t, int32_t, int32_t, int32_t, float, bool, int32_t,
                                     int32_t)
{
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    m_Programs.SetShaderPropertiesCopied(properties);
}

void GfxDeviceGLES::UpdateConstantBuffer(int32_t bufferID, const void*, size_t size)
{
    if (m_State.constantBuffers != nullptr) m_State.constantBuffers->Add(uint32_t(bufferID), uint32_t(size));
}

bool GfxDeviceGLES::IsShaderActive(ShaderStage stage) const
{
    return m_Programs.IsShaderActive(stage);
}

void GfxDeviceGLES::DestroySubProgram(SubProgram* subProgram)
{
    m_Programs.DestroySubProgram(subProgram);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    m_Programs.DestroyGpuProgram(program);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    m_Programs.SetGpuProgramName(program, name);
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                         const uint8_t* const* propertyBlocks)
{
    m_Programs.SetShadersThreadable(programs, parameters, propertyBlocks);
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    RenderTargetSetupGLES gles;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        gles.color[i] = AsGLES(setup.color[i]);
    gles.depth = AsGLES(setup.depth);
    gles.colorCount = setup.colorCount;
    gles.mipLevel = setup.mipLevel;
    gles.cubemapFace = setup.cubemapFace;
    gles.flags = setup.flags;
    std::copy(setup.colorLoadAction, setup.colorLoadAction + 8, gles.colorLoadAction);
    gles.depthLoadAction = setup.depthLoadAction;
    FramebufferGLES& framebuffer = GetFramebuffer();
    const RenderTargetSetupGLES& pending = framebuffer.GetPendingSetup();
    const bool same = pending.colorCount == gles.colorCount && pending.depth == gles.depth &&
                      std::equal(gles.color, gles.color + 8, pending.color) &&
                      pending.mipLevel == gles.mipLevel && pending.cubemapFace == gles.cubemapFace;
    if (!same || (setup.flags & 0x10) != 0) framebuffer.ApplySetup(gles);
    bool linear = gles.color[0] == nullptr || !gles.color[0]->backBuffer;
    for (int i = 0; i < gles.colorCount; ++i)
        if (gles.color[i] != nullptr && (gles.color[i]->flags & kSurfaceSRGB) != 0) linear = false;
    m_State.targetIsLinear = linear ? 1 : 0;
    ApplySRGBWriteGLES(m_State);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr) return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    const GLint from = framebuffer.GetColorFramebuffer(AsGLES(source));
    const GLint to = framebuffer.GetColorFramebuffer(AsGLES(destination));
    CopyFramebuffer(m_Api, from, 3, to, source->width, source->height, 0);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceBase* surface)
{
    GetFramebuffer().DiscardContents(AsGLES(surface));
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index)
{
    const RenderTargetSetupGLES& setup = GetFramebuffer().GetPendingSetup();
    return index >= 0 && index < 8 ? setup.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return GetFramebuffer().GetPendingSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount()
{
    return GetFramebuffer().GetPendingSetup().colorCount;
}

size_t GfxDeviceGLES::GetRenderSurfaceStructSize(bool) const
{
    return sizeof(RenderSurfaceGLES);
}

bool GfxDeviceGLES::CreateRenderColorSurfacePlatform(RenderSurfaceBase* base, uint32_t)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    const bool srgb = (surface->flags & kSurfaceSRGB) != 0;
    surface->formatRow = m_Api.translation->GetRenderTextureFormatRow(surface->format, srgb);
    if (surface->formatRow <= 0) return false;
    if (surface->textureID != 0 && surface->samples <= 1)
    {
        int mips = 1;
        if ((surface->flags & kSurfaceMipMaps) != 0)
            for (int side = std::max(surface->width, surface->height); side > 1; side >>= 1)
                ++mips;
        surface->glTexture =
            GLuint(CreateTexture(m_Api, surface->dim != 0 ? surface->dim : 2, surface->formatRow, mips,
                                 surface->width, surface->height, 1));
    }
    else
        surface->renderbuffer =
            CreateRenderbuffer(m_Api, surface->samples, surface->formatRow, surface->width, surface->height);
    return true;
}

bool GfxDeviceGLES::CreateRenderDepthSurfacePlatform(RenderSurfaceBase* base, uint32_t)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    surface->formatRow = m_Api.translation->GetDepthFormatRow(surface->format);
    if (surface->formatRow <= 0) return false;
    surface->renderbuffer =
        CreateRenderbuffer(m_Api, surface->samples, surface->formatRow, surface->width, surface->height);
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer) return;
    DestroyRenderSurfaceGLES(GetFramebuffer(), *AsGLES(surface), *m_ContextMap);
}

void GfxDeviceGLES::UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize,
                                    int width, int height, int format, int mipCount, uint32_t, int,
                                    int colorSpace)
{
    GLuint name = GLTextureOf(textureID);
    if (name == 0)
    {
        name = GLuint(GenTexture(m_Api));
        RegisterNativeTexture(textureID, reinterpret_cast<void*>(uintptr_t(name)));
    }
    UploadTexture(m_Api, int32_t(name), dimension, format, data, int64_t(dataSize), 0, width, height, 1,
                  mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureSubData2D(int32_t, const uint8_t*, size_t, int, int, int, int, int, int, int)
{
}

void GfxDeviceGLES::UploadTextureCube(int32_t, const uint8_t*, size_t, int, int, int, uint32_t, int) {}

void GfxDeviceGLES::UploadTexture3D(int32_t, const uint8_t*, size_t, int, int, int, int, int, uint32_t) {}

void GfxDeviceGLES::DeleteTexture(int32_t textureID)
{
    const GLuint name = GLTextureOf(textureID);
    if (name == 0) return;
    int32_t glName = int32_t(name);
    ::DeleteTexture(m_Api, glName);
    UnregisterNativeTexture(textureID);
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    FramebufferGLES& framebuffer = GetFramebuffer();
    RenderTargetSetupGLES& setup = framebuffer.GetDefaultSetup();
    setup.colorLoadAction[0] = kSurfaceLoadDontCare;
    setup.depthLoadAction = kSurfaceLoadDontCare;
    if (setup.color[0] != nullptr) setup.color[0]->loadAction = kSurfaceLoadDontCare;
    if (setup.depth != nullptr) setup.depth->loadAction = kSurfaceLoadDontCare;
    framebuffer.InvalidateTargets(setup, true);
}

void GfxDeviceGLES::EndFrame()
{
    GetFramebuffer().EndFrame();
    BufferManagerGLES::Get().EndFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    PresentGLFrame();
}

bool GfxDeviceGLES::IsValidState()
{
    return IsShellGfxStateValid();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool resetNeeded = false;
    if (!QueryShellGfxReset(&resetNeeded)) return false;
    if (resetNeeded) ResetDevice();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::ResetDevice()
{
    // The pool lets go of every buffer; the constant buffers come back empty on the new pool.
    m_State.constantBuffers.reset();
    BufferManagerGLES::Destroy();
    m_State.constantBuffers = std::make_unique<ConstantBufferSetGLES>(BufferManagerGLES::Get());
    ReleaseDynamicVBO();
    ReloadDeviceResources(7);
    m_ContextMap->InvalidateAll();
    RebindBackBuffer(1);
    InvalidateState();
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.FlushOrFinish(1);
}

void GfxDeviceGLES::AcquireThreadContext()
{
    MakeMainGLContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadContext()
{
    m_Api.FlushOrFinish(0);
    ClearCurrentGLContext();
}

void GfxDeviceGLES::RebindBackBuffer(int contextKey)
{
    const void* key = contextKey == 1 ? reinterpret_cast<const void*>(ContextMapGLES::kMasterKey)
                                      : GetCurrentNativeGLContext();
    m_ContextMap->MakeCurrent(m_Api, key);
    m_State.framebuffer = m_ContextMap->GetCurrentFramebuffer();
    ResetDeviceState();
    RenderSurfaceGLES* colour = nullptr;
    RenderSurfaceGLES* depth = nullptr;
    GetFramebuffer().ActivateBackBuffer(&colour, &depth);
    m_BackBufferColor = colour;
    m_BackBufferDepth = depth;
}

bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    if (rgbaDestination == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    BindFramebuffer(m_Api, 1, GLint(m_ContextMap->GetDefaultFramebuffer()));
    m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaDestination);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference&, int, int, int, int, int, int)
{
    return false;
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) {}

int GfxDeviceGLES::GetDefaultRTFormat() const
{
    return m_Api.GetCaps().defaultRenderTextureFormat;
}

int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    const GraphicsCaps& caps = m_Api.GetCaps();
    return caps.supportsRenderTextureFormat[2] ? 2 : caps.defaultRenderTextureFormat;
}

void GfxDeviceGLES::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    PumpAsyncUploads(*this, timeSliceMs, bufferSizeMB);
}

bool GfxDeviceGLES::SyncAsyncResourceUpload(int, void* command, uint32_t fence, int stagingBufferSizeMB)
{
    return SyncAsyncUpload(*this, static_cast<AsyncUploadRequest*>(command), fence, stagingBufferSizeMB);
}

int GfxDeviceGLES::GetContextState()
{
    return m_ContextMap != nullptr && m_ContextMap->GetCurrentFramebuffer() != nullptr
               ? GetFramebuffer().GetContextState()
               : 0;
}

void GfxDeviceGLES::SetDesktopStateFlag(bool enable)
{
    SetDesktopStateFlagGLES(m_State, enable);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

GfxDeviceGLES* CreateGfxDeviceGLES(int rendererCode)
{
    GLContextLevel level = 0;
    if (rendererCode == kGfxRendererOpenGLES20)
        level = kGLLevelES2;
    else if (rendererCode == kGfxRendererOpenGLCore)
        level = kGLLevelCore45;
    else if (rendererCode == kGfxRendererOpenGLES3x)
    {
        const int api = GetSelectedRenderingAPI();
        level = api >= 2 && api <= 5 ? api - 1 : kGLLevelES31AEP;
    }
    GfxDeviceGLES* device = NewObjectWithLabel<GfxDeviceGLES>(kMemGfxDevice);
    if (!device->Init(level))
    {
        DeleteObjectWithLabel(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
