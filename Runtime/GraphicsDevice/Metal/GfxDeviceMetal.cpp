#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"

#include <new>

#include "Platform/iOS/ShellMetal.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"
#include "Runtime/GraphicsDevice/Metal/GraphicsCapsMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
// A back-buffer record as the device starts it: nothing but its kind.
void ResetBackBufferRecord(RenderSurfaceMetal& record, bool colour)
{
    record = RenderSurfaceMetal{};
    record.samples = 1;
    record.dim = 2;
    record.colorSurface = colour;
    record.backBuffer = true;
}

template <class Map, class Description> auto* StateFor(Map& states, const Description& description)
{
    auto found = states.find(description);
    if (found == states.end()) found = states.emplace(description, typename Map::mapped_type{description}).first;
    return &found->second;
}
} // namespace

GfxDeviceMetal* CreateGfxDeviceMetal()
{
    MetalDeviceState& state = GetMetalDeviceState();
    ShellMetalHooks& hooks = GetShellMetalHooks();
    const mtl::FrameworkBundleRef bundle = hooks.getMetalBundle != nullptr ? hooks.getMetalBundle() : nullptr;
    LoadMetalClasses(state, bundle.get());
    if (hooks.initMainDisplayRendering != nullptr) hooks.initMainDisplayRendering();
    ScreenManager* screen = GetScreenManagerPtr();
    ConsolePrintf("Init: screen size %ux%u\n", screen != nullptr ? unsigned(screen->GetWidth()) : 0u,
                  screen != nullptr ? unsigned(screen->GetHeight()) : 0u);
    state.device = GetShellMetalDevice();
    if (state.device == nullptr) return nullptr;
    InitMetalGraphicsCaps(GetGraphicsCaps(), *state.device);
    return NewObjectWithLabel<GfxDeviceMetal>(kMemGfxDevice);
}

GfxDeviceMetal* GetExecutingDeviceMetal()
{
    if (!HasGfxDevice()) return nullptr;
    return dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDeviceB());
}

GfxDeviceMetal::GfxDeviceMetal()
    : GfxThreadableDevice(kGfxRendererMetal),
      m_VertexDeclarations([this](const VertexDeclaration* declaration) { m_Pipelines.Forget(declaration); })
{
    MetalDeviceState& state = GetMetalDeviceState();
    ResetBackBufferRecord(state.backBufferColor, true);
    ResetBackBufferRecord(state.backBufferDepth, false);
    m_BackBufferColor = &state.backBufferColor;
    m_BackBufferDepth = &state.backBufferDepth;
    m_ConstantRing.StartRingFrame();
    InvalidateState();
    ResetFrameStats();
    m_PlatformValue = -1;
    m_SecondPlatformValue = 2;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_CullingInverted = false;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_WhiteBuffer = NewMetalBuffer(white, sizeof white);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // The base's clean-up deletes the dynamic buffer and its own buffers through this device.
    ReleaseImmediateMode();
    DeleteDefaultVertexBuffers();
    ReleaseDynamicVBO();
    m_ConstantRing.Reset();
    m_WhiteBuffer.reset();
    MetalDeviceState& state = GetMetalDeviceState();
    ApplyRenderTargetSetupMetal(RenderTargetSetup());
    state.renderEncoder.reset();
    state.commandBuffer.reset();
    state.commandQueue.reset();
    state.device.reset();
    ResetBackBufferRecord(state.backBufferColor, true);
    ResetBackBufferRecord(state.backBufferDepth, false);
    // The records are the state's, not the base's to free.
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (VertexBufferBinding& binding : m_VertexBuffers) binding = VertexBufferBinding();
    m_CurrentPipeline.reset();
    m_StencilReference = -1;
}

RenderSurfaceBase* GfxDeviceMetal::AllocRenderSurface(bool colorSurface)
{
    void* memory = TOVRA_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceMetal));
    auto* surface = new (memory) RenderSurfaceMetal{};
    surface->dim = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr) return;
    AsSurfaceMetal(surface)->~RenderSurfaceMetal();
    TOVRA_FREE(kMemGfxDevice, surface);
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source) return;
    *AsSurfaceMetal(destination) = *static_cast<const RenderSurfaceMetal*>(source);
}

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    return CreateIndexBufferMetal(*this);
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    return CreateVertexBufferMetal(*this);
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data, uint32_t)
{
    UpdateBufferMetal(m_Stats, buffer, usageMode, mode, size, data);
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return BeginBufferWriteMetal(m_Stats, buffer, offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    EndBufferWriteMetal(buffer);
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    DeleteBufferMetal(buffer);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    SetBufferNameMetal(buffer, name);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, 2, 4194304, 65536);
}

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return StateFor(m_BlendStates, state);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return StateFor(m_DepthStates, state);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return StateFor(m_StencilStates, state);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return StateFor(m_RasterStates, state);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_RasterState) m_RasterDirty = true;
    m_RasterState = state;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_DepthState) m_DepthStencilDirty = true;
    m_DepthState = state;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_StencilState && stencilRef == m_StencilReference) return;
    m_StencilState = state;
    m_StencilReference = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetCullingInverted(bool inverted)
{
    if (inverted != m_CullingInverted) m_RasterDirty = true;
    m_CullingInverted = inverted;
}

void GfxDeviceMetal::SetForceCullMode(CullMode mode)
{
    if (mode != m_ForcedCullMode) m_RasterDirty = true;
    m_ForcedCullMode = mode;
}

void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    if (wireframe != m_Wireframe) m_RasterDirty = true;
    m_Wireframe = wireframe;
}

void GfxDeviceMetal::SetTransformFlipsWinding(bool flips)
{
    if (flips != m_TransformFlipsWinding) m_RasterDirty = true;
    m_TransformFlipsWinding = flips;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == GetInvertProjectionMatrix()) return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_MatrixDirty |= 4;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.GetMatrix(kShaderMatView) = matrix;
    m_MatrixDirty |= 3;
    m_BuiltinParamValues.GetMatrix(kShaderMatViewProj) = m_BuiltinParamValues.GetMatrix(kShaderMatProj) * matrix;
    m_World.SetIdentity();
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    Matrix4x4f& device = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    device = matrix;
    CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesOpenGLDepthRange, GetInvertProjectionMatrix());
    m_MatrixDirty |= 4;
}

const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        m_WorldView = GetViewMatrix() * m_World;
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kShaderMatView);
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kShaderMatProj);
}

void GfxDeviceMetal::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    PumpAsyncUploads(*this, timeSliceMs, bufferSizeMB);
}

bool GfxDeviceMetal::SyncAsyncResourceUpload(int, void* command, uint32_t fence, int stagingBufferSizeMB)
{
    return SyncAsyncUpload(*this, static_cast<AsyncUploadRequest*>(command), fence, stagingBufferSizeMB);
}
