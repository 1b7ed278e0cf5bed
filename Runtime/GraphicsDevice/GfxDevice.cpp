#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/ImmediateMode.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Support/TextureParamsDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
GfxDevice* s_GfxDevice = nullptr;

// Shared by every device: an ID stays unique even when devices are replaced.
std::atomic<int32_t> s_TextureIDCounter{10};
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};

// Sampler settings reach the device through this slot.
class CurrentDeviceTextureParams : public TextureParamsDevice
{
public:
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override
    {
        // The executing device on its own thread; elsewhere the current one, which a threaded client
        // records for its worker.
        GetGfxDeviceOfThisThread().SetTextureParams(textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias,
                                                    hasMipMap, colorSpace, compareMode);
    }
} s_CurrentDeviceTextureParams;

ClearWithQuadFunction s_ClearWithQuad = nullptr;

GfxBufferListNode* NewBufferListHead()
{
    void* memory = TOVRA_MALLOC(kMemGfxDevice, sizeof(GfxBufferListNode));
    GfxBufferListNode* head = new (memory) GfxBufferListNode();
    head->prev = head;
    head->next = head;
    return head;
}
} // namespace

GfxDevice::GfxDevice(GfxDeviceRenderer renderer)
    : m_Renderer(renderer), m_GeometryJobHandles(kMemDynamicArray)
{
    m_BuiltinParamValues.Init();
    for (GfxBufferListNode*& head : m_BufferLists)
        head = NewBufferListHead();
    ResetState();
}

GfxDevice::~GfxDevice()
{
    // The concrete device has gone: wait for the workers, finish no writes through it.
    m_GeometryJobs.WaitForAll();
    // Mesh formats would otherwise hand a later device the declarations this one owned.
    if (MeshVertexFormatManager* formats = GetMeshVertexFormatManagerPtr()) formats->ForgetDeclarations();
    // Concrete devices have deleted the buffers by now; only the state itself is left.
    if (m_ImmediateMode != nullptr) DeleteObjectWithLabel(m_ImmediateMode, kMemGfxDevice);
    ReleaseDynamicVBO();
    for (GfxBufferListNode*& head : m_BufferLists)
    {
        // Buffers still alive belong to the concrete device; they only lose their links here.
        while (head->next != head)
            UnlinkBuffer(*static_cast<GfxBuffer*>(head->next));
        TOVRA_FREE(kMemGfxDevice, head);
        head = nullptr;
    }
    TOVRA_FREE(kMemGfxDevice, m_BackBufferColor);
    TOVRA_FREE(kMemGfxDevice, m_BackBufferDepth);
}

void GfxDevice::ResetState()
{
    m_Stats = GfxDeviceStats();
    m_SavedStats = GfxDeviceStats();
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_AuxiliaryState = 0;
    m_PrivateValue = -1;
    m_InsideFrame = false;
    m_Recording = false;
    m_DeviceFlag = false;
    m_InvertProjectionMatrix = false;
    m_CullingInverted = false;
    m_ForcedCullMode = kCullUnknown;
    m_SecondPlatformValue = 0;
    for (const BuiltinMatrixParamSlots*& slots : m_StageMatrixSlots)
        slots = &m_EmptyMatrixSlots;
}

void GfxDevice::InvalidateState()
{
    if (m_ImmediateMode != nullptr) m_ImmediateMode->ResetCurrentVertex();
    m_CullingInverted = false;
    m_ForcedCullMode = kCullUnknown;
}

void GfxDevice::PrepareForExternalCall()
{
    InvalidateState();
}

void GfxDevice::RestoreAfterExternalCall()
{
    InvalidateState();
}

int GfxDevice::GetApiLevel() const
{
    return 0;
}

void GfxDevice::SetPlatformValue(int32_t value)
{
    m_PlatformValue = value;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix) return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParamValues.GetVector(kShaderVecProjectionParams).x = enable ? -1.0f : 1.0f;
    // Negating in place (rather than rebuilding) makes two switches restore the matrix bit for bit.
    Matrix4x4f& projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::BlendBarrier() {}

void GfxDevice::SetAuxiliaryState(int32_t value)
{
    m_AuxiliaryState = value;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    SetTransformFlipsWinding((transformType & 4) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool keepOpenGLConventions,
                                                bool flipY) const
{
    if (keepOpenGLConventions) return;
    if (flipY)
        for (int column = 0; column < 4; ++column)
            matrix[1 + 4 * column] = -matrix[1 + 4 * column];
    for (int column = 0; column < 4; ++column)
        matrix[2 + 4 * column] = matrix[2 + 4 * column] * 0.5f + matrix[3 + 4 * column] * 0.5f;
}

void GfxDevice::SetLODFade(float fade)
{
    const float steps = std::floor(fade * 16.0f);
    const float quantized = steps > 15.0f ? 0.9375f : steps / 16.0f;
    m_BuiltinParamValues.GetVector(kShaderVecLODFade) = {fade, quantized, 0.0f, 0.0f};
}

void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreationOutput& output)
{
    return ::CreateGpuProgram(programType, source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::UpdateConstantBuffer(int32_t, const void*, size_t) {}

IndexBuffer* GfxDevice::CreateIndexBuffer()
{
    return nullptr;
}

VertexBuffer* GfxDevice::CreateVertexBuffer()
{
    return nullptr;
}

void GfxDevice::UpdateBuffer(GfxBuffer*, int, int, size_t, const void*, uint32_t) {}

void* GfxDevice::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    return nullptr;
}

void GfxDevice::EndBufferWrite(GfxBuffer*, size_t) {}

void GfxDevice::DeleteBuffer(GfxBuffer*) {}

VertexDeclaration* GfxDevice::GetVertexDeclaration(uint32_t)
{
    return nullptr;
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelLayout&)
{
    return nullptr;
}

void GfxDevice::DrawBuffers(IndexBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                            VertexDeclaration*, uint32_t)
{
}

bool GfxDevice::AreGeometryJobHandlesLive(const GeometryJobInstruction* instructions, int count) const
{
    for (int i = 0; i < count; ++i)
        if (!m_GeometryJobHandles.IsValid(instructions[i].handle))
        {
            ErrorString("ScheduleGeometryJob: the handle is not a live geometry-job handle");
            return false;
        }
    return true;
}

void GfxDevice::ScheduleGeometryJob(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    if (count <= 0 || !AreGeometryJobHandlesLive(instructions, count)) return;
    m_GeometryJobs.ScheduleGeometryJob(*this, job, instructions, count);
}

void GfxDevice::ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                                     GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut)
{
    if (count <= 0 || !AreGeometryJobHandlesLive(instructions, count)) return;
    m_GeometryJobs.ScheduleGeometryJobs(*this, job, instructions, count, topology, chunkOut);
}

bool GfxDevice::SyncGeometryJob(uint32_t handle)
{
    if (!m_GeometryJobHandles.IsValid(handle)) return false;
    m_GeometryJobHandles.Free(handle);
    m_GeometryJobs.SyncGeometryJob(*this, handle & GeometryJobTasks::kIndexMask);
    return true;
}

void GfxDevice::SyncAllGeometryJobs()
{
    m_GeometryJobs.SyncAllGeometryJobs(*this);
    m_GeometryJobHandles.FreeAll();
}

void GfxDevice::AddBatchStats(int primitives, int vertices, int objects)
{
    m_Stats.AddBatch(primitives, vertices, objects);
}


void GfxDevice::AddDynamicBatchStats(int primitives, int vertices, int objects)
{
    m_Stats.AddDynamicBatch(primitives, vertices, objects);
}

void GfxDevice::AddSetPassCallStats()
{
    m_Stats.AddSetPassCall();
}

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    if (data != nullptr) data->Release();
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    if (data != nullptr) data->Release();
}

void GfxDevice::ReleaseAsyncCommandArg(ThreadSharedObject* argument)
{
    if (argument != nullptr) argument->Release();
}

GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) {}

void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int) {}

void GfxDevice::SkinOnGPU(const GPUSkinningInfo&) {}

RenderSurfaceBase* GfxDevice::CreateRenderColorSurface(int32_t textureID, int width, int height,
                                                       int dimension, int samples, int format,
                                                       uint32_t createFlags, uint32_t surfaceFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->dim = dimension;
    surface->samples = samples;
    surface->format = format;
    surface->flags = surfaceFlags;
    surface->backBuffer = false;
    if (!CreateRenderColorSurfacePlatform(surface, createFlags)) surface->flags |= kSurfaceCreateFailed;
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderDepthSurface(int32_t textureID, int width, int height,
                                                       int dimension, int depthFormat, uint32_t createFlags,
                                                       uint32_t surfaceFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->dim = dimension;
    surface->samples = 1;
    surface->format = depthFormat;
    surface->flags = surfaceFlags;
    surface->backBuffer = false;
    if (!CreateRenderDepthSurfacePlatform(surface, createFlags)) surface->flags |= kSurfaceCreateFailed;
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr || surface->backBuffer) return;
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    surface = nullptr;
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*) {}

void GfxDevice::ForgetActiveSurfaceContents() {}

void GfxDevice::ForgetSurfaceContents(RenderSurfaceBase*) {}

int GfxDevice::GetCurrentTargetWidth()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetCurrentTargetHeight()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

RenderSurfaceBase* GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceBase* GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

RenderSurfaceBase* GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color,
                                                             RenderSurfaceBase* depth)
{
    if (m_BackBufferColor == nullptr) m_BackBufferColor = AllocRenderSurface(true);
    if (m_BackBufferDepth == nullptr) m_BackBufferDepth = AllocRenderSurface(false);
    if (color != nullptr) CopyRenderSurfaceDesc(m_BackBufferColor, color);
    if (depth != nullptr) CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth->backBuffer = true;
    return m_BackBufferDepth;
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = std::max(GetRenderSurfaceStructSize(colorSurface), sizeof(RenderSurfaceBase));
    void* memory = TOVRA_MALLOC(kMemGfxDevice, size);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->dim = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    TOVRA_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    std::memcpy(static_cast<void*>(destination), source, GetRenderSurfaceStructSize(source->colorSurface));
}

bool GfxDevice::IsRenderTargetSizeValid(int width, int height)
{
    const int maximum = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maximum && height <= maximum;
}

int32_t GfxDevice::CreateTextureID()
{
    for (;;)
    {
        const int32_t id = s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
        // Only a wrapped counter reaches these; the map reserves -1 and -2, 1 to 10 are built-ins.
        if (id > 10 || id < -2) return id;
    }
}

void GfxDevice::FreeTextureID(int32_t) {}

void GfxDevice::RegisterNativeTexture(int32_t textureID, void* nativeTexture)
{
    TextureIdMapType* map = GetTextureIdMap();
    if (map == nullptr || textureID == -1 || textureID == -2)
    {
        ErrorString("RegisterNativeTexture: no texture ID map, or a reserved texture ID");
        return;
    }
    TextureIdMapType::iterator it = map->find(textureID);
    if (it != map->end())
    {
        it->second = nativeTexture;
        return;
    }
    map->resize(map->size() + 1);
    map->insert(std::make_pair(textureID, nativeTexture));
}

void GfxDevice::UnregisterNativeTexture(int32_t textureID)
{
    TextureIdMapType* map = GetTextureIdMap();
    if (map == nullptr || textureID == -1 || textureID == -2) return;
    map->erase(textureID);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(int32_t, int, int, int, int, int)
{
    return {1, 1};
}

void GfxDevice::UploadSparseTextureTile(int32_t, int, int, int, const uint8_t*, size_t, int) {}

bool GfxDevice::HasAsyncTextureUpload()
{
    return false;
}

void GfxDevice::PresentFrameAndCount(int)
{
    PresentFrame();
}

void GfxDevice::SetDynamicVBOFrameHint(uint16_t frame)
{
    GetDynamicVBO().BeginFrame(frame);
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::RealDeviceHook() {}

uint32_t GfxDevice::InsertCPUFence()
{
    return 0;
}

uint32_t GfxDevice::GetNextCPUFence()
{
    return 0;
}

void GfxDevice::WaitOnCPUFence(uint32_t) {}

void GfxDevice::AcquireThreadContext() {}

void GfxDevice::ReleaseThreadContext() {}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    GetImmediateMode().Shape(x, y, z, size, shape);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    GetImmediateMode().Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    GetImmediateMode().Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    GetImmediateMode().Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    GetImmediateMode().TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    GetImmediateMode().TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    GetImmediateMode().Begin(type, channels);
}

void GfxDevice::ImmediateEnd()
{
    GetImmediateMode().End();
}

void GfxDevice::ReservedDeviceHook(int) {}

void GfxDevice::RebindBackBuffer(int) {}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetFrame();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.EndFrameStats();
}

void GfxDevice::SaveStats()
{
    m_SavedStats.CopyCountersFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
}

void GfxDevice::SyncStats() {}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::SetTextureName(int32_t, const char*) {}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}

void GfxDevice::SetBufferName(GfxBuffer*, const char*) {}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*) {}

void GfxDevice::FlushRecordedCommands() {}

int GfxDevice::GetDefaultRTFormat() const
{
    return 0;
}

int GfxDevice::GetDefaultHDRRTFormat() const
{
    return 2;
}

void* GfxDevice::GetNativeDevicePointer()
{
    return nullptr;
}

void* GfxDevice::GetNativeTexturePointer(int32_t)
{
    return nullptr;
}

void GfxDevice::IssuePluginEvent(int) {}

void GfxDevice::InvokeExternalCallback(ExternalDeviceCallback callback, int userValue)
{
    PrepareForExternalCall();
    if (callback != nullptr) callback(userValue);
    RestoreAfterExternalCall();
}

uint32_t GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::FreeComputeBufferID(uint32_t) {}

void GfxDevice::SetComputeBufferData(uint32_t, const void*, size_t) {}

void GfxDevice::GetComputeBufferData(uint32_t, void*, size_t) {}

void GfxDevice::CopyComputeBufferCount(uint32_t, uint32_t, uint32_t) {}

void GfxDevice::SetRandomWriteTargetTexture(int, int32_t) {}

void GfxDevice::SetRandomWriteTargetBuffer(int, uint32_t) {}

void GfxDevice::ClearRandomWriteTargets() {}

bool GfxDevice::HasActiveRandomWriteTarget() const
{
    return false;
}

ComputeProgram* GfxDevice::CreateComputeProgram(const uint8_t*, size_t)
{
    return nullptr;
}

void GfxDevice::DestroyComputeProgram(ComputeProgram*) {}

void GfxDevice::SetupComputeProgramBindings(ComputeProgram*, ComputeProgramBindings&, std::vector<ComputeUniform>&,
                                            int)
{
}

void GfxDevice::CreateComputeConstantBuffers(int, const uint32_t*, uint32_t*) {}

void GfxDevice::DestroyComputeConstantBuffers(int, const uint32_t*) {}

void GfxDevice::CreateComputeBuffer(uint32_t, size_t, size_t, uint32_t) {}

void GfxDevice::DestroyComputeBuffer(uint32_t) {}

void GfxDevice::SetComputeUniform(ComputeProgram*, const ComputeUniform&, size_t, const void*) {}

void GfxDevice::UpdateComputeConstantBuffers(int, const uint32_t*, uint32_t, const uint8_t*, const uint32_t*,
                                             const uint32_t*, const int32_t*)
{
}

void GfxDevice::UpdateComputeResources(const ComputeResourceBindings&) {}

void GfxDevice::NotifyComputeProgram(ComputeProgram*) {}

void GfxDevice::DispatchComputeProgram(ComputeProgram*, int, int, int) {}

void GfxDevice::BindComputeProgram(ComputeProgram*) {}

void GfxDevice::DrawFromComputeBuffer(ComputeProgram*, GfxPrimitiveType, uint32_t, uint32_t) {}

void GfxDevice::DrawNullGeometry(GfxPrimitiveType, int, int) {}

void GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType, uint32_t, uint32_t) {}

void GfxDevice::SetStereoTarget(int) {}

// No stereo-rendering module exists on this platform.
void GfxDevice::ForwardToStereoModuleA(int) {}

void GfxDevice::ForwardToStereoModuleB(int) {}

void GfxDevice::ForwardToStereoModuleC(int) {}

bool GfxDevice::QueryDeviceFlagA()
{
    return true;
}

int GfxDevice::GetActiveDisplayIndex()
{
    return 0;
}

bool GfxDevice::QueryDeviceFlagB()
{
    return false;
}

bool GfxDevice::SetActiveDisplayIndex(int)
{
    return false;
}

void GfxDevice::CopyBuiltinStateFrom(const GfxDevice& other)
{
    m_BuiltinParamValues = other.m_BuiltinParamValues;
}

void GfxDevice::SetStencilReferenceOnly(int stencilRef)
{
    m_StencilReference = stencilRef;
}

void GfxDevice::ExecuteAsync(DeviceAsyncCallback callback, void* argument, JobGroupHandle& fence)
{
    WaitForJobGroup(fence);
    if (callback != nullptr) callback(argument);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr) m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

ImmediateModeState& GfxDevice::GetImmediateMode()
{
    if (m_ImmediateMode == nullptr) m_ImmediateMode = NewObjectWithLabel<ImmediateModeState>(kMemGfxDevice, *this);
    return *m_ImmediateMode;
}

void GfxDevice::ReleaseImmediateMode()
{
    if (m_ImmediateMode == nullptr) return;
    m_ImmediateMode->DeleteBuffers();
    DeleteObjectWithLabel(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
}

void GfxDevice::ReleaseDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

VertexStreamSource GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount)
{
    static const uint8_t kElements[2][8] = {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
                                            {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}};
    if (kind != 0 && kind != 1)
    {
        ErrorString("GetDefaultVertexBuffer: the kind is neither 0 nor 1");
        return {nullptr, 8};
    }
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind];
    if (buffer == nullptr) buffer = CreateVertexBuffer();
    if (buffer == nullptr) return {nullptr, 8};
    const size_t wanted = size_t(std::max(vertexCount, 1));
    if (buffer->GetBufferSize() < wanted * 8)
    {
        size_t elements = 1;
        while (elements < wanted)
            elements <<= 1;
        uint8_t* data = static_cast<uint8_t*>(TOVRA_MALLOC(kMemTempAlloc, elements * 8));
        for (size_t i = 0; i < elements; ++i)
            std::memcpy(data + i * 8, kElements[kind], 8);
        UpdateBuffer(buffer, 0, 1, elements * 8, data, 0);
        TOVRA_FREE(kMemTempAlloc, data);
    }
    return {static_cast<VertexBuffer*>(buffer), 8};
}

void GfxDevice::DeleteDefaultVertexBuffers()
{
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr) DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::LinkBuffer(GfxBuffer& buffer)
{
    if (buffer.IsLinked()) UnlinkBuffer(buffer);
    GfxBufferListNode* head = m_BufferLists[buffer.GetKind()];
    buffer.prev = head->prev;
    buffer.next = head;
    head->prev->next = &buffer;
    head->prev = &buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer& buffer)
{
    if (!buffer.IsLinked()) return;
    buffer.prev->next = buffer.next;
    buffer.next->prev = buffer.prev;
    buffer.prev = nullptr;
    buffer.next = nullptr;
}

void GfxDevice::SetBuiltinMatrixSlots(ShaderStage stage, const BuiltinMatrixParamSlots* slots)
{
    m_StageMatrixSlots[stage] = slots != nullptr ? slots : &m_EmptyMatrixSlots;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                                               const GpuProgramPropertySources&)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void ReloadDeviceResources(uint32_t flags)
{
    if ((flags & 4) != 0) Texture::ReloadAll(true, true, false);
    if ((flags & 2) != 0) ErrorString("Cannot reload shaders on this platform");
    // Render textures are created again when next bound.
    if ((flags & 1) != 0 && HasGfxDevice()) RenderTexture::ReleaseAll();
}

RectT<int> AdjustRectForDevice(const RectT<int>& rect)
{
    return rect;
}

void FlipRectInTarget(RectT<int>& rect, int targetHeight)
{
    const int top = targetHeight - rect.y;
    const int bottom = top - rect.height;
    rect.y = std::max(std::min(bottom, top), 0);
    rect.height = std::max(std::max(bottom, top) - rect.y, 0);
}

bool HasGfxDevice()
{
    return s_GfxDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    if (s_GfxDevice == nullptr)
    {
        // A caller that skipped HasGfxDevice: there is nothing sound to hand back.
        ErrorString("GetGfxDevice called without a graphics device");
        std::abort();
    }
    return *s_GfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
    SetTextureParamsDevice(device != nullptr ? &s_CurrentDeviceTextureParams : nullptr);
}

void SetClearWithQuadFunction(ClearWithQuadFunction function)
{
    s_ClearWithQuad = function;
}

ClearWithQuadFunction GetClearWithQuadFunction()
{
    return s_ClearWithQuad;
}

void ClearWithQuadThroughSlot(uint32_t clearFlags, const ColorRGBAf& color)
{
    if (s_ClearWithQuad != nullptr) s_ClearWithQuad(clearFlags, color);
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ClearWithQuadCensus("SetClearWithQuadFunction", [] { return s_ClearWithQuad != nullptr; });
