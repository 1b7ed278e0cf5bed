#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"

namespace
{
const uint32_t kGLUsages[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};
} // namespace

int GetBufferTargetForUsage(const GLApiGLES& api, int usage)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (usage < 0 || usage >= kDataBufferUsageCount) return -1;
    if (usage <= 2 && caps.buffersForMali) return kGLBufferArray;
    if (usage >= 4 && usage <= 6 && (caps.buffersForMali || !caps.hasCopyBuffer)) return kGLBufferElement;
    return caps.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int64_t size, int usage, bool initialise)
    : m_Manager(manager), m_Size(size), m_Usage(usage)
{
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
        m_GLUsage = GL_DYNAMIC_DRAW;
    }
    else
        m_GLUsage = kGLUsages[usage];
    if (initialise)
    {
        Recreate(size, nullptr);
        Clear();
    }
}

DataBufferGLES::~DataBufferGLES()
{
    DeleteBuffer(Api(), m_Buffer);
}

GLApiGLES& DataBufferGLES::Api() const
{
    return m_Manager.GetApi();
}

int DataBufferGLES::TargetIndex() const
{
    const int index = GetBufferTargetForUsage(Api(), m_Usage);
    return index >= 0 ? index : GetBufferTargetForUsage(Api(), kDataBufferUsageCount - 1);
}

void DataBufferGLES::Recreate(int64_t size, const void* data)
{
    if (m_Buffer == 0 || m_Buffer == -1)
        m_Buffer = CreateBuffer(Api(), TargetIndex(), size, data, m_GLUsage);
    else
        SpecifyBuffer(Api(), m_Buffer, TargetIndex(), size, data, m_GLUsage);
    m_Size = size;
    m_StorageFrame = m_Manager.GetFrame();
    m_StorageAllocated = 1;
}

void DataBufferGLES::EnsureSize(int64_t size)
{
    if (!m_StorageAllocated || size > m_Size) Recreate(size, nullptr);
}

void DataBufferGLES::Upload(int64_t offset, int64_t size, const void* data)
{
    if (offset < 0 || size < 0 || offset + size > m_Size)
    {
        ErrorString("Data buffer upload outside the buffer");
        return;
    }
    if (!m_StorageAllocated)
    {
        if (offset == 0 && size == m_Size)
        {
            Recreate(size, data);
            m_LastUseFrame = m_Manager.GetFrame();
            return;
        }
        Recreate(m_Size, nullptr);
    }
    if (data != nullptr) UpdateBuffer(Api(), m_Buffer, TargetIndex(), offset, size, data);
    m_LastUseFrame = m_Manager.GetFrame();
}

void* DataBufferGLES::Map(int64_t offset, int64_t length, uint32_t access)
{
    EnsureSize(m_Size);
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return MapBufferRange(Api(), m_Buffer, TargetIndex(), offset, length, access);
}

void DataBufferGLES::Unmap()
{
    UnmapBuffer(Api(), m_Buffer, TargetIndex());
    if (!m_MappedReadOnly) m_LastUseFrame = m_Manager.GetFrame();
}

void DataBufferGLES::FlushMapped(int64_t offset, int64_t length)
{
    if (Api().GetCaps().hasMapBufferRange) FlushMappedRange(Api(), m_Buffer, TargetIndex(), offset, length);
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, int64_t readOffset, int64_t writeOffset, int64_t size)
{
    EnsureSize(m_Size);
    CopyBuffer(Api(), source.m_Buffer, m_Buffer, readOffset, writeOffset, size);
    m_LastUseFrame = m_Manager.GetFrame();
}

void DataBufferGLES::Clear()
{
    EnsureSize(m_Size);
    // The clear entry point fills whole words; a tail goes through the range clear.
    if (Api().GetCaps().hasClearBufferData && m_Size % 4 == 0)
        ClearBuffer(Api(), m_Buffer, TargetIndex());
    else
        ClearBufferRange(Api(), m_Buffer, TargetIndex(), 0, m_Size);
}

void DataBufferGLES::MarkInFlight()
{
    m_InFlightFrame = m_Manager.GetFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    return m_Manager.IsFrameInFlight(m_InFlightFrame);
}

void DataBufferGLES::Release()
{
    m_Manager.Release(this);
}
