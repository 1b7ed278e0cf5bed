#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Threaded/ClientStateObject.h"
#include "Runtime/GraphicsDevice/Threaded/DisplayListPatch.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Threads/StreamRingBuffer.h"

class GfxDeviceWorker;
class ThreadedDisplayList;
struct ThreadedComputeConstantBuffer;
class ThreadedVertexDeclarationCache;

// A stream the client writes commands to: the main ring the worker reads, or the growable buffer
// of a display-list recording. Starts idle (no buffer).
struct CommandStreamHolder
{
    StreamRingBuffer* stream = nullptr;
    // The render-state tag of the state this stream's commands leave behind.
    int32_t renderStateTag = 0;
    // What the stream's last shader binding made active, by stage.
    uint8_t stageActive[kShaderStageCount] = {};
    bool shaderSet = false;
    // A recording's patches, the lists it calls (one reference each, handed to the new list) and
    // whether it holds one-time work that must not be replayed.
    DisplayListPatches patches;
    dynamic_array<ThreadedDisplayList*> calledLists;
    bool notReplayable = false;
};

// The client's render surface: the description callers read at once, the real device's record
// (filled by the worker while serializing) and, while statistics are timing, what the surface
// holds: 0 nothing known, 1 cleared, 2 drawn into, 3 left while holding content. Allocated under
// "GfxDevice"; the worker writes only the real record and, when platform creation fails, bit 64
// of the flags.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface;
    int32_t contentState;
};

// The real device's record of a client surface; null stays null.
RenderSurfaceBase* RealSurfaceOf(RenderSurfaceBase* surface);
// The set-up with each surface replaced by its real record (the real back buffer's for null).
RenderTargetSetup RealTargetSetup(GfxDevice& realDevice, const RenderTargetSetup& setup);
// Gives the real record the description and creates its storage; on failure bit 64 goes into both
// records' flags.
bool CreateRealSurfacePlatform(GfxDevice& realDevice, ClientRenderSurface& surface,
                               const RenderSurfaceBase& description, uint32_t createFlags);

// The device the engine calls when a render worker executes the real device. Each operation either
// forwards the call to the real device on the calling thread or records a command for the worker
// (GfxCommandStream), by one of three rules:
// - S: forward unless serializing (recording for the worker or into a display list);
// - T: forward unless threaded; for what belongs to the worker's timeline (fences, the thread
//   context, statistics of batches), recorded even while the main thread holds the context;
// - E: forward only when neither threaded nor serializing.
// Reads of render state answer from copies kept on the main thread (the mirror), so they never
// wait for the worker. Only the main thread calls the client.
class GfxDeviceClient : public GfxDevice
{
public:
    enum
    {
        kMainStreamSize = 8 * 1024 * 1024,
        kWorkerNestingCapacity = 4,
        kBlendPresetCount = 16,
        kDepthPresetCount = 18,
        kRasterPresetCount = 3,
    };

    GfxDeviceClient(bool threaded, uint32_t options);
    ~GfxDeviceClient() override;

    // Starts the worker with the real device for the renderer code and attaches it; false (and no
    // device) when the device cannot be made.
    bool StartWorker(GfxDeviceRenderer renderer);
    // The same over a device the caller made (the worker owns it from here on).
    bool StartWorker(GfxThreadableDevice* device);
    // Attaches (null: detaches) the executing device and makes the preset state objects on it.
    void SetRealDevice(GfxThreadableDevice* device);

    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    uint32_t GetOptions() const { return m_Options; }
    StreamRingBuffer* GetCurrentStream() const { return m_CurrentStream; }
    bool IsPresentPending() const { return m_PresentPending; }
    uint32_t GetPresentCount() const { return m_PresentCount; }
    int GetScissorState() const { return m_ScissorState; }
    uint32_t GetMatrixDirtyBits() const { return m_MatrixDirty; }
    ClientRenderSurface& GetBackBufferColorRecord() { return m_BackBufferColorRecord; }
    ClientRenderSurface& GetBackBufferDepthRecord() { return m_BackBufferDepthRecord; }
    size_t GetStateMapSize() const { return m_BlendMap.size() + m_StencilMap.size() + m_RasterMap.size(); }

    // Core.
    void InvalidateState() override;
    void PrepareForExternalCall() override {}
    void RestoreAfterExternalCall() override {}
    int GetApiLevel() const override;
    void SetPlatformValue(int32_t value) override;
    void SetAuxiliaryState(int32_t value) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void RealDeviceHook() override;
    void AcquireThreadContext() override;
    void ReleaseThreadContext() override;
    void ResetDevice() override {}
    void FlushRecordedCommands() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    bool IsRenderTargetSizeValid(int width, int height) override;
    void* GetNativeDevicePointer() override;
    void* GetNativeTexturePointer(int32_t textureID) override;
    bool QueryDeviceFlagA() override;
    int GetActiveDisplayIndex() override { return m_FrameValue; }
    void CopyBuiltinStateFrom(const GfxDevice& other) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_ActiveDepthSurface; }
    int GetActiveRenderTargetCount() override { return m_ActiveColorSurfaceCount; }
    size_t GetRenderSurfaceStructSize(bool colorSurface) const override;
    bool HandlesFrameStatsReset() override { return true; }
    // The flag only where the capabilities offer random writes.
    bool HasActiveRandomWriteTarget() const override;

    // Frames, fences and statistics.
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameAndCount(int frameID) override;
    void FinishRendering() override;
    void RebindBackBuffer(int contextKey) override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SyncStats() override;
    void AddSetPassCallStats() override;

    // The render-state mirror.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetCullingInverted(bool inverted) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetLODFade(float fade) override;
    void SetTransformFlipsWinding(bool flips) override;
    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectT<int> GetScissorRect() const override { return m_ScissorRect; }
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    // Buffers, vertex declarations, draws and skinning (GfxDeviceClientBuffers).
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t offset) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* boneMatrices,
                              int count) override;
    void SkinOnGPU(const GPUSkinningInfo& info) override;
    // ThreadedDynamicVBO's commands: a released chunk's written bytes under its handle, and a draw
    // of it (no ranges: the whole chunk).
    void RecordDynamicVBOChunk(const DynamicVBOChunkHandle& handle, uint32_t stride, uint32_t vertexCount,
                               uint32_t indexCount, int32_t topology, const void* vertices, const uint16_t* indices);
    void RecordDynamicVBODraw(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                              uint32_t availableChannels, VertexDeclaration* declaration,
                              const DynamicVBOSubRange* ranges, int rangeCount);

    // Render surfaces, targets, clears and read-backs (GfxDeviceClientSurfaces).
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    int GetCurrentTargetWidth() override;
    int GetCurrentTargetHeight() override;
    RenderSurfaceBase* SetBackBufferColorDepthSurface(RenderSurfaceBase* color,
                                                      RenderSurfaceBase* depth) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceHint(RenderSurfaceBase* surface, int32_t hintA, int32_t hintB) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void ForgetActiveSurfaceContents() override;
    void ForgetSurfaceContents(RenderSurfaceBase* surface) override;
    void BeforeDrawCall() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;

    // Textures (GfxDeviceClientTextures).
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override;
    void UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, int format, int mipCount, uint32_t uploadFlags, int usageMode,
                         int colorSpace) override;
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                int y, int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height,
                         int depth, int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int32_t textureID) override;
    void RegisterNativeTexture(int32_t textureID, void* nativeTexture) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    SparseTextureInfo CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount,
                                          int colorSpace) override;
    void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mipLevel, const uint8_t* data,
                                 size_t dataSize, int rowPitch) override;
    void SetTextureName(int32_t textureID, const char* name) override;
    bool HasAsyncTextureUpload() override;

    // Shaders and their values (GfxDeviceClientShaders).
    void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const GpuProgramPropertySources& sources) override;
    bool IsShaderActive(ShaderStage stage) const override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int32_t programType, const char* source,
                                 GpuProgramCreationOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void UpdateConstantBuffer(int32_t bufferID, const void* data, size_t size) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // Compute and its random-write targets (GfxDeviceClientCompute).
    void SetComputeBufferData(uint32_t bufferID, const void* data, size_t size) override;
    void GetComputeBufferData(uint32_t bufferID, void* destination, size_t size) override;
    void CopyComputeBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, uint32_t bufferID) override;
    void ClearRandomWriteTargets() override;
    // A handle the worker fills; destroying it frees the handle too.
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram* program) override;
    void SetupComputeProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                     std::vector<ComputeUniform>& members, int mode) override;
    void SetComputeUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes,
                           const void* data) override;
    // The client's own identifiers, each naming a handle the worker fills with the real one; at
    // most 16 a call (more are refused with a logged error).
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs) override;
    void DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs) override;
    void CreateComputeBuffer(uint32_t bufferID, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(uint32_t bufferID) override;
    void UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindPoints) override;
    // Nothing without resources; at most 16 of each kind.
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void DispatchComputeProgram(ComputeProgram* program, int threadGroupsX, int threadGroupsY,
                                int threadGroupsZ) override;
    void BindComputeProgram(ComputeProgram* program) override;
    void DrawFromComputeBuffer(ComputeProgram* program, GfxPrimitiveType topology, uint32_t bufferID,
                               uint32_t offset) override;
    // Null for an identifier the client did not give out (or already destroyed).
    ThreadedComputeConstantBuffer* FindComputeConstantBuffer(uint32_t bufferID) const;

    // Display lists (GfxDeviceClientDisplayLists). One recording at a time: a second
    // BeginRecording is refused with a logged error.
    void BeginRecording();
    // Ends the recording and calls the new list once with the sheet; false (and no list) when the
    // recording held one-time work. Otherwise the caller owns the list's reference.
    bool EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* sheet);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    // ThreadedDisplayList::Call: recorded with the patch values while serializing (into a
    // recording too: the recording then holds the list), else patched and played here.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet);

    // Geometry jobs, batch statistics, the dynamic buffer's frame and the release of shared data
    // (GfxDeviceClientJobs), all on the worker's timeline: jobs take the client's handles and run in
    // the real device's job list, whose syncs the worker makes in stream order. Dynamic batches are
    // the base device's, transformed here into the client's dynamic buffer, so the worker never
    // reads mesh memory the main thread may change meanwhile; their counts travel.
    void ScheduleGeometryJob(JobFunc* job, const GeometryJobInstruction* instructions, int count) override;
    // Threaded, the chunk handle is the client's and reaches the caller before the worker ran.
    void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                              GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut) override;
    bool SyncGeometryJob(uint32_t handle) override;
    void SyncAllGeometryJobs() override;
    void AddBatchStats(int primitives, int vertices, int objects) override;
    void AddDynamicBatchStats(int primitives, int vertices, int objects) override;
    void SetDynamicVBOFrameHint(uint16_t frame) override;
    // The last reference goes on the worker, after every command recorded before that may use it.
    void ReleaseSharedMeshData(ThreadSharedObject* data) override;
    void ReleaseSharedTextureData(ThreadSharedObject* data) override;
    void ReleaseAsyncCommandArg(ThreadSharedObject* argument) override;

    // Immediate mode (GfxDeviceClientImmediate): each call travels; the worker's device collects.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    // Asynchronous uploads, plug-in events, external callbacks and module notifications
    // (GfxDeviceClientAsync): run by the real device where it executes.
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    bool SyncAsyncResourceUpload(int unused, void* command, uint32_t fence, int stagingBufferSizeMB) override;
    void IssuePluginEvent(int eventID) override;
    void InvokeExternalCallback(ExternalDeviceCallback callback, int userValue) override;
    void SetStereoTarget(int eye) override;
    void ForwardToStereoModuleA(int argument) override;
    void ForwardToStereoModuleB(int argument) override;
    void ForwardToStereoModuleC(int argument) override;
    // The asynchronous option: passed on, and true either way.
    bool SetActiveDisplayIndex(int displayIndex) override;

protected:
    DynamicVBO* CreateDynamicVBO() override;

private:
    void InitCommandStreams();
    void FillPresets();
    void CreatePresetStates();
    bool AttachStartedDevice(GfxThreadableDevice* device);

    // Commands go to the current stream (GfxCommandStream); operations that submit publish them.
    StreamRingBuffer& Stream() { return *m_CurrentStream; }
    template <class... Fields>
    static void RecordInto(StreamRingBuffer& stream, GfxCommand command, const Fields&... fields)
    {
        ::WriteCommand(stream, command);
        (WriteCommandField(stream, fields), ...);
    }
    template <class... Fields> void Record(GfxCommand command, const Fields&... fields)
    {
        RecordInto(Stream(), command, fields...);
    }
    // A name's length with its terminating zero, then its bytes.
    void RecordName(const char* name);
    // One-time work (uploads, names, destruction) keeps a recording from being replayed.
    void MarkNotReplayable()
    {
        if (m_RecordingDepth > 0) m_CurrentHolder->notReplayable = true;
    }
    // The thread-context hand-over always travels on the main ring: the worker must answer it now.
    void RecordContextHandOver(GfxCommand command);
    // Operations whose caller waits for the answer run on the calling thread while it may call the
    // real device (no worker thread, or the context held), whatever is being recorded.
    bool ForwardsWaits() const { return !m_Threaded || m_ThreadContextNesting > 0; }
    // For operations whose caller waits for the worker's answer: a recording would never answer.
    template <class... Fields> void RecordOnMainRingAndWait(GfxCommand command, const Fields&... fields)
    {
        StreamRingBuffer& mainRing = *m_Holders[0].stream;
        RecordInto(mainRing, command, fields...);
        mainRing.SubmitWriteData();
        WaitForWorker();
    }
    void WaitForWorker();
    // Content states are kept only while statistics are timing.
    bool IsTrackingContents() const { return m_Stats.IsMeasuring(); }
    // Rule E: uploads and sampler settings run on the calling thread only without a worker.
    bool ForwardsTextures() const { return !m_Threaded && !m_Serialize; }
    template <class Kind> Kind* CreateBuffer(GfxCommand command);
    void ReleaseShared(GfxCommand command, ThreadSharedObject* data);
    // Rule S for an operation whose command carries its arguments: the real device's call while
    // not serializing (false), else the command recorded (true; the caller submits where it must).
    template <class Forward, class... Fields>
    bool ForwardOrRecord(const Forward& forward, GfxCommand command, const Fields&... fields)
    {
        if (!m_Serialize)
        {
            if (m_RealDevice != nullptr) forward(*m_RealDevice);
            return false;
        }
        Record(command, fields...);
        return true;
    }
    bool CreateRenderSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags, GfxCommand command);
    // Drops a surface about to be freed from the active targets.
    void ForgetTarget(RenderSurfaceBase* surface);
    void Submit();
    // Submits and waits until the worker has answered.
    void SubmitAndWaitForReply();

    template <class DeviceState, class Description, class Map>
    DeviceState* CreateMappedState(Map& map, const Description& description, GfxCommand command);

    uint32_t m_Options;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    StreamRingBuffer* m_CurrentStream = nullptr;
    CommandStreamHolder m_Holders[2];
    CommandStreamHolder* m_CurrentHolder = nullptr;

    ClientBlendState m_BlendPresets[kBlendPresetCount];
    ClientDepthState m_DepthPresets[kDepthPresetCount];
    ClientRasterState m_RasterPresets[kRasterPresetCount];
    ClientStateMap<GfxBlendState, ClientBlendState> m_BlendMap;
    ClientStateMap<GfxStencilState, ClientStencilState> m_StencilMap;
    ClientStateMap<GfxRasterState, ClientRasterState> m_RasterMap;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint32_t m_MatrixDirty = 7;
    RectT<int> m_Viewport{0, 0, 0, 0};
    RectT<int> m_ScissorRect{0, 0, 0, 0};
    int m_ScissorState = -1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_RandomWriteTargetActive = false;
    std::map<uint32_t, ThreadedComputeConstantBuffer*> m_ComputeConstantBuffers;

    RenderSurfaceBase* m_ActiveColorSurfaces[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* m_ActiveDepthSurface = nullptr;
    int m_ActiveColorSurfaceCount = 1;
    ClientRenderSurface m_BackBufferColorRecord{};
    ClientRenderSurface m_BackBufferDepthRecord{};
    ThreadedVertexDeclarationCache* m_VertexDeclarations = nullptr;
    // The values of one stage while a binding is laid out.
    GpuProgramValueBuffer m_ShaderValues{kMemDynamicArray};

    bool m_PresentPending = false;
    uint32_t m_PresentCount = 0;
    uint32_t m_CPUFence = 0;
    int m_ThreadContextNesting = 0;
    int m_FrameValue = 0;
};
