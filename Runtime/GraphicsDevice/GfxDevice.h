#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"

class DynamicVBO;
class SharedMeshData;
class VertexDeclaration;
struct DrawBuffersRange;
struct MeshBuffers;
struct VertexChannelLayout;
struct VertexStreamSource;

// A device buffer; the device keeps what it allocated behind it. Usage mode and size are those of
// the last UpdateBuffer that (re)allocated it.
class GfxBuffer
{
public:
    virtual ~GfxBuffer() = default;
    int usageMode = 0;
    size_t size = 0;
};

// The abstract graphics device through which all rendering code draws. The process has one
// current device (below); on this platform it is created directly on the main thread and every
// call runs there. The operations here are those the engine core and its neighbours call so far;
// the device code adds its own as it arrives, keeping these names.
class GfxDevice
{
public:
    explicit GfxDevice(GfxDeviceRenderer renderer);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Forget cached render state so that the next draw applies everything again.
    virtual void InvalidateState();

    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;

    // Render targets addressed from the top: the projection is flipped vertically while set.
    virtual void SetInvertProjectionMatrix(bool enable);
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }

    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;

    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;

    virtual void SetViewport(const RectT<int>& rect) = 0;
    virtual RectT<int> GetViewport() const = 0;

    // Null when the device has no declaration for these vertex channels.
    virtual VertexDeclaration* GetVertexDeclaration(uint32_t channelMask);
    // The declaration of eight channel records (stream, offset, format, dimension); the device owns
    // and caches it.
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels);

    // Buffers. Null when the device makes none.
    virtual GfxBuffer* CreateVertexBuffer();
    virtual GfxBuffer* CreateIndexBuffer();
    // (Re)allocates size bytes for the usage mode and copies data into them when given.
    virtual void UpdateBuffer(GfxBuffer* buffer, int usageMode, int usageFlags, size_t size, const void* data,
                              uint32_t flags);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    // Where to write size bytes from offset (0 = the whole buffer); null when it cannot be mapped.
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size);
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten);
    virtual void DeleteBuffer(GfxBuffer* buffer);
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const MeshBuffers& buffers, const DrawBuffersRange* ranges,
                             int rangeCount, uint32_t requiredChannels);
    // A constant stream for vertexCount vertices: kind 1 for normals and tangents, 0 for the rest.
    virtual VertexStreamSource GetDefaultVertexStream(int kind, uint32_t vertexCount);
    // Drops the reference an upload handed over once the device has consumed the data.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);

    // Waits for every pending geometry job.
    virtual void SyncAllGeometryJobs() = 0;

    // Frames. BeginFrame sets and EndFrame clears the inside-frame flag.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    bool IsInsideFrame() const { return m_InsideFrame; }
    virtual void PresentFrame() = 0;
    // Presents through the platform, which hands the frame's timings to the shell.
    virtual void PresentFrameAndCount();
    // False while the device is lost.
    virtual bool IsValidState() = 0;
    // Tries to recover a lost device; false when it cannot.
    virtual bool HandleInvalidState();
    // Waits until the device has executed everything it was given.
    virtual void FinishRendering() = 0;

    // Reads a rectangle of the back buffer as RGBA bytes, rows bottom first; false on failure.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination) = 0;

    // Frame statistics, read by the shell when a frame is presented.
    virtual void ResetFrameStats() = 0;
    virtual void BeginFrameStats() = 0;
    virtual void EndFrameStats() = 0;

    // Runs queued texture and mesh uploads for at most timeSliceMs and keeps the staging buffer at
    // least bufferSizeMB large.
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) = 0;

    // Created on first use.
    DynamicVBO& GetDynamicVBO();
    void ReleaseDynamicVBO();
    virtual void SetDynamicVBOFrameHint(uint32_t frame);

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }

protected:
    // Allocated with new; the device deletes it.
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    bool m_InsideFrame = false;
    bool m_InvertProjectionMatrix = false;
    bool m_CullingInverted = false;
    int m_ForcedCullMode = -1;

private:
    GfxDeviceRenderer m_Renderer;
    DynamicVBO* m_DynamicVBO = nullptr;
};

// The current device. Start-up installs it once created and clears it before destroying it.
bool HasGfxDevice();
// Only while HasGfxDevice.
GfxDevice& GetGfxDevice();
void SetGfxDevice(GfxDevice* device);
// The device that executes the commands: the current one, as no render thread exists here.
GfxDevice& GetRealGfxDevice();
