#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"

namespace
{
// Write, invalidate buffer, flush explicit, unsynchronized: a dynamic write replaces its range.
constexpr uint32_t kDynamicMapAccess = 0x3A;
// Write, flush explicit, unsynchronized: streamed writes append behind data still being drawn.
constexpr uint32_t kStreamingMapAccess = 0x32;
constexpr int kUsageWrittenByGPU = 3;
} // namespace

template <class B, class M>
DrawBufferGLES<B, M>::~DrawBufferGLES()
{
    ReleaseDataBuffer();
}

template <class B, class M>
int32_t DrawBufferGLES<B, M>::GetGLBuffer() const
{
    return m_DataBuffer != nullptr ? m_DataBuffer->GetBuffer() : 0;
}

template <class B, class M>
void DrawBufferGLES<B, M>::ReleaseDataBuffer()
{
    if (m_DataBuffer == nullptr) return;
    m_DataBuffer->Release();
    m_DataBuffer = nullptr;
}

template <class B, class M>
void DrawBufferGLES<B, M>::EnsureStorage(size_t size)
{
    if (m_DataBuffer != nullptr && (m_DataBuffer->GetSize() < int64_t(size) || m_DataBuffer->IsInFlight()))
        ReleaseDataBuffer();
    if (m_DataBuffer != nullptr)
    {
        if (m_Usage == kUsageWrittenByGPU) m_DataBuffer->EnsureSize(int64_t(size));
        return;
    }
    m_DataBuffer = m_Manager.Acquire(int64_t(size), m_Usage, false);
    if (m_DataBuffer != nullptr && m_Usage == kUsageWrittenByGPU) m_DataBuffer->Recreate(int64_t(size), nullptr);
}

template <class B, class M>
void DrawBufferGLES<B, M>::Update(int mode, int secondMode, size_t size, const void* data)
{
    m_SecondMode = secondMode;
    if (mode != m_Mode)
    {
        m_Mode = mode;
        m_Usage = M::Map(mode);
        ReleaseDataBuffer();
    }
    this->SetBufferSize(size);
    if (size == 0) return;
    EnsureStorage(size);
    if (m_DataBuffer != nullptr) m_DataBuffer->Upload(0, int64_t(size), data);
}

template <class B, class M>
void* DrawBufferGLES<B, M>::BeginWrite(size_t offset, size_t size)
{
    const size_t total = this->GetBufferSize();
    if (size == 0 && offset <= total) size = total - offset;
    // The CPU copy is only as large as the buffer: a larger range would be written past its end.
    if (offset > total || size > total - offset)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return nullptr;
    }
    m_Mapped = m_Manager.GetApi().GetCaps().hasMapBufferRange;
    if (m_Mapped)
    {
        uint32_t access = 0;
        if (m_Mode == 1)
        {
            EnsureStorage(offset + size);
            access = kDynamicMapAccess;
        }
        else if (m_Mode == 2)
        {
            // Later writes append behind this one: the storage holds the whole buffer.
            if (offset == 0 || m_DataBuffer == nullptr) EnsureStorage(total);
            access = kStreamingMapAccess;
        }
        if (access == 0 || m_DataBuffer == nullptr)
        {
            m_Mapped = false;
            return nullptr;
        }
        m_WriteOffset = offset;
        void* pointer = m_DataBuffer->Map(int64_t(offset), int64_t(size), access);
        if (pointer == nullptr) m_Mapped = false;
        return pointer;
    }
    m_CpuCopy.resize(total);
    m_WriteOffset = offset;
    return m_CpuCopy.data() + offset;
}

template <class B, class M>
void DrawBufferGLES<B, M>::EndWrite(size_t bytesWritten)
{
    if (m_Mapped)
    {
        if (m_DataBuffer != nullptr)
        {
            m_DataBuffer->FlushMapped(0, int64_t(bytesWritten));
            m_DataBuffer->Unmap();
        }
        m_Mapped = false;
        return;
    }
    if (m_WriteOffset + bytesWritten > m_CpuCopy.size())
    {
        ErrorString("EndBufferWrite: more bytes written than the write began with");
        return;
    }
    EnsureStorage(m_WriteOffset + bytesWritten);
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Upload(int64_t(m_WriteOffset), int64_t(bytesWritten), m_CpuCopy.data() + m_WriteOffset);
    if (m_Mode == 0)
    {
        m_CpuCopy.clear();
        m_CpuCopy.shrink_to_fit();
    }
}

template <class B, class M>
void DrawBufferGLES<B, M>::MarkUsed()
{
    if (m_DataBuffer != nullptr) m_DataBuffer->MarkInFlight();
}

template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;

int32_t GetGLBufferOf(const GfxBuffer* buffer)
{
    if (buffer == nullptr) return 0;
    if (buffer->GetKind() == kGfxBufferKindIndex) return static_cast<const IndexBufferGLES*>(buffer)->GetGLBuffer();
    return static_cast<const VertexBufferGLES*>(buffer)->GetGLBuffer();
}

int CountPrimitives(int topology, int count)
{
    switch (topology)
    {
    case 0: return count / 3;
    case 1: return count > 2 ? count - 2 : 0;
    case 2: return (count / 4) * 2;
    case 3: return count / 2;
    case 4: return count > 1 ? count - 1 : 0;
    case 5: return count;
    default: return 0;
    }
}
