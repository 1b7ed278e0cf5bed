#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/Memory/MemoryManager.h"

template <class Base> void BufferMetalImpl<Base>::RecreateStorage()
{
    copies[currentCopy].buffer = NewMetalBuffer(nullptr, this->GetBufferSize());
}

template class BufferMetalImpl<IndexBuffer>;
template class BufferMetalImpl<VertexBuffer>;

namespace
{
using IndexBufferMetal = BufferMetalImpl<IndexBuffer>;
using VertexBufferMetal = BufferMetalImpl<VertexBuffer>;

bool IsUsableRange(size_t offset, size_t size, size_t total)
{
    return offset <= total && size <= total - offset;
}
} // namespace

BufferMetalCopies& CopiesOf(GfxBuffer& buffer)
{
    if (buffer.GetKind() == kGfxBufferKindIndex) return static_cast<IndexBufferMetal&>(buffer);
    return static_cast<VertexBufferMetal&>(buffer);
}

IndexBuffer* CreateIndexBufferMetal(GfxDevice& device)
{
    auto* buffer = NewObjectWithLabel<IndexBufferMetal>(kMemGfxDevice);
    device.LinkBuffer(*buffer);
    return buffer;
}

VertexBuffer* CreateVertexBufferMetal(GfxDevice& device)
{
    auto* buffer = NewObjectWithLabel<VertexBufferMetal>(kMemGfxDevice);
    device.LinkBuffer(*buffer);
    return buffer;
}

void DeleteBufferMetal(GfxBuffer* buffer)
{
    if (buffer == nullptr) return;
    GfxDevice::UnlinkBuffer(*buffer);
    if (buffer->GetKind() == kGfxBufferKindIndex)
        DeleteObjectWithLabel(static_cast<IndexBufferMetal*>(buffer), kMemGfxDevice);
    else
        DeleteObjectWithLabel(static_cast<VertexBufferMetal*>(buffer), kMemGfxDevice);
}

void UpdateBufferMetal(GfxDeviceStats& stats, GfxBuffer* buffer, int usageMode, int secondValue, size_t size,
                       const void* data)
{
    if (buffer == nullptr) return;
    BufferMetalCopies& b = CopiesOf(*buffer);
    const bool dynamic = usageMode != 0;
    const int fill = dynamic ? BufferMetalCopies::kCopyCount : 1;
    const bool usageChanged = usageMode != b.usageMode;
    size_t length = 0;
    for (int i = 0; i < fill; ++i)
    {
        mtl::MTLBufferRef& copy = b.copies[i].buffer;
        // A dynamic pool's chunks keep their buffers across requests of the same size.
        if (copy == nullptr || copy->length() != size || usageChanged || (usageMode != 1 && usageMode != 2) ||
            data != nullptr)
        {
            // An empty buffer needs no storage.
            copy = size != 0 ? NewMetalBuffer(data, size) : nullptr;
            if (copy == nullptr && size != 0) ErrorString(FormatString("Metal: no buffer of %zu bytes could be made", size));
        }
        length = copy != nullptr ? copy->length() : 0;
    }
    b.dynamic = dynamic;
    buffer->SetBufferSize(length);
    if (!dynamic)
    {
        for (int i = 1; i < BufferMetalCopies::kCopyCount; ++i) b.copies[i] = BufferMetalCopies::Copy();
        b.currentCopy = 0;
    }
    b.secondValue = secondValue;
    b.usageMode = usageMode;
    if (data != nullptr) stats.AddBufferUpload(buffer->GetKind(), size);
}

void* BeginBufferWriteMetal(GfxDeviceStats& stats, GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr) return nullptr;
    BufferMetalCopies& b = CopiesOf(*buffer);
    stats.AddBufferWrite(buffer->GetBufferSize());
    if (!IsUsableRange(offset, size, buffer->GetBufferSize()))
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return nullptr;
    }
    const MetalDeviceState& state = GetMetalDeviceState();
    const uint32_t frame = state.frameCounter.load();
    if (b.dynamic && b.lastWriteFrame != frame)
    {
        b.lastWriteFrame = frame;
        b.currentCopy = (b.currentCopy + 1) % BufferMetalCopies::kCopyCount;
        BufferMetalCopies::Copy& copy = b.copies[b.currentCopy];
        if (copy.frameStamp > state.lastCompletedFrame.load() && copy.buffer != nullptr)
            copy.buffer = NewMetalBuffer(copy.buffer->contents(), copy.buffer->length());
        copy.frameStamp = frame;
    }
    BufferMetalCopies::Copy& copy = b.copies[b.currentCopy];
    // Nothing writes where no live buffer is.
    if (copy.buffer == nullptr || !IsUsableRange(offset, size, copy.buffer->length())) return nullptr;
    copy.writeOffset = int32_t(offset);
    copy.writeSize = int32_t(size);
    return copy.buffer->contents() + offset;
}

void EndBufferWriteMetal(GfxBuffer* buffer)
{
    if (buffer == nullptr) return;
    BufferMetalCopies::Copy& copy = CopiesOf(*buffer).copies[CopiesOf(*buffer).currentCopy];
    copy.writeOffset = -1;
    copy.writeSize = -1;
}

void SetBufferNameMetal(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr || name == nullptr) return;
    const mtl::MTLBufferRef& current = CopiesOf(*buffer).GetCurrentBuffer();
    if (current != nullptr) current->setLabel(name);
}
