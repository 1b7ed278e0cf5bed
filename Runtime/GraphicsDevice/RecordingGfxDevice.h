#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/VertexData.h"

// A graphics device that draws nothing and records every call, in order, as a line of text
// ("BeginFrame", "AsyncResourceUpload 2 4", ...), for tests of the code that drives a device.
// It keeps the state it is given (matrices, viewport, sRGB write, inside-frame flag), answers
// screenshots from a back buffer the test supplies, and can be put into the lost state.
// Calls go to the device's own list, or to a list the test shares with other recorders.
class RecordingGfxDevice : public GfxDevice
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

    // Lost-device simulation: while not valid, HandleInvalidState succeeds (and makes the device
    // valid again) only when recovery is allowed.
    void SetValidState(bool valid) { m_ValidState = valid; }
    void SetCanRecover(bool canRecover) { m_CanRecover = canRecover; }

    // The pixels CaptureScreenshot reads: width × height RGBA bytes, rows bottom first.
    void SetBackBuffer(int width, int height, std::vector<uint8_t> rgba);

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SyncAllGeometryJobs() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameAndCount() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    void SetDynamicVBOFrameHint(uint32_t frame) override;

    // Buffers keep their bytes in memory; declarations are distinct tokens, one per layout.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels) override;
    GfxBuffer* CreateVertexBuffer() override;
    GfxBuffer* CreateIndexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int usageFlags, size_t size, const void* data,
                      uint32_t flags) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const MeshBuffers& buffers, const DrawBuffersRange* ranges,
                     int rangeCount, uint32_t requiredChannels) override;
    VertexStreamSource GetDefaultVertexStream(int kind, uint32_t vertexCount) override;

    // The bytes a buffer holds, and its number in creation order (1 = first), as named in the calls.
    static const std::vector<uint8_t>& GetBufferBytes(const GfxBuffer* buffer);
    static int GetBufferNumber(const GfxBuffer* buffer);
    // The layout a declaration token was made for.
    const VertexChannelLayout& GetDeclarationLayout(const VertexDeclaration* declaration) const;
    size_t GetLiveBufferCount() const { return m_LiveBuffers; }
    // When set, buffer writes cannot be mapped (BeginBufferWrite answers null).
    void SetFailBufferWrites(bool fail) { m_FailBufferWrites = fail; }
    // While cleared, buffer calls and buffer draws are not recorded (the dynamic buffer, benchmarks).
    void SetRecordBufferCalls(bool record) { m_RecordBufferCalls = record; }

    void Record(const std::string& call) { m_Calls->push_back(call); }

protected:
    DynamicVBO* CreateDynamicVBO() override;

private:
    std::vector<std::string> m_OwnCalls;
    std::vector<std::unique_ptr<VertexChannelLayout>> m_Declarations;
    std::vector<std::unique_ptr<GfxBuffer>> m_DefaultStreams;
    size_t m_LiveBuffers = 0;
    int m_BufferCounter = 0;
    bool m_FailBufferWrites = false;
    bool m_RecordBufferCalls = true;
    std::vector<std::string>* m_Calls;
    bool m_ValidState = true;
    bool m_CanRecover = true;
    bool m_SRGBWrite = false;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    RectT<int> m_Viewport;
    int m_BackBufferWidth = 0;
    int m_BackBufferHeight = 0;
    std::vector<uint8_t> m_BackBuffer;
};

// The recording device's dynamic buffer: the real chunk logic (mode 1) over the device's memory
// buffers, recording taking, releasing and drawing chunks (not the buffer calls underneath). A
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

private:
    RecordingGfxDevice& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};
