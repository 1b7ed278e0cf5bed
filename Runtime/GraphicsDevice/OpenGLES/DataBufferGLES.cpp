#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"

#include <cstring>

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

// The dynamic vertex and index usages: rewritten whole every frame, always through a buffer the GPU
// no longer reads (the draw buffer swaps one still in flight).
bool IsRewrittenEachFrame(int usage)
{
    return usage == 1 || usage == 5;
}

// Write, invalidate buffer, flush explicit, unsynchronized: the caller replaces the range of a
// buffer the GPU no longer reads.
constexpr uint32_t kReplacingWrite = 0x3A;
constexpr uint32_t kPersistentMapAccess =
    GL_MAP_READ_BIT | GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT_EXT | GL_MAP_COHERENT_BIT_EXT;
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

bool DataBufferGLES::CreatePersistent(int64_t size, const void* data)
{
    GLApiGLES& api = Api();
    DeleteBuffer(api, m_Buffer);
    m_Persistent = nullptr;
    GLuint name = 0;
    api.glGenBuffers(1, &name);
    m_Buffer = int32_t(name);
    const uint32_t target = BindBufferTarget(api, m_Buffer, TargetIndex());
    // Sub-data uploads stay allowed: the draw buffer also uploads whole contents.
    api.glBufferStorage(target, GLsizeiptr(size), data, kPersistentMapAccess | GL_DYNAMIC_STORAGE_BIT_EXT);
    if (api.glMapBufferRange != nullptr)
        m_Persistent = static_cast<uint8_t*>(api.glMapBufferRange(target, 0, GLsizeiptr(size), kPersistentMapAccess));
    if (m_Persistent != nullptr) return true;
    DeleteBuffer(api, m_Buffer);
    return false;
}

void DataBufferGLES::Recreate(int64_t size, const void* data)
{
    // On llvmpipe a draw after a buffer map or upload that also switches vertex buffers re-stores
    // the rasteriser's whole fragment state (33 KB) in its scene; plain stores into a persistent
    // mapping make no call between the draws.
    if (IsRewrittenEachFrame(m_Usage) && size > 0 && Api().GetCaps().hasBufferStorage &&
        Api().glBufferStorage != nullptr && CreatePersistent(size, data))
    {
        m_Size = size;
        m_StorageFrame = m_Manager.GetFrame();
        m_StorageAllocated = 1;
        return;
    }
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
    if (m_Persistent != nullptr)
    {
        if (offset < 0 || length < 0 || offset + length > m_Size)
        {
            ErrorString("Data buffer map outside the buffer");
            return nullptr;
        }
        // A replacing write goes to storage the GPU no longer reads; any other access waits for
        // the GPU, as a synchronised map would.
        if (access != kReplacingWrite && (access & GL_MAP_UNSYNCHRONIZED_BIT) == 0) Api().glFinish();
        return m_Persistent + offset;
    }
    return MapBufferRange(Api(), m_Buffer, TargetIndex(), offset, length, access);
}

void DataBufferGLES::Unmap()
{
    // The persistent mapping stays for the storage's lifetime.
    if (m_Persistent == nullptr) UnmapBuffer(Api(), m_Buffer, TargetIndex());
    if (!m_MappedReadOnly) m_LastUseFrame = m_Manager.GetFrame();
}

void DataBufferGLES::FlushMapped(int64_t offset, int64_t length)
{
    // The mapping is coherent: writes reach the GPU without a flush.
    if (m_Persistent != nullptr) return;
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
    if (m_Persistent != nullptr)
    {
        std::memset(m_Persistent, 0, size_t(m_Size));
        return;
    }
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
