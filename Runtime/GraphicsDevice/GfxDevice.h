#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/VersionedHandlePool.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/GraphicsDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Threads/JobTypes.h"

class ChannelAssigns;
class ComputeProgram;
class DynamicVBO;
class GpuProgram;
class GpuProgramCreationOutput;
class GpuProgramParameters;
class ImmediateModeState;
class ImageReference;
class ShaderPropertySheet;
class SubProgram;
class ThreadSharedObject;
class VertexData;
class VertexDeclaration;
struct VertexChannelLayout;
struct GpuProgramPropertySources;
struct ComputeProgramBindings;
struct ComputeUniform;
struct ComputeResourceBindings;

struct GPUSkinPoseBuffer;
struct GPUSkinningInfo;

// One texture a program stage samples.
struct GfxTextureBinding
{
    int32_t textureID;
    int32_t unit;
    int32_t samplerID;
};

// One vertex stream of a draw.
struct VertexStreamSource
{
    VertexBuffer* buffer;
    uint32_t stride;
};

// One range of a DrawBuffers call.
struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 1;
};

// A program's built-in per-object matrix slot; index -1 means the program does not use it.
struct BuiltinMatrixParamSlot
{
    int32_t index = -1;
    uint16_t rowCount = 0;
    uint16_t colCount = 0;
    int32_t value = 0;
};

struct BuiltinMatrixParamSlots
{
    BuiltinMatrixParamSlot slots[kBuiltinObjectMatrixCount];
};

struct SparseTextureInfo
{
    int32_t tileWidth;
    int32_t tileHeight;
};

typedef void (*ExternalDeviceCallback)(int userValue);
typedef void (*DeviceAsyncCallback)(void* argument);

// The abstract graphics device through which all rendering code draws. The process has one
// current device (below); on this platform it is created directly on the main thread and every
// call runs there. The order of the virtual operations is fixed: devices keep their positions.
// Operations a device does not support are no-ops or answer null, 0 or false.
class GfxDevice
{
public:
    explicit GfxDevice(GfxDeviceRenderer renderer);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Forget cached render state so that the next draw applies everything again.
    virtual void InvalidateState();
    // Bracket foreign rendering code: the device re-applies its whole state afterwards.
    virtual void PrepareForExternalCall();
    virtual void RestoreAfterExternalCall();
    virtual int GetApiLevel() const;
    virtual void SetPlatformValue(int32_t value);

    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    // Render targets addressed from the top: the projection is flipped vertically while set.
    virtual void SetInvertProjectionMatrix(bool enable);
    virtual void BlendBarrier();

    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    // Applies the global depth bias and the forced cull mode too.
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetAuxiliaryState(int32_t value);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetCullingInverted(bool inverted) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // Only bit 2 of the transform type (odd negative scale) reaches the device, as a winding flip.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // Without keepOpenGLConventions: optionally flips Y, then maps clip depth from [-1, 1] to [0, 1].
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool keepOpenGLConventions,
                                                 bool flipY) const;
    virtual void SetLODFade(float fade);
    virtual void SetTransformFlipsWinding(bool flips) = 0;

    virtual void SetViewport(const RectT<int>& rect) = 0;
    virtual RectT<int> GetViewport() const = 0;
    // Enables the scissor test.
    virtual void SetScissorRect(const RectT<int>& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectT<int> GetScissorRect() const = 0;

    virtual void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) = 0;
    virtual void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                  int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                                  int32_t compareMode) = 0;
    // The device copies the block; the shared form may keep it without copying.
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties);
    virtual GpuProgram* CreateGpuProgram(int32_t programType, const char* source,
                                         GpuProgramCreationOutput& output);
    // Devices that are not threadable look the values up themselves; the sources say where from.
    virtual void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                      const GpuProgramPropertySources& sources) = 0;
    virtual bool IsShaderActive(ShaderStage stage) const = 0;
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void UpdateConstantBuffer(int32_t bufferID, const void* data, size_t size);

    virtual IndexBuffer* CreateIndexBuffer();
    virtual VertexBuffer* CreateVertexBuffer();
    virtual void UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                              uint32_t flags);
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size);
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten);
    virtual void DeleteBuffer(GfxBuffer* buffer);
    // Null when the device has no declaration for these vertex channels.
    virtual VertexDeclaration* GetVertexDeclaration(uint32_t channelMask);
    // The declaration of eight channel records (stream, offset, format, dimension); the device
    // owns and caches it. Null when it has none.
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels);
    virtual void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                             int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                             VertexDeclaration* declaration, uint32_t channelMask);

    // Geometry jobs fill vertex and index data on worker threads: each instruction's handle (from
    // CreateGeometryJobHandle) names its job until SyncGeometryJob has waited for it and finished
    // its writes. The buffer form maps the instructions' buffer ranges; the chunk form puts them all
    // into one dynamic-VBO chunk, drawn through chunkOut after the sync. Instructions with a handle
    // that is not live schedule nothing.
    virtual void ScheduleGeometryJob(JobFunc* job, const GeometryJobInstruction* instructions, int count);
    virtual void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                                      GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut);
    // False (and nothing waited for) when the handle is not valid.
    virtual bool SyncGeometryJob(uint32_t handle);
    virtual void SyncAllGeometryJobs();

    virtual void AddBatchStats(int primitives, int vertices, int objects);
    // Dynamic batching: small meshes transformed on the processor into one dynamic-VBO chunk and
    // drawn together. Begin answers whether the chunk was given; without it the rest does nothing.
    virtual bool BeginDynamicBatch(const ChannelAssigns& shaderChannels, uint32_t channelsInVBO,
                                   size_t stride, VertexDeclaration* declaration, size_t vertexCount,
                                   size_t indexCount, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                  uint32_t transformType);
    virtual void EndDynamicBatch(uint32_t transformType);
    virtual void AddDynamicBatchStats(int primitives, int vertices, int objects);
    virtual void AddSetPassCallStats();
    // Each drops one reference of an object shared with the device.
    virtual void ReleaseSharedMeshData(ThreadSharedObject* data);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* data);
    virtual void ReleaseAsyncCommandArg(ThreadSharedObject* argument);

    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer();
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer);
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* boneMatrices,
                                      int count);
    virtual void SkinOnGPU(const GPUSkinningInfo& info);

    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    // Always answers a record; bit kSurfaceCreateFailed of its flags tells when the device could not
    // create its storage.
    virtual RenderSurfaceBase* CreateRenderColorSurface(int32_t textureID, int width, int height,
                                                        int dimension, int samples, int format,
                                                        uint32_t createFlags, uint32_t surfaceFlags);
    virtual RenderSurfaceBase* CreateRenderDepthSurface(int32_t textureID, int width, int height,
                                                        int dimension, int depthFormat, uint32_t createFlags,
                                                        uint32_t surfaceFlags);
    // Back-buffer surfaces and null handles are left alone; otherwise the handle becomes null.
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface);
    virtual void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface);
    virtual void DiscardContents(RenderSurfaceBase* surface) = 0;
    virtual void ForgetActiveSurfaceContents();
    virtual void ForgetSurfaceContents(RenderSurfaceBase* surface);
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() = 0;
    virtual int GetActiveRenderTargetCount() = 0;
    virtual int GetCurrentTargetWidth();
    virtual int GetCurrentTargetHeight();
    virtual RenderSurfaceBase* GetBackBufferColorSurface();
    virtual RenderSurfaceBase* GetBackBufferDepthSurface();
    virtual RenderSurfaceBase* SetBackBufferColorDepthSurface(RenderSurfaceBase* color,
                                                              RenderSurfaceBase* depth);
    virtual size_t GetRenderSurfaceStructSize(bool colorSurface) const = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) = 0;
    virtual bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual bool IsRenderTargetSizeValid(int width, int height);
    virtual void SetRenderSurfaceHint(RenderSurfaceBase* surface, int32_t hintA, int32_t hintB) = 0;

    // Never 1 to 10, -1 or -2, and never reused within a run; any thread may ask.
    virtual int32_t CreateTextureID();
    virtual void FreeTextureID(int32_t textureID);
    virtual void RegisterNativeTexture(int32_t textureID, void* nativeTexture);
    virtual void UnregisterNativeTexture(int32_t textureID);
    virtual void UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize,
                                 int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                 int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel,
                                        int x, int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize,
                                   int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width,
                                 int height, int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(int32_t textureID) = 0;
    virtual SparseTextureInfo CreateSparseTexture(int32_t textureID, int width, int height, int format,
                                                  int mipCount, int colorSpace);
    virtual void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mipLevel,
                                         const uint8_t* data, size_t dataSize, int rowPitch);
    // Whether uploads return before the texture is made (a render worker makes it later).
    virtual bool HasAsyncTextureUpload();

    // When false, the player loop resets the frame statistics at the start of each update.
    virtual bool HandlesFrameStatsReset() = 0;
    // Frames. BeginFrame sets and EndFrame clears the inside-frame flag.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameAndCount(int frameID);
    virtual void SetDynamicVBOFrameHint(uint16_t frame);
    // False while the device is lost.
    virtual bool IsValidState() = 0;
    // Tries to recover a lost device; false when it cannot.
    virtual bool HandleInvalidState();
    virtual void RealDeviceHook();
    // Waits until the device has executed everything it was given.
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    virtual void AcquireThreadContext();
    virtual void ReleaseThreadContext();

    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // Reads a rectangle of the back buffer as RGBA bytes, rows bottom first; false on failure.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) = 0;
    virtual bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                       int width, int height) = 0;
    // Applies pending matrix and state changes.
    virtual void BeforeDrawCall() = 0;
    virtual void ReservedDeviceHook(int value);
    virtual void RebindBackBuffer(int contextKey);

    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SyncStats();
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void SetTextureName(int32_t textureID, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);
    virtual void ResetDevice() = 0;
    virtual void FlushRecordedCommands();
    virtual int GetDefaultRTFormat() const;
    virtual int GetDefaultHDRRTFormat() const;
    virtual void* GetNativeDevicePointer();
    virtual void* GetNativeTexturePointer(int32_t textureID);
    virtual void IssuePluginEvent(int eventID);
    virtual void InvokeExternalCallback(ExternalDeviceCallback callback, int userValue);

    // Any thread may ask; identifiers are never reused within a run.
    virtual uint32_t CreateComputeBufferID();
    virtual void FreeComputeBufferID(uint32_t bufferID);
    virtual void SetComputeBufferData(uint32_t bufferID, const void* data, size_t size);
    virtual void GetComputeBufferData(uint32_t bufferID, void* destination, size_t size);
    virtual void CopyComputeBufferCount(uint32_t sourceID, uint32_t destinationID,
                                        uint32_t destinationOffset);
    virtual void SetRandomWriteTargetTexture(int index, int32_t textureID);
    virtual void SetRandomWriteTargetBuffer(int index, uint32_t bufferID);
    virtual void ClearRandomWriteTargets();
    virtual bool HasActiveRandomWriteTarget() const;
    virtual ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size);
    virtual void DestroyComputeProgram(ComputeProgram* program);
    // Reconciles the kernel's bindings with the program's reflection: mode 0 empties the kernel's
    // lists first, mode 1 only updates their entries, others append.
    virtual void SetupComputeProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                             std::vector<ComputeUniform>& members, int mode);
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs);
    virtual void DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs);
    virtual void CreateComputeBuffer(uint32_t bufferID, size_t count, size_t stride, uint32_t flags);
    virtual void DestroyComputeBuffer(uint32_t bufferID);
    // The uniform as the program's reflection describes it (SetupComputeProgramBindings' members).
    virtual void SetComputeUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes,
                                   const void* data);
    // Uploads buffer i's sizes[i] bytes at data + offsets[i] when bit i of the mask is set, and
    // binds each buffer with a binding point of 0 or more.
    virtual void UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask,
                                              const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                              const int32_t* bindPoints);
    virtual void UpdateComputeResources(const ComputeResourceBindings& resources);
    virtual void NotifyComputeProgram(ComputeProgram* program);
    virtual void DispatchComputeProgram(ComputeProgram* program, int threadGroupsX, int threadGroupsY,
                                        int threadGroupsZ);
    // Neither does anything on the OpenGL ES and Metal devices (a dispatch binds its own program);
    // the threaded client carries both to its real device.
    virtual void BindComputeProgram(ComputeProgram* program);
    // A procedural draw of the topology with the program, its arguments in a compute buffer at a
    // byte offset.
    virtual void DrawFromComputeBuffer(ComputeProgram* program, GfxPrimitiveType topology, uint32_t bufferID,
                                       uint32_t offset);
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID,
                                          uint32_t offset);

    virtual void SetStereoTarget(int eye);
    virtual void ForwardToStereoModuleA(int argument);
    virtual void ForwardToStereoModuleB(int argument);
    virtual void ForwardToStereoModuleC(int argument);
    virtual bool QueryDeviceFlagA();
    // Part of the key of cached per-camera render state.
    virtual int GetActiveDisplayIndex();
    virtual bool QueryDeviceFlagB();
    virtual bool SetActiveDisplayIndex(int displayIndex);

    // Runs queued texture and mesh uploads for at most timeSliceMs and keeps the staging buffer at
    // least bufferSizeMB large.
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) = 0;
    virtual bool SyncAsyncResourceUpload(int unused, void* command, uint32_t fence,
                                         int stagingBufferSizeMB) = 0;
    virtual void CopyBuiltinStateFrom(const GfxDevice& other);
    // Waits for the fence when set, then runs the callback.
    virtual void ExecuteAsync(DeviceAsyncCallback callback, void* argument, JobGroupHandle& fence);
    // Keeps the stencil reference of a pass whose stencil state is not applied (stencil disabled in
    // the pass context), for a later SetStencilState.
    virtual void SetStencilReferenceOnly(int stencilRef);

protected:
    // Allocated with new; the device deletes it.
    virtual DynamicVBO* CreateDynamicVBO() = 0;

public:
    // Created on first use.
    DynamicVBO& GetDynamicVBO();
    void ReleaseDynamicVBO();
    // The immediate-mode state, made on first use (after the capabilities are known).
    ImmediateModeState& GetImmediateMode();
    // Shut-down step of every concrete device: the immediate-mode buffers go through DeleteBuffer.
    void ReleaseImmediateMode();

    // A vertex buffer of constant 8-byte elements (kind 0: FF FF FF FF 00 00 00 00, kind 1:
    // 00 00 FF 00 FF 00 00 00) for meshes lacking a channel; null when the device makes no buffers.
    VertexStreamSource GetDefaultVertexBuffer(int kind, int vertexCount);
    // Shut-down step of every concrete device: the default streams go through DeleteBuffer.
    void DeleteDefaultVertexBuffers();

    // Every live buffer of a kind is in that kind's list while linked.
    void LinkBuffer(GfxBuffer& buffer);
    static void UnlinkBuffer(GfxBuffer& buffer);
    template <class Function> void ForEachBuffer(GfxBufferKind kind, Function function)
    {
        for (GfxBufferListNode* node = m_BufferLists[kind]->next; node != m_BufferLists[kind];)
        {
            GfxBufferListNode* next = node->next;
            function(*static_cast<GfxBuffer*>(node));
            node = next;
        }
    }

    // A handle for ScheduleGeometryJob; 0 when none is left.
    uint32_t CreateGeometryJobHandle() { return m_GeometryJobHandles.Allocate(); }
    // The device's own job list: a threaded client's jobs run there under the client's handles.
    GeometryJobTasks& GetGeometryJobTasks() { return m_GeometryJobs; }

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsRecording() const { return m_Recording; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetCullingInverted() const { return m_CullingInverted; }
    CullMode GetForceCullMode() const { return m_ForcedCullMode; }
    int32_t GetPlatformValue() const { return m_PlatformValue; }
    int32_t GetSecondPlatformValue() const { return m_SecondPlatformValue; }
    int32_t GetAuxiliaryState() const { return m_AuxiliaryState; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    int GetStencilReference() const { return m_StencilReference; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    // The per-object matrix slots of the program bound to a stage (the device's empty set when none).
    const BuiltinMatrixParamSlots* GetBuiltinMatrixSlots(ShaderStage stage) const
    {
        return m_StageMatrixSlots[stage];
    }
    void SetBuiltinMatrixSlots(ShaderStage stage, const BuiltinMatrixParamSlots* slots);

    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }

protected:
    VersionedHandlePool& GetGeometryJobHandles() { return m_GeometryJobHandles; }
    // Logs an error when one of the instructions' handles is not live in this device's pool.
    bool AreGeometryJobHandlesLive(const GeometryJobInstruction* instructions, int count) const;

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_Recording = false;
    bool m_DeviceFlag = false;
    int32_t m_PrivateValue = -1;
    GfxBuffer* m_DefaultVertexBuffers[2] = {};
    const BuiltinMatrixParamSlots* m_StageMatrixSlots[kShaderStageCount];
    BuiltinMatrixParamSlots m_EmptyMatrixSlots;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_AuxiliaryState = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_CullingInverted = false;
    CullMode m_ForcedCullMode = kCullUnknown;
    GfxDeviceRenderer m_Renderer;
    int32_t m_PlatformValue = 0;
    int m_StencilReference = 0;
    int32_t m_SecondPlatformValue = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;

private:
    void ResetState();

    GeometryJobTasks m_GeometryJobs;
    VersionedHandlePool m_GeometryJobHandles;
    DynamicVBO* m_DynamicVBO = nullptr;
    ImmediateModeState* m_ImmediateMode = nullptr;
    DynamicBatchState m_DynamicBatch;
    GfxBufferListNode* m_BufferLists[kGfxBufferKindCount] = {};
};

// The threadable devices (OpenGL ES, Metal) bind shaders on the thread that owns them.
class GfxThreadableDevice : public GfxDevice
{
public:
    using GfxDevice::GfxDevice;

    // Logs an error: threadable devices bind through SetShadersThreadable.
    void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const GpuProgramPropertySources& sources) override;

    virtual void SetWorkerOwned(bool workerOwned) = 0;
    virtual void SetShadersThreadable(GpuProgram* const* programs,
                                      const GpuProgramParameters* const* parameters,
                                      const uint8_t* const* propertyBlocks) = 0;
    virtual bool Init(int apiLevel) = 0;
    virtual int GetContextState() = 0;
    virtual void SetDesktopStateFlag(bool enable) = 0;
};

// The rendering core's clearing quad (the built-in clear shader's pass for the flags, drawn over
// the viewport), through which a device clears part of a begun pass. Filled by the rendering core;
// empty, such a clear does nothing.
typedef void (*ClearWithQuadFunction)(uint32_t clearFlags, const ColorRGBAf& color);
void SetClearWithQuadFunction(ClearWithQuadFunction function);
ClearWithQuadFunction GetClearWithQuadFunction();
void ClearWithQuadThroughSlot(uint32_t clearFlags, const ColorRGBAf& color);

// Context lost: reloads device resources. Flag 4 re-uploads textures, 2 reports that shaders cannot
// be reloaded here, 1 re-activates the back buffer and recreates render textures.
void ReloadDeviceResources(uint32_t flags);

// Turns a rectangle measured from the bottom of a target into one measured from its top.
void FlipRectInTarget(RectT<int>& rect, int targetHeight);
// A screen rectangle as the device takes it for viewports and read-backs: unchanged on this
// platform's devices.
RectT<int> AdjustRectForDevice(const RectT<int>& rect);

// The current device. Start-up installs it once created and clears it before destroying it; while
// installed it also receives the sampler settings of textures (TextureParamsDevice).
bool HasGfxDevice();
// Only while HasGfxDevice.
GfxDevice& GetGfxDevice();
void SetGfxDevice(GfxDevice* device);
// The device that executes the commands: the current one, as no render thread exists here.
GfxDevice& GetRealGfxDevice();
