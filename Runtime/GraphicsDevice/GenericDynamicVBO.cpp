#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/MeshVertexFormat.h"

namespace
{
// Two per-frame tables picked by the parity of a handle's frame, and one for long-lived chunks;
// shared by every pool, as the chunk counters are.
dynamic_array<DynamicVBOChunk> s_FrameChunks[2] = {dynamic_array<DynamicVBOChunk>(kMemDynamicArray),
                                                   dynamic_array<DynamicVBOChunk>(kMemDynamicArray)};
dynamic_array<DynamicVBOChunk> s_LongLivedChunks(kMemDynamicArray);

dynamic_array<DynamicVBOChunk>& TableOf(uint32_t frameStamp)
{
    if (frameStamp & DynamicVBOChunkHandle::kLongLived)
        return s_LongLivedChunks;
    return s_FrameChunks[frameStamp & 1];
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value && result != 0x80000000u)
        result <<= 1;
    return result < value ? value : result;
}
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int usageMode, uint32_t minVertexBufferBytes,
                                     uint32_t minIndexBufferBytes)
    : m_Device(device), m_UsageMode(usageMode), m_MinVertexBufferBytes(minVertexBufferBytes),
      m_MinIndexBufferBytes(minIndexBufferBytes)
{
    for (dynamic_array<DynamicVBOChunk>* table : {&s_FrameChunks[0], &s_FrameChunks[1], &s_LongLivedChunks})
    {
        if (table->empty() && table->capacity() == 0)
            table->set_memory_label(kMemRenderer);
        table->reserve(64);
    }
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (dynamic_array<DynamicVBOChunk>* table : {&s_FrameChunks[0], &s_FrameChunks[1], &s_LongLivedChunks})
        table->clear_dealloc();
}

uint32_t GenericDynamicVBO::ComputeBufferSize(int usageMode, uint32_t current, uint32_t wanted)
{
    if (usageMode == 1 || usageMode == 4)
        return wanted != current ? wanted : 0;
    return current >= wanted ? 0 : NextPowerOfTwo(wanted);
}

void GenericDynamicVBO::BeginFrame(uint32_t frame)
{
    DynamicVBO::BeginFrame(frame);
    s_LongLivedChunks.clear();
    s_FrameChunks[frame & 1].clear();
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = 0;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = 0;
    m_VertexOffset = 0;
    m_IndexOffset = 0;
}

DynamicVBOChunk* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkIndex == DynamicVBOChunkHandle::kNoChunk)
        return nullptr;
    dynamic_array<DynamicVBOChunk>& table = TableOf(handle.frameStamp);
    if (create && handle.chunkIndex >= table.size())
        table.resize_initialized(size_t(handle.chunkIndex) + 1, DynamicVBOChunk(),
                                 dynamic_array<DynamicVBOChunk>::kGrowDouble);
    return handle.chunkIndex < table.size() ? &table[handle.chunkIndex] : nullptr;
}

template <class Buffer>
void* GenericDynamicVBO::Allocate(uint32_t bytes, const DynamicVBOChunkHandle& handle, dynamic_array<Buffer*>& buffers,
                                 int& current, uint32_t& offset, uint32_t minimum, Buffer*& recordBuffer)
{
    const DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return nullptr;

    int c = current;
    if (m_UsageMode != 2)
    {
        ++c;
        offset = 0;
    }
    else if (c == -1)
    {
        c = 0;
    }
    else
    {
        if (record->vertexStride != 0)
            offset = (offset + record->vertexStride - 1) / record->vertexStride * record->vertexStride;
        // A chunk ending exactly at the end moves on as well.
        if (size_t(c) >= buffers.size() || uint64_t(offset) + bytes >= buffers[c]->GetBufferSize())
        {
            ++c;
            offset = 0;
        }
    }
    if (size_t(c) >= buffers.size())
    {
        Buffer* created;
        if constexpr (std::is_same_v<Buffer, IndexBuffer>)
            created = m_Device.CreateIndexBuffer();
        else
            created = m_Device.CreateVertexBuffer();
        if (created == nullptr)
            return nullptr;
        buffers.push_back(created);
        c = int(buffers.size()) - 1;
    }
    current = c;
    Buffer* buffer = buffers[c];
    const uint32_t wanted = std::max(bytes, minimum);
    const uint32_t newSize = ComputeBufferSize(m_UsageMode, uint32_t(buffer->GetBufferSize()), wanted);
    if (newSize != 0)
        m_Device.UpdateBuffer(buffer, m_UsageMode, 0, newSize, nullptr, 0);
    if (buffer->GetBufferSize() < wanted)
        return nullptr;
    recordBuffer = buffer;
    return m_Device.BeginBufferWrite(buffer, offset, bytes);
}

void* GenericDynamicVBO::AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return nullptr;
    return Allocate(bytes, handle, m_VertexBuffers, m_CurrentVertexBuffer, m_VertexOffset, m_MinVertexBufferBytes,
                    record->vertexBuffer);
}

void* GenericDynamicVBO::AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return nullptr;
    return Allocate(bytes, handle, m_IndexBuffers, m_CurrentIndexBuffer, m_IndexOffset, m_MinIndexBufferBytes,
                    record->indexBuffer);
}

void GenericDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return;
    const uint32_t vertexBytes = vertexCount * record->vertexStride;
    record->vertexByteOffset = m_VertexOffset;
    m_VertexOffset += vertexBytes;
    record->indexByteOffset = m_IndexOffset;
    m_IndexOffset += 2 * indexCount;
    if (record->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(record->vertexBuffer, vertexBytes);
    if (record->indexBuffer != nullptr)
        m_Device.EndBufferWrite(record->indexBuffer, 2 * indexCount);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                                        uint32_t availableChannels, VertexDeclaration* declaration,
                                        DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr || vertexStride == 0)
        return;
    uint32_t highestVertex = 0;
    for (int r = 0; r < rangeCount; ++r)
    {
        DrawBuffersRange& range = ranges[r];
        if (record->indexBuffer != nullptr)
        {
            range.firstIndexByte += record->indexByteOffset;
            range.baseVertex = (record->vertexByteOffset + range.baseVertex + vertexStride - 1) / vertexStride;
        }
        else
        {
            range.firstVertex = (record->vertexByteOffset + range.firstVertex + vertexStride - 1) / vertexStride;
        }
        highestVertex = std::max(highestVertex, range.firstVertex + range.baseVertex + range.vertexCount);
    }
    MeshBuffers buffers;
    buffers.AddStream(record->vertexBuffer, vertexStride);
    buffers.vertexDecl = declaration;
    AddDefaultStreams(m_Device, buffers, highestVertex, requiredChannels, availableChannels);
    m_Device.DrawBuffers(record->indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, ranges, rangeCount,
                         declaration, requiredChannels);
}
