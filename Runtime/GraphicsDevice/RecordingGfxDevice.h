#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

// A graphics device that draws nothing and records every call, in order, as a line of text
// ("BeginFrame", "AsyncResourceUpload 2 4", ...), for tests of the code that drives a device.
// It keeps the state it is given (matrices, viewport, scissor, sRGB write, render targets,
// inside-frame flag), makes one state object per description, keeps buffer contents in memory,
// answers screenshots from a back buffer the test supplies, and can be put into the lost state.
// Calls go to the device's own list, or to a list the test shares with other recorders.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    explicit RecordingGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x);
    ~RecordingGfxDevice() override;

    // The recorded calls; by default the device's own list.
    std::vector<std::string>& GetCalls() { return *m_Calls; }
    // Records into the given list from now on (null returns to the device's own).
    void RecordInto(std::vector<std::string>* calls);
    void ClearCalls() { m_Calls->clear(); }
    size_t CountCalls(const std::string& call) const;
    // Programs whose source contains the text are created unsupported (empty: none are).
    void SetFailingProgramText(std::string text) { m_FailingProgramText = std::move(text); }

    // Lost-device simulation: while not valid, HandleInvalidState succeeds (and makes the device
    // valid again) only when recovery is allowed.
    void SetValidState(bool valid) { m_ValidState = valid; }
    void SetCanRecover(bool canRecover) { m_CanRecover = canRecover; }

    // The pixels CaptureScreenshot reads: width × height RGBA bytes, rows bottom first.
    void SetBackBuffer(int width, int height, std::vector<uint8_t> rgba);

    // Platform creation of render surfaces fails while set.
    void SetFailSurfaceCreation(bool fail) { m_FailSurfaceCreation = fail; }
    // While set, ReadbackImage succeeds and reads zeros.
    void SetReadbackSucceeds(bool succeeds) { m_ReadbackSucceeds = succeeds; }
    // The bytes of the last 2D upload to a texture ID, or null when it had none.
    const std::vector<uint8_t>* GetUploadedTexture2D(int32_t textureID) const;
    // The device's live buffers (created and not yet deleted).
    size_t GetLiveBufferCount() const { return m_LiveBuffers; }
    // The bytes a buffer of this device holds; null for any other buffer.
    static std::vector<uint8_t>* GetBufferBytes(GfxBuffer* buffer);

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilReferenceOnly(int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetCullingInverted(bool inverted) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetTransformFlipsWinding(bool flips) override;
    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectT<int> GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const GpuProgramPropertySources& sources) override;
    bool IsShaderActive(ShaderStage stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    // Records the type and source; a source containing the failing text (see below) gives an
    // unsupported program, as a driver that refuses to compile it would.
    GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreationOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t bufferID, const void* data, size_t size) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(uint32_t channelMask) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void SyncAllGeometryJobs() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_ActiveTargets.depth; }
    int GetActiveRenderTargetCount() override { return m_ActiveTargets.colorCount; }
    // The set-up of the last SetRenderTargets.
    const RenderTargetSetup& GetActiveTargets() const { return m_ActiveTargets; }
    size_t GetRenderSurfaceStructSize(bool colorSurface) const override;
    bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceHint(RenderSurfaceBase* surface, int32_t hintA, int32_t hintB) override;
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
    bool HandlesFrameStatsReset() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameAndCount(int frameID) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void ResetDevice() override;
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    bool SyncAsyncResourceUpload(int unused, void* command, uint32_t fence, int stagingBufferSizeMB) override;
    void SetDynamicVBOFrameHint(uint16_t frame) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateEnd() override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void IssuePluginEvent(int eventID) override;
    void SetStereoTarget(int eye) override;
    void ForwardToStereoModuleA(int argument) override;
    void ForwardToStereoModuleB(int argument) override;
    void ForwardToStereoModuleC(int argument) override;
    bool SetActiveDisplayIndex(int displayIndex) override;
    // As a render worker's device: the hand-over of the thread context is recorded.
    void AcquireThreadContext() override;
    void ReleaseThreadContext() override;
    void SetWorkerOwned(bool) override {}
    // Binds as the main-thread entry does: what a test sees does not depend on the entry taken.
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const*) override
    {
        SetShadersMainThread(programs, parameters, GpuProgramPropertySources{});
    }
    bool Init(int) override { return true; }
    int GetContextState() override { return 0; }
    void SetDesktopStateFlag(bool) override {}

    void Record(const std::string& call)
    {
        if (m_Recording)
            m_Calls->push_back(call);
    }
    // While off, calls are not recorded (the dynamic buffer's own buffer calls, benchmarks).
    void SetRecording(bool recording) { m_Recording = recording; }

protected:
    DynamicVBO* CreateDynamicVBO() override;

private:
    std::vector<std::string> m_OwnCalls;
    std::string m_FailingProgramText;
    std::vector<std::string>* m_Calls;
    bool m_ValidState = true;
    bool m_CanRecover = true;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_ScissorEnabled = false;
    bool m_FailSurfaceCreation = false;
    bool m_ReadbackSucceeds = false;
    size_t m_LiveBuffers = 0;
    std::map<int32_t, std::vector<uint8_t>> m_Texture2DUploads;
    bool m_Recording = true;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    RectT<int> m_Viewport;
    RectT<int> m_Scissor;
    RenderTargetSetup m_ActiveTargets;
    std::map<GfxBlendState, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<GfxDepthState, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<GfxStencilState, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<GfxRasterState, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    int m_BackBufferWidth = 0;
    int m_BackBufferHeight = 0;
    std::vector<uint8_t> m_BackBuffer;
};

// A buffer of the recording device: its bytes live in memory, so tests can read what was uploaded
// or written.
template <class Base> class RecordingBuffer : public Base
{
public:
    std::vector<uint8_t> bytes;
};
typedef RecordingBuffer<VertexBuffer> RecordingVertexBuffer;
typedef RecordingBuffer<IndexBuffer> RecordingIndexBuffer;

// The recording device's dynamic buffer: the real chunk logic (mode 1) over the device's memory
// buffers. It records taking, releasing and drawing chunks, not the buffer calls underneath. A
// device of the null renderer gives no chunk.
class RecordingDynamicVBO : public GenericDynamicVBO
{
public:
    explicit RecordingDynamicVBO(RecordingGfxDevice& device);

    bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                   VertexDeclaration* declaration, const DynamicVBOSubRange* subRanges = nullptr,
                   int subRangeCount = 0) override;

    // The bytes of the last released chunk as the caller left them.
    const std::vector<uint8_t>& GetVertexBytes() const { return m_Vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    // The sub-ranges of the last DrawChunk (empty when it drew the whole chunk).
    const std::vector<DynamicVBOSubRange>& GetLastDrawRanges() const { return m_LastDrawRanges; }

private:
    RecordingGfxDevice& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<DynamicVBOSubRange> m_LastDrawRanges;
};
