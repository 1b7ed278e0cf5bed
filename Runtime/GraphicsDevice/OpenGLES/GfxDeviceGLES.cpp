#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TransformFeedbackSkinningGLES.h"

#include <algorithm>
#include <cstring>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/SparseTexturesGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Textures/AsyncUploadManager.h"

bool GfxDeviceGLES::s_UploadFinishedThisFrame = false;

namespace
{
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// What decides whether a set-up is the one already active: the storage it names, not the records.
struct RenderTargetKeyGLES
{
    int32_t colorCount = 0;
    struct Pair
    {
        int32_t texture;
        uint32_t renderbuffer;
        bool operator==(const Pair&) const = default;
    } color[kMaxSupportedRenderTargets] = {};
    bool hasDepth = false;
    int32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0, stencilRenderbuffer = 0;
    int32_t mipLevel = 0, cubemapFace = 0;

    explicit RenderTargetKeyGLES(const RenderTargetSetupGLES& setup)
    {
        colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
        if (colorCount == 1 && setup.color[0] != nullptr && IsPlaceholder(setup.color[0])) colorCount = 0;
        for (int i = 0; i < colorCount; ++i)
            if (const RenderSurfaceGLES* surface = setup.color[i]) color[i] = {surface->textureID, surface->renderbuffer};
        hasDepth = setup.depth != nullptr && !IsPlaceholder(setup.depth);
        if (hasDepth)
        {
            depthTexture = setup.depth->textureID;
            depthRenderbuffer = setup.depth->renderbuffer;
            stencilRenderbuffer = setup.depth->stencilRenderbuffer;
        }
        mipLevel = setup.mipLevel;
        cubemapFace = setup.cubemapFace;
    }
    bool operator==(const RenderTargetKeyGLES& other) const
    {
        if (colorCount != other.colorCount || hasDepth != other.hasDepth || mipLevel != other.mipLevel ||
            cubemapFace != other.cubemapFace)
            return false;
        for (int i = 0; i < colorCount; ++i)
            if (!(color[i] == other.color[i])) return false;
        return !hasDepth || (depthTexture == other.depthTexture && depthRenderbuffer == other.depthRenderbuffer &&
                             stencilRenderbuffer == other.stencilRenderbuffer);
    }
};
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
    ReleaseImmediateMode();
    DeleteDefaultVertexBuffers();
    ReleaseDynamicVBO();
    m_State.constantBuffers.reset();
    m_State.compute = nullptr;
    m_Compute.reset();
    if (m_ContextMap != nullptr && GetCurrentNativeGLContext() != nullptr) ReleaseSkinningProgramsGLES(m_Api);
    if (m_ContextMap != nullptr) BufferManagerGLES::Destroy();
    if (m_ContextMap != nullptr && GetCurrentNativeGLContext() != nullptr)
    {
        if (m_Api.GetCaps().hasSamplerObjects && m_Api.glDeleteSamplers != nullptr)
            for (GLuint& sampler : m_State.samplers)
                if (sampler != 0) m_Api.glDeleteSamplers(1, &sampler);
    }
    m_ContextMap.reset();
    // GL took the textures with the context; the records are the device's to free.
    FreeAllTexturesGLES();
    if (m_OwnsTextureIdMap) DestroyTextureIdMap();
    // The back-buffer surfaces belong to the context map's framebuffer managers, not the base.
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    if (GetCurrentDeviceStateGLES() == &m_State) SetCurrentDeviceStateGLES(nullptr);
}

bool GfxDeviceGLES::Init(int apiLevel)
{
    return Init(apiLevel, GetDefaultGLProcLookup());
}

bool GfxDeviceGLES::Init(int apiLevel, const GLProcLookup& lookup)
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
    // 5. The device's texture records live in the process-wide map.
    if (GetTextureIdMap() == nullptr)
    {
        CreateTextureIdMap();
        m_OwnsTextureIdMap = true;
    }
    m_ContextMap = std::make_unique<ContextMapGLES>();
    m_State.contextMap = m_ContextMap.get();
    GLContextLevel level = apiLevel;
    m_Api.InitGLApi(level, lookup);
    m_Level = level;
    if (m_Api.GetGLString(2).empty())
    {
        ErrorString("OPENGL ERROR: the driver reports no GL version; cannot create the graphics device");
        return false;
    }
    SetCurrentGLApi(&m_Api);
    m_State.constantBuffers = std::make_unique<ConstantBufferSetGLES>(BufferManagerGLES::Get());
    m_Compute = std::make_unique<ComputeGLES>(m_Api, m_State);
    m_State.compute = m_Compute.get();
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
        const TextureGLES* record = FindTextureGLES(textures[i].textureID);
        if (record == nullptr)
        {
            BindTextureUnitGLES(m_State, textures[i].unit, 0, GL_TEXTURE_2D);
            continue;
        }
        MakeBarrierPendingGLES(m_State.barriers, record->imageWriteStamp, kBarrierTextureFetch);
        BindTextureUnitGLES(m_State, textures[i].unit, int32_t(record->texture),
                            m_Api.translation->GetTextureTarget(record->target));
    }
}

TextureGLES* GfxDeviceGLES::TextureForWrite(int32_t textureID, int target)
{
    TextureGLES* record = GetOrCreateTextureGLES(textureID);
    if (record == nullptr) return nullptr;
    if (record->texture == 0)
    {
        record->texture = GLuint(GenTexture(m_Api));
        record->target = target;
    }
    MakeBarrierPendingGLES(m_State.barriers, record->imageWriteStamp, kBarrierTextureUpdate);
    return record;
}

void GfxDeviceGLES::BeforeTextureUpload()
{
    // Some drivers corrupt a texture uploaded while the previous frame still samples it.
    if (m_Api.GetCaps().finishBeforeUploadWorkaround && !s_UploadFinishedThisFrame)
    {
        m_Api.glFinish();
        s_UploadFinishedThisFrame = true;
    }
}

void GfxDeviceGLES::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                     int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t,
                                     int32_t compareMode)
{
    TextureGLES* record = TextureForWrite(textureID, dimension);
    if (record == nullptr) return;
    BindTextureUnitGLES(m_State, 0, int32_t(record->texture), m_Api.translation->GetTextureTarget(dimension));
    // Trilinear filtering reads mip levels a texture without mips does not have.
    const int filter = filterMode == 2 && !hasMipMap ? 1 : filterMode;
    ::SetTextureParams(m_Api, int32_t(record->texture), dimension, filter, wrapMode, anisoLevel, mipBias, hasMipMap,
                       compareMode, 2);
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
    if (RenderTargetKeyGLES(framebuffer.GetEffectiveSetup(gles)) == RenderTargetKeyGLES(framebuffer.GetPendingSetup()) &&
        (setup.flags & 0x10) == 0)
        return;
    m_Stats.AddRenderTargetChange();
    framebuffer.ApplySetup(gles);
    bool linear = gles.color[0] == nullptr || !gles.color[0]->backBuffer;
    for (int i = 0; i < gles.colorCount; ++i)
        if (gles.color[i] != nullptr && (gles.color[i]->flags & kSurfaceSRGB) != 0) linear = false;
    m_State.targetIsLinear = linear ? 1 : 0;
    ApplySRGBWriteGLES(m_State);
}

RenderSurfaceBase* GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr && depth != nullptr)
        GetFramebuffer().SetBackBufferSurfaces(*AsGLES(color), *AsGLES(depth));
    return GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    RenderSurfaceGLES* from = AsGLES(source);
    RenderSurfaceGLES* to = AsGLES(destination);
    const TextureGLES* record = FindTextureGLES(to->textureID);
    if (record == nullptr || record->texture == 0 || from->renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    IssueImmediateBarrierGLES(m_Api, m_State.barriers, record->imageWriteStamp, kBarrierFramebuffer);
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    framebuffer.Resolve(to, from);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase* depthSurface)
{
    if (depthSurface == nullptr) return;
    if (const TextureGLES* record = FindTextureGLES(AsGLES(depthSurface)->textureID))
        IssueImmediateBarrierGLES(m_Api, m_State.barriers, record->imageWriteStamp, kBarrierFramebuffer);
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    framebuffer.ResolveDepthIntoTexture(AsGLES(depthSurface));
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
    const int row = m_Api.translation->GetRenderTextureFormatRow(surface->format, (surface->flags & kSurfaceSRGB) != 0);
    if (row <= 0 && !IsPlaceholder(surface)) return false;
    CreateColorSurface(m_Api, *surface, row);
    return true;
}

bool GfxDeviceGLES::CreateRenderDepthSurfacePlatform(RenderSurfaceBase* base, uint32_t)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    const int row = m_Api.translation->GetDepthFormatRow(surface->format);
    if (row <= 0 && !IsPlaceholder(surface)) return false;
    CreateDepthSurface(m_Api, *surface, row);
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
    TextureGLES* record = TextureForWrite(textureID, dimension);
    if (record == nullptr) return;
    BeforeTextureUpload();
    UploadTexture(m_Api, int32_t(record->texture), 2, format, data, int64_t(dataSize), 0, width, height, 1,
                  mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel,
                                           int x, int y, int width, int height, int format, int colorSpace)
{
    TextureGLES* record = TextureForWrite(textureID, 2);
    if (record == nullptr) return;
    BeforeTextureUpload();
    UploadTextureSubRegion(m_Api, int32_t(record->texture), format, data, int64_t(dataSize), mipLevel, x, y, width,
                           height, colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize,
                                      int format, int mipCount, uint32_t, int colorSpace)
{
    TextureGLES* record = TextureForWrite(textureID, 4);
    if (record == nullptr) return;
    BeforeTextureUpload();
    // The faces follow one another, each with its whole mip chain.
    const int64_t faceStride = ComputeMipChainSize(faceSize, faceSize, format, std::max(mipCount, 1));
    UploadTexture(m_Api, int32_t(record->texture), 4, format, data, int64_t(dataSize), faceStride, faceSize,
                  faceSize, 1, mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height,
                                    int depth, int format, int mipCount, uint32_t)
{
    TextureGLES* record = TextureForWrite(textureID, 3);
    if (record == nullptr) return;
    BeforeTextureUpload();
    UploadTexture(m_Api, int32_t(record->texture), 3, format, data, int64_t(dataSize), 0, width, height, depth,
                  mipCount, false);
}

void GfxDeviceGLES::DeleteTexture(int32_t textureID)
{
    TextureGLES* record = FindTextureGLES(textureID);
    if (record == nullptr) return;
    int32_t name = int32_t(record->texture);
    ForgetTextureUnitsGLES(m_State, name);
    // The sparse bookkeeping deletes its own GL texture.
    const int32_t sparse = SparseTexturesGLES::GetTexture(textureID);
    SparseTexturesGLES::Remove(textureID);
    RemoveTextureGLES(textureID);
    if (name != sparse) ::DeleteTexture(m_Api, name);
}

SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(int32_t textureID, int width, int height, int format,
                                                     int mipCount, int)
{
    // A texture made earlier under the ID is replaced.
    if (TextureGLES* previous = FindTextureGLES(textureID);
        previous != nullptr && previous->texture != 0 &&
        int32_t(previous->texture) != SparseTexturesGLES::GetTexture(textureID))
    {
        int32_t name = int32_t(previous->texture);
        ForgetTextureUnitsGLES(m_State, name);
        ::DeleteTexture(m_Api, name);
        previous->texture = 0;
    }
    const SparseTextureInfo info = SparseTexturesGLES::Create(textureID, width, height, format, mipCount);
    const int32_t texture = SparseTexturesGLES::GetTexture(textureID);
    if (texture == 0 || info.tileWidth <= 0) return {1, 1};
    TextureGLES* record = GetOrCreateTextureGLES(textureID);
    record->texture = GLuint(texture);
    record->target = 2;
    return info;
}

void GfxDeviceGLES::UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mipLevel,
                                            const uint8_t* data, size_t dataSize, int)
{
    SparseTexturesGLES::UpdateTile(textureID, tileX, tileY, mipLevel, data, dataSize);
}

void GfxDeviceGLES::RegisterNativeTexture(int32_t textureID, void* nativeTexture)
{
    TextureGLES* record = GetOrCreateTextureGLES(textureID);
    if (record == nullptr)
    {
        ErrorString("RegisterNativeTexture: a reserved texture ID");
        return;
    }
    record->texture = GLuint(reinterpret_cast<uintptr_t>(nativeTexture));
    record->target = 2;
}

void GfxDeviceGLES::UnregisterNativeTexture(int32_t textureID)
{
    RemoveTextureGLES(textureID);
}

void* GfxDeviceGLES::GetNativeTexturePointer(int32_t textureID)
{
    return reinterpret_cast<void*>(uintptr_t(GetGLTextureName(textureID)));
}

void GfxDeviceGLES::SetTextureName(int32_t textureID, const char* name)
{
    const TextureGLES* record = FindTextureGLES(textureID);
    if (record == nullptr || name == nullptr) return;
    SetObjectLabel(m_Api, 8, record->texture, GLsizei(std::strlen(name)), name);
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
    s_UploadFinishedThisFrame = false;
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
    ReleaseSkinningProgramsGLES(m_Api);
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
    // The back buffer the frame went to: the context's own unless the shell handed its surface's
    // framebuffer over, as the headless shell does (the context then has no complete one).
    framebuffer.ReadDefaultFramebuffer(x, y, width, height, rgbaDestination);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    return framebuffer.ReadbackImage(image, x, y, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y, int width,
                                          int height)
{
    if (color == nullptr || color->backBuffer) return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.BeginRenderPass();
    framebuffer.GrabIntoRenderTexture(AsGLES(color), x, y, width, height);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    if (surface == nullptr || name == nullptr || !m_Api.GetCaps().hasDebugLabel || IsPlaceholder(surface)) return;
    const GLsizei length = GLsizei(std::strlen(name));
    if (surface->textureID != 0)
        SetObjectLabel(m_Api, 8, GetGLTextureName(surface->textureID), length, name);
    else
        SetObjectLabel(m_Api, 9, surface->renderbuffer, length, name);
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    const GLenum buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    if (IsDesktopGLLevel(m_Level) && m_Api.glDrawBuffer != nullptr)
        m_Api.glDrawBuffer(buffer);
    else if (m_Api.glDrawBuffers != nullptr)
        m_Api.glDrawBuffers(1, &buffer);
}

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
    if (m_Api.GetCaps().mappedDynamicVBO) return new GenericDynamicVBO(*this, 2, 1048576, 65536);
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    auto* buffer = NewObjectWithLabel<IndexBufferGLES>(kMemGfxDevice, BufferManagerGLES::Get());
    LinkBuffer(*buffer);
    return buffer;
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    auto* buffer = NewObjectWithLabel<VertexBufferGLES>(kMemGfxDevice, BufferManagerGLES::Get());
    LinkBuffer(*buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                                 uint32_t)
{
    if (buffer == nullptr) return;
    if (buffer->GetKind() == kGfxBufferKindIndex)
        static_cast<IndexBufferGLES*>(buffer)->Update(usageMode, mode, size, data);
    else
        static_cast<VertexBufferGLES*>(buffer)->Update(usageMode, mode, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr) return nullptr;
    if (buffer->GetKind() == kGfxBufferKindIndex)
        return static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size);
    return static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr) return;
    if (buffer->GetKind() == kGfxBufferKindIndex)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
    else
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr) return;
    UnlinkBuffer(*buffer);
    if (buffer->GetKind() == kGfxBufferKindIndex)
        DeleteObjectWithLabel(static_cast<IndexBufferGLES*>(buffer), kMemGfxDevice);
    else
    {
        auto* vertices = static_cast<VertexBufferGLES*>(buffer);
        DropSkinningJobsUsingGLES(vertices, nullptr);
        DeleteObjectWithLabel(vertices, kMemGfxDevice);
    }
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    const int32_t glBuffer = GetGLBufferOf(buffer);
    if (glBuffer <= 0 || name == nullptr) return;
    SetObjectLabel(m_Api, 0, GLuint(glBuffer), GLsizei(std::strlen(name)), name);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelLayout& channels)
{
    return m_VertexDeclarations.GetVertexDeclaration(channels);
}

void GfxDeviceGLES::WriteMatrixToConstantBuffer(uint32_t key, uint32_t byteOffset, const Matrix4x4f& matrix)
{
    const GpuProgramParameters* parameters = m_Programs.GetCurrentParameters();
    if (parameters == nullptr || m_State.constantBuffers == nullptr) return;
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters->GetConstantBuffers())
    {
        if ((uint32_t(buffer.name.index) | (uint32_t(buffer.size) << 16)) != key) continue;
        const int entry = m_State.constantBuffers->Find(uint32_t(buffer.name.index), uint32_t(buffer.size),
                                                        buffer.bindIndex);
        if (entry >= 0) m_State.constantBuffers->Write(entry, byteOffset, matrix.GetPtr(), 64);
        return;
    }
}

void GfxDeviceGLES::BeforeDrawCall()
{
    GetFramebuffer().BeginRenderPass();
    uint32_t dirty = m_State.matrixDirty;
    if ((dirty & 3) != 0)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_State.worldMatrix, m_State.worldViewMatrix);
        m_State.matrixDirty &= ~3u;
    }
    // Each program keeps the matrices it was last given: one that comes back into use compares
    // all of them, and any program uploads only those that differ from what it holds.
    GlslGpuProgramGLES* program = m_Programs.GetCurrentProgram();
    if (m_Programs.TakeMatrixProgramChange()) dirty |= 7;
    const BuiltinMatrixParamSlots* slots = GetBuiltinMatrixSlots(kShaderStageVertex);
    if (slots != nullptr && (dirty & 7) != 0)
    {
        // Entries: MVP, model-view, model, inverse model, transposed and inverse-transposed model-view.
        const bool worldOrView = (dirty & 3) != 0;
        const bool world = (dirty & 1) != 0;
        const bool upload[kBuiltinObjectMatrixCount] = {true, worldOrView, world, world, worldOrView, worldOrView};
        // This runs before every draw: the derived matrices are written into one scratch matrix
        // and the stored ones are sent from where they are, without temporaries to set up.
        Matrix4x4f scratch;
        for (int entry = 0; entry < kBuiltinObjectMatrixCount; ++entry)
        {
            const BuiltinMatrixParamSlot& slot = slots->slots[entry];
            if (slot.index == -1 || !upload[entry]) continue;
            const Matrix4x4f* matrix = &scratch;
            switch (entry)
            {
            case 0: MultiplyMatrices4x4(m_State.projectionMatrix, m_State.worldViewMatrix, scratch); break;
            case 1: matrix = &m_State.worldViewMatrix; break;
            case 2: matrix = &m_State.worldMatrix; break;
            case 3: InvertAffineMatrix(m_State.worldMatrix, scratch); break;
            case 4: scratch = m_State.worldViewMatrix; scratch.Transpose(); break;
            default: InvertAffineMatrix(m_State.worldViewMatrix, scratch); scratch.Transpose(); break;
            }
            if (slot.value == 0)
            {
                if (program == nullptr || program->TakeBuiltinMatrix(entry, matrix->GetPtr()))
                    m_Api.glUniformMatrix4fv(slot.index, 1, GL_FALSE, matrix->GetPtr());
            }
            else
                WriteMatrixToConstantBuffer(uint32_t(slot.value), uint32_t(slot.index), *matrix);
        }
    }
    if (m_State.constantBuffers != nullptr) m_State.constantBuffers->Commit();
    if (m_Compute != nullptr) m_Compute->BindRandomWriteTargetsForDraw(m_Programs.GetCurrentParameters());
}

namespace
{
void DrawRange(GLApiGLES& api, const DrawBuffersRange& range, int32_t indexBuffer, int baseVertex)
{
    if (indexBuffer != 0)
    {
        BindElementBuffer(api, indexBuffer);
        DrawElements(api, range.topology, range.firstIndexByte, int(range.indexCount), baseVertex,
                     int(range.instanceCount));
    }
    else
        DrawArrays(api, range.topology, int(range.firstVertex), int(range.vertexCount), int(range.instanceCount));
}
} // namespace

void GfxDeviceGLES::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                uint32_t channelMask)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0) return;
    const auto& layout = *static_cast<const VertexDeclarationGLES*>(declaration);
    const GlslGpuProgramGLES* program = m_Programs.GetCurrentProgram();
    ChannelAssigns fallback;
    if (program == nullptr) fallback = MakeDefaultChannelAssigns(channelMask);
    const ChannelAssigns& assigns = program != nullptr ? program->GetChannelAssigns() : fallback;
    const GraphicsCaps& caps = m_Api.GetCaps();

    int maxVertices = 0;
    for (int r = 0; r < rangeCount; ++r)
        maxVertices = std::max(maxVertices, int(ranges[r].vertexCount));
    if (caps.hasBaseVertex) SetupVertexAttributes(*this, m_Api, assigns, layout, streams, 0, streamCount, maxVertices);
    BeforeDrawCall();

    auto* indices = static_cast<IndexBufferGLES*>(indexBuffer);
    const int32_t glIndexBuffer = indices != nullptr ? indices->GetGLBuffer() : 0;
    static bool s_TopologyMismatchLogged = false;
    uint32_t previousBaseVertex = 0;
    bool first = true;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // Index ranges come from mesh data and the driver does not bound them.
        if (indices != nullptr &&
            uint64_t(range.firstIndexByte) + uint64_t(range.indexCount) * 2 > indices->GetBufferSize())
        {
            ErrorString("DrawBuffers: the index range reaches past the end of the index buffer; range skipped");
            continue;
        }
        int baseVertex = int(range.baseVertex);
        if (!caps.hasBaseVertex)
        {
            if (first || range.baseVertex != previousBaseVertex)
                SetupVertexAttributes(*this, m_Api, assigns, layout, streams, int(range.baseVertex), streamCount,
                                      maxVertices);
            previousBaseVertex = range.baseVertex;
            baseVertex = 0;
        }
        if (program != nullptr && program->GetGeometryInputTopology() >= 0 &&
            program->GetGeometryInputTopology() != int(range.topology) && !s_TopologyMismatchLogged)
        {
            s_TopologyMismatchLogged = true;
            ErrorString("The given primitive topology does not match with the topology expected by the geometry shader");
        }
        const bool pointSize = range.topology == kPrimitivePoints && caps.usesProgramPointSize;
        if (pointSize) m_Api.glEnable(GL_PROGRAM_POINT_SIZE);
        DrawRange(m_Api, range, glIndexBuffer, baseVertex);
        if (pointSize) m_Api.glDisable(GL_PROGRAM_POINT_SIZE);
        const int count = int(indices != nullptr ? range.indexCount : range.vertexCount);
        m_Stats.AddDrawCall(CountPrimitives(range.topology, count), int(range.vertexCount), first);
        first = false;
    }

    if (indices != nullptr) indices->MarkUsed();
    if (m_State.constantBuffers != nullptr) m_State.constantBuffers->AfterDraw();
    for (int s = 0; s < streamCount; ++s)
        if (streams[s].buffer != nullptr) static_cast<VertexBufferGLES*>(streams[s].buffer)->MarkUsed();
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    DrawArrays(m_Api, topology, 0, vertexCount, instanceCount);
}

namespace
{
const GLProcLookup* s_FactoryLookup = nullptr;
} // namespace

void SetFactoryGLProcLookup(const GLProcLookup* lookup)
{
    s_FactoryLookup = lookup;
}

const GLProcLookup& GetFactoryGLProcLookup()
{
    return s_FactoryLookup != nullptr ? *s_FactoryLookup : GetDefaultGLProcLookup();
}

GfxDeviceGLES* CreateGfxDeviceGLES(int rendererCode, const GLProcLookup& lookup)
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
    if (!device->Init(level, lookup))
    {
        DeleteObjectWithLabel(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
