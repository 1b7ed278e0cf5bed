#pragma once
#include <memory>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramBindingGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/VertexDeclarationGLES.h"

// The graphics device over OpenGL ES 2, ES 3 and desktop core GL. Every GL call goes through its
// GL API object, every render-target operation through the framebuffer manager of the current
// context; on top it keeps the matrices and the render-state objects with their filter.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // False when no GL context could be made current (the shell has none to give).
    bool Init(int apiLevel) override;
    // The same with the GL entry points taken from lookup (a test's draw tap).
    bool Init(int apiLevel, const GLProcLookup& lookup);

    void InvalidateState() override;
    void PrepareForExternalCall() override;
    void RestoreAfterExternalCall() override;
    int GetApiLevel() const override;
    void BlendBarrier() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool) override {}

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetCullingInverted(bool inverted) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.worldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_State.projectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_State.projectionMatrix; }
    void SetTransformFlipsWinding(bool flips) override;

    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    RectT<int> GetScissorRect() const override { return m_State.scissor; }

    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void UpdateConstantBuffer(int32_t bufferID, const void* data, size_t size) override;
    bool IsShaderActive(ShaderStage stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetStereoTarget(int eye) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    // The framebuffer takes the pair as its default set-up, then the device's back-buffer records.
    RenderSurfaceBase* SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    int GetActiveRenderTargetCount() override;
    size_t GetRenderSurfaceStructSize(bool colorSurface) const override;
    bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceHint(RenderSurfaceBase*, int32_t, int32_t) override {}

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
    SparseTextureInfo CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount,
                                          int colorSpace) override;
    void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mipLevel, const uint8_t* data,
                                 size_t dataSize, int rowPitch) override;
    void RegisterNativeTexture(int32_t textureID, void* nativeTexture) override;
    // Forgets the record; the GL texture stays alive (its owner made it).
    void UnregisterNativeTexture(int32_t textureID) override;
    void* GetNativeTexturePointer(int32_t textureID) override;
    void SetTextureName(int32_t textureID, const char* name) override;

    bool HandlesFrameStatsReset() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadContext() override;
    void ReleaseThreadContext() override;
    void RebindBackBuffer(int contextKey) override;
    void ResetDevice() override;

    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    // Starts the render pass, uploads the built-in matrices whose inputs changed and commits the
    // constant buffers.
    void BeforeDrawCall() override;

    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    using GfxDevice::GetVertexDeclaration;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels) override;
    // Inputs are bound by the current program's channel assignment; without a program, by the
    // usual input of each channel in channelMask.
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    // The arguments come from a compute buffer; an unknown one draws nothing.
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t offset) override;
    size_t GetVertexDeclarationCount() const { return m_VertexDeclarations.GetCount(); }
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    bool SyncAsyncResourceUpload(int unused, void* command, uint32_t fence, int stagingBufferSizeMB) override;
    bool QueryDeviceFlagB() override { return false; }
    bool SetActiveDisplayIndex(int) override { return false; }

    void SetWorkerOwned(bool) override {}
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* propertyBlocks) override;
    int GetContextState() override;
    void SetDesktopStateFlag(bool enable) override;

    // Compute (GfxDeviceGLESCompute.cpp); nothing happens without compute support.
    void SetComputeBufferData(uint32_t bufferID, const void* data, size_t size) override;
    void GetComputeBufferData(uint32_t bufferID, void* destination, size_t size) override;
    void CopyComputeBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, uint32_t bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    // The caller's handle is dangling afterwards.
    void DestroyComputeProgram(ComputeProgram* program) override;
    void SetupComputeProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                     std::vector<ComputeUniform>& members, int mode) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs) override;
    void DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs) override;
    // Zeroes the identifiers.
    void DestroyComputeConstantBuffers(int count, uint32_t* bufferIDs);
    void CreateComputeBuffer(uint32_t bufferID, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(uint32_t bufferID) override;
    void SetComputeUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes,
                           const void* data) override;
    void UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindPoints) override;
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void DispatchComputeProgram(ComputeProgram* program, int threadGroupsX, int threadGroupsY,
                                int threadGroupsZ) override;
    ComputeGLES& GetCompute() { return *m_Compute; }

    // Transform-feedback skinning (GfxDeviceGLESSkinning.cpp); null pose buffers without it.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* boneMatrices, int count) override;
    void SkinOnGPU(const GPUSkinningInfo& info) override;

    GLApiGLES& GetApi() { return m_Api; }
    DeviceStateGLES& GetState() { return m_State; }
    ContextMapGLES& GetContextMap() { return *m_ContextMap; }
    // The framebuffer manager of the current context.
    FramebufferGLES& GetFramebuffer() { return *m_ContextMap->GetCurrentFramebuffer(); }

protected:
    DynamicVBO* CreateDynamicVBO() override;

private:
    void ResetDeviceState();
    // The record of the ID with a GL texture, made (with the given dimension) when it has none.
    TextureGLES* TextureForWrite(int32_t textureID, int target);
    void BeforeTextureUpload();
    // A built-in matrix held in the bound program's constant buffer of the key (name | size << 16).
    void WriteMatrixToConstantBuffer(uint32_t key, uint32_t byteOffset, const Matrix4x4f& matrix);

    // Whether this frame's first upload already waited (process-wide, cleared by EndFrame).
    static bool s_UploadFinishedThisFrame;

    std::unique_ptr<ContextMapGLES> m_ContextMap;
    GLApiGLES m_Api;
    DeviceStateGLES m_State;
    GlslProgramBindingGLES m_Programs{*this};
    VertexDeclarationCacheGLES m_VertexDeclarations;
    std::unique_ptr<ComputeGLES> m_Compute;
    Matrix4x4f m_ViewMatrix;
    GLContextLevel m_Level = 0;
    bool m_Initialized = false;
    bool m_OwnsTextureIdMap = false;
};

// The device for renderer code 8 (ES 2), 11 (ES 3) or 17 (desktop core); null when it cannot start.
GfxDeviceGLES* CreateGfxDeviceGLES(int rendererCode, const GLProcLookup& lookup = GetDefaultGLProcLookup());
// The lookup the device factory's OpenGL ES device takes its entry points from: the default, or
// one a test hands the player's device (null: the default again). Read at the device's creation.
void SetFactoryGLProcLookup(const GLProcLookup* lookup);
const GLProcLookup& GetFactoryGLProcLookup();
