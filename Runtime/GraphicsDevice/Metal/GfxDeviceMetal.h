#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Metal/ConstBufferRingMetal.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/PipelineStateMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderStateMetal.h"
#include "Runtime/GraphicsDevice/Metal/SamplerCacheMetal.h"
#include "Runtime/GraphicsDevice/Metal/VertexDeclarationMetal.h"

// The graphics device over Metal (renderer code 16), always created directly and called on the main
// thread. It takes the Metal device, queue and drawables from the shell and hands it back each
// frame's command buffer. README.md says which file holds what.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    enum
    {
        kMetalBindingStages = 6,
        kMetalTextureUnits = 32
    };

    GfxDeviceMetal();
    ~GfxDeviceMetal() override;

    // Nothing to do: Metal has no context to make current. The two after it answer 0.
    bool Init(int) override { return false; }
    int GetContextState() override { return 0; }
    void SetDesktopStateFlag(bool) override {}
    void SetWorkerOwned(bool) override {}

    void InvalidateState() override;
    void* GetNativeDevicePointer() override { return GetMetalDeviceState().device.get(); }

    // Frames and passes.
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return GetMetalDeviceState().setup.depth; }
    int GetActiveRenderTargetCount() override { return GetMetalDeviceState().setup.colorCount; }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectT<int> GetScissorRect() const override { return m_Scissor; }
    bool HandlesFrameStatsReset() override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    // Never waits: only read-backs wait for the GPU. A Metal device is never lost.
    void FinishRendering() override {}
    void ResetDevice() override {}

    // Render surfaces (GfxDeviceMetalSurfaces.cpp). Records hold their textures strongly: made,
    // copied and freed as objects. Creation answers false when Metal made no texture for a surface
    // with storage.
    size_t GetRenderSurfaceStructSize(bool) const override { return sizeof(RenderSurfaceMetal); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override { return AllocRenderSurfaceMetal(colorSurface); }
    void DeallocRenderSurface(RenderSurfaceBase* surface) override { DeallocRenderSurfaceMetal(surface); }
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    // The destination samples the source's resolve texture; the resolve is the source pass's store.
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetRenderSurfaceHint(RenderSurfaceBase*, int32_t, int32_t) override {}

    // Buffers.
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;

    // State objects: one per description, stored and marked for the next draw.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetCullingInverted(bool inverted) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetTransformFlipsWinding(bool flips) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetInvertProjectionMatrix(bool enable) override;

    // Programs (GfxDeviceMetalShaders.cpp): stages by the engine's numbering, each program keeps
    // its Metal stage (1 vertex, 2 fragment).
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* values) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    bool IsShaderActive(ShaderStage stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    // Forgets the program in every stage and the pipelines made with it.
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // Draws (GfxDeviceMetalDraw.cpp).
    using GfxDevice::GetVertexDeclaration;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void BeforeDrawCall() override;

    // Matrices, kept as the draws will read them.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;

    // Textures (GfxDeviceMetalTextures.cpp): the Metal texture of each texture ID in its entry of
    // the texture-ID map, with how it is sampled.
    void UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int32_t textureID) override;
    bool HasAsyncTextureUpload() override { return true; }
    // Only a texture this device already knows (registered or made under some ID) is taken: a raw
    // pointer from elsewhere cannot be checked to be a Metal texture.
    void RegisterNativeTexture(int32_t textureID, void* nativeTexture) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    void* GetNativeTexturePointer(int32_t textureID) override;
    void SetTextureName(int32_t textureID, const char* name) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
                          float mipBias, bool hasMipMap, int32_t colorSpace, int32_t compareMode) override;
    // Engine stages (0 vertex, 1 fragment); bindings already made are skipped.
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    // Metal stage 1 vertex, 2 fragment (others bind nothing): the texture and its sampler state to
    // the open encoder. False when the ID has no texture.
    bool BindTextureMetal(int stage, int unit, int samplerIndex, int32_t textureID);
    // The texture ID last bound at a Metal stage's unit, -1 for none.
    int32_t GetBoundTexture(int stage, int unit) const;
    size_t GetSamplerStateCount() const { return m_Samplers.GetCount(); }

    // Read-backs (GfxDeviceMetalReadback.cpp): the only waits for the GPU. Rows of the images come
    // bottom first; rectangles outside the target or the destination are refused, logged.
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    // While a pass is open: a copy on the GPU for a destination of the target's pixel format, else a
    // read converted into the destination's.
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;

    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    bool SyncAsyncResourceUpload(int unused, void* command, uint32_t fence, int stagingBufferSizeMB) override;

    ConstBufferRingMetal& GetConstBufferRing() { return m_ConstantRing; }
    const mtl::MTLBufferRef& GetWhiteVertexBuffer() const { return m_WhiteBuffer; }
    // What InvalidateState and the state setters mark for the next draw.
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    bool AreTexturesDirty() const { return m_TexturesDirty; }
    // The program bound to a Metal stage (1 vertex, 2 fragment), or null.
    const GpuProgramMetal* GetStageProgram(int stage) const { return stage >= 0 && stage < 6 ? m_Programs[stage] : nullptr; }
    size_t GetPipelineCount() const { return m_Pipelines.GetCount(); }
    size_t GetDepthStencilStateCount() const { return m_DepthStencilStates.GetCount(); }
    size_t GetVertexDeclarationCount() const { return m_VertexDeclarations.GetCount(); }

protected:
    DynamicVBO* CreateDynamicVBO() override;

private:
    // The vertex buffer bound at each index 1 to 4 and its offset (-1: none recorded).
    struct VertexBufferBinding
    {
        mtl::MTLBufferRef buffer;
        int64_t offset = -1;
    };

    // Depth-stencil state and stencil reference, then raster state, as marked for the draw.
    void ApplyDepthStencilState();
    void ApplyRasterState();
    void FillPipelineKey(PipelineKeyMetal& key, const VertexStreamSource* streams, int streamCount,
                         const VertexDeclarationMetal& declaration) const;

    // Bound again at the next draw once InvalidateState marked the textures.
    void BindMarkedTextures();

    ConstBufferRingMetal m_ConstantRing;
    SamplerCacheMetal m_Samplers;
    // By Metal stage and unit: the texture ID last bound, -1 for none.
    int32_t m_BoundTextures[kMetalBindingStages][kMetalTextureUnits];
    // By Metal stage: 0 unused, 1 vertex, 2 fragment, 3 to 5 unused by this device.
    GpuProgramMetal* m_Programs[6] = {};
    const GpuProgramParameters* m_ProgramParameters[6] = {};
    // The programs whose layout was last refused, so that one fault is logged once.
    const GpuProgram* m_OversizedLayout[2] = {};
    PipelineCacheMetal m_Pipelines;
    // Held, so that no later state takes its address while the encoder is thought to have it.
    mtl::MTLRenderPipelineStateRef m_CurrentPipeline;
    DepthStencilCacheMetal m_DepthStencilStates;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    std::map<GfxBlendState, DeviceBlendState> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState> m_RasterStates;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    VertexBufferBinding m_VertexBuffers[5];
    RectT<int> m_Viewport;
    RectT<int> m_Scissor;
    // Four 1.0 floats, for vertex inputs a mesh lacks.
    mtl::MTLBufferRef m_WhiteBuffer;
    // The frame at which the back-buffer records were last taken from the shell.
    int64_t m_BackBufferFrameStamp = -1;
    bool m_TransformFlipsWinding = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    // 1 world, 2 view, 4 projection.
    mutable uint32_t m_MatrixDirty = 7;
};

// The device for renderer code 16, or null when the shell has no Metal device (the capabilities
// are then untouched).
GfxDeviceMetal* CreateGfxDeviceMetal();
// The executing device when it is the Metal device, else null.
GfxDeviceMetal* GetExecutingDeviceMetal();
