#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/GfxBuffer.h"

class GfxDevice;
class GfxDeviceStats;

// Up to four shared-memory copies of a vertex or index buffer. A static buffer keeps one. A dynamic
// one moves to the next copy at its first write of each frame, so the processor writes a copy no
// frame in flight reads; a copy a frame in flight may still read is replaced by a new buffer with
// its contents. Draws bind the current copy.
struct BufferMetalCopies
{
    enum
    {
        kCopyCount = 4
    };
    struct Copy
    {
        mtl::MTLBufferRef buffer;
        // -1 while no write is open.
        int32_t writeOffset = -1;
        int32_t writeSize = -1;
        // The frame at which the copy became current.
        uint32_t frameStamp = 0;
    };

    Copy copies[kCopyCount];
    bool dynamic = false;
    int currentCopy = 0;
    // The frame of a dynamic buffer's last BeginBufferWrite.
    uint32_t lastWriteFrame = 0;
    int usageMode = 0;
    // UpdateBuffer's second value, kept for whoever reads it.
    int secondValue = 0;

    const mtl::MTLBufferRef& GetCurrentBuffer() const { return copies[currentCopy].buffer; }
};

template <class Base> class BufferMetalImpl : public Base, public BufferMetalCopies
{
public:
    // The current copy gets a new buffer of the buffer's size, its contents undefined.
    virtual void RecreateStorage();
};

// The copies of a buffer of the Metal device (either kind).
BufferMetalCopies& CopiesOf(GfxBuffer& buffer);

// The device operations on buffers; statistics go to the device's frame record. Both kinds are
// allocated under the device label and linked into the device's lists.
IndexBuffer* CreateIndexBufferMetal(GfxDevice& device);
VertexBuffer* CreateVertexBufferMetal(GfxDevice& device);
void DeleteBufferMetal(GfxBuffer* buffer);
void UpdateBufferMetal(GfxDeviceStats& stats, GfxBuffer* buffer, int usageMode, int secondValue, size_t size,
                       const void* data);
// Null, with "Illegal offset/size in BeginBufferWrite()", for a range outside the buffer; null too
// while the copy has no buffer (Metal could not make one).
void* BeginBufferWriteMetal(GfxDeviceStats& stats, GfxBuffer* buffer, size_t offset, size_t size);
void EndBufferWriteMetal(GfxBuffer* buffer);
void SetBufferNameMetal(GfxBuffer* buffer, const char* name);
