#include "Runtime/GraphicsDevice/DynamicVBO.h"

#include <atomic>
#include <algorithm>
#include <cstring>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
// The frame number is advanced by the main thread only; chunk indices of a frame may be taken on
// any thread.
std::atomic<uint32_t> s_CurrentFrame{0};
std::atomic<uint32_t> s_ChunksThisFrame{0};

constexpr int kStackDrawRanges = 70;
} // namespace

uint32_t DynamicVBO::s_LongLivedCounter = 0;

// Parentheses: braces would make the scratch a one-element list.
DynamicVBO::DynamicVBO() : m_QuadIndexScratch(kMemTempAlloc), m_OffMainThread(!CurrentThreadIsMainThread()) {}

DynamicVBO::~DynamicVBO() = default;

uint32_t DynamicVBO::AdvanceFrame()
{
    s_ChunksThisFrame.store(0);
    return s_CurrentFrame.fetch_add(1);
}

uint32_t DynamicVBO::GetCurrentFrame()
{
    return s_CurrentFrame.load();
}

uint32_t DynamicVBO::GetChunksThisFrame()
{
    return s_ChunksThisFrame.load();
}

bool DynamicVBO::HasNativeQuads() const
{
    return GetGraphicsCaps().hasNativeQuads;
}

void DynamicVBO::InitChunkHandle(DynamicVBOChunkHandle& handle)
{
    if (m_OffMainThread)
    {
        handle.chunkIndex = s_LongLivedCounter++;
        handle.frameStamp = DynamicVBOChunkHandle::kLongLived;
    }
    else
    {
        handle.chunkIndex = s_ChunksThisFrame.fetch_add(1);
        handle.frameStamp = s_CurrentFrame.load() & 0x7FFFFFFF;
    }
    handle.vertexPtr = nullptr;
    handle.indexPtr = nullptr;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.chunkIndex == DynamicVBOChunkHandle::kNoChunk)
        return false;
    if (m_OffMainThread)
        return true;
    return (handle.frameStamp & DynamicVBOChunkHandle::kLongLived) != 0 ||
           handle.frameStamp == (s_CurrentFrame.load() & 0x7FFFFFFF);
}

void DynamicVBO::BeginFrame(uint32_t)
{
    s_LongLivedCounter = 0;
}

DynamicVBOChunk* DynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle&, bool)
{
    return nullptr;
}

bool DynamicVBO::GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount,
                          GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    const bool stale = !m_OffMainThread && (handle.frameStamp & DynamicVBOChunkHandle::kLongLived) == 0 &&
                       handle.frameStamp != (s_CurrentFrame.load() & 0x7FFFFFFF);
    if (handle.chunkIndex == DynamicVBOChunkHandle::kNoChunk || stale)
        InitChunkHandle(handle);

    DynamicVBOChunk* record = GetChunkRecord(handle, true);
    if (record == nullptr)
    {
        handle.vertexPtr = nullptr;
        handle.indexPtr = nullptr;
        m_LastChunkResult = false;
        return false;
    }
    record->hasIndices = indexCount != 0;
    record->vertexStride = vertexStride;
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    record->topology = topology;

    bool ok = true;
    bool needIndexMemory = indexCount != 0;
    const uint32_t indexBytes = 2 * indexCount;
    handle.vertexPtr = nullptr;
    handle.indexPtr = nullptr;
    if (topology == kPrimitiveQuads && !HasNativeQuads())
    {
        // The caller writes quad indices to the scratch; release turns them into triangles.
        m_QuadIndexScratch.resize_uninitialized(indexCount);
        handle.indexPtr = m_QuadIndexScratch.data();
        needIndexMemory = false;
    }
    const uint64_t vertexBytes = uint64_t(vertexStride) * vertexCount;
    if (vertexBytes > 0xFFFFFFFFu)
        ok = false;
    else if (vertexBytes != 0)
    {
        handle.vertexPtr = AllocateVertices(uint32_t(vertexBytes), handle);
        ok = handle.vertexPtr != nullptr;
    }
    if (needIndexMemory && ok)
    {
        handle.indexPtr = static_cast<uint16_t*>(AllocateIndices(indexBytes, handle));
        ok = handle.indexPtr != nullptr;
    }
    if (!ok)
    {
        record->vertexCount = 0;
        record->indexCount = 0;
        CommitChunk(handle, 0, 0);
        handle.vertexPtr = nullptr;
        handle.indexPtr = nullptr;
        m_LastChunkResult = false;
        return false;
    }
    m_LastChunkResult = true;
    return true;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return;
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    if (record->topology == kPrimitiveQuads && !HasNativeQuads())
    {
        const uint32_t a = record->hasIndices ? indexCount : vertexCount;
        const uint32_t quads = a / 4;
        if (a != 0)
        {
            // Quads written to the scratch are read from there; a copy keeps them when the
            // triangles are written over the same memory (fewer than 4 entries).
            dynamic_array<uint16_t> quadIndices(kMemTempAlloc);
            if (record->hasIndices)
                quadIndices.assign(m_QuadIndexScratch.begin(), m_QuadIndexScratch.begin() + std::min<size_t>(a, m_QuadIndexScratch.size()));
            uint16_t* out = nullptr;
            if (a >= 4)
                out = static_cast<uint16_t*>(AllocateIndices(quads * 12, handle));
            if (out != nullptr)
            {
                for (uint32_t k = 0; k < quads; ++k)
                {
                    uint16_t q[4];
                    for (uint32_t j = 0; j < 4; ++j)
                        q[j] = record->hasIndices ? quadIndices[4 * k + j] : uint16_t(4 * k + j);
                    const uint16_t triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
                    std::memcpy(out + 6 * k, triangles, sizeof(triangles));
                }
            }
            handle.indexPtr = out;
        }
        record->topology = kPrimitiveTriangles;
        record->indexCount = quads * 6;
        record->hasIndices = true;
        m_QuadIndexScratch.clear_dealloc();
        if (a < 4)
            handle.indexPtr = nullptr; // it pointed into the freed scratch
        if (handle.indexPtr == nullptr)
            record->indexCount = 0;
    }
    CommitChunk(handle, record->vertexCount, record->indexCount);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                           uint32_t availableChannels, VertexDeclaration* declaration,
                           const DynamicVBOSubRange* subRanges, int subRangeCount)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr || (record->hasIndices && record->indexCount == 0) || record->vertexCount == 0)
        return;
    DynamicVBOSubRange whole = {record->vertexStride, 0, record->vertexCount, 0, record->indexCount};
    if (subRanges == nullptr || subRangeCount <= 0)
    {
        subRanges = &whole;
        subRangeCount = 1;
    }
    DrawBuffersRange stackRanges[kStackDrawRanges];
    dynamic_array<DrawBuffersRange> heapRanges(kMemTempAlloc);
    DrawBuffersRange* ranges = stackRanges;
    if (subRangeCount > kStackDrawRanges)
    {
        heapRanges.resize_uninitialized(size_t(subRangeCount));
        ranges = heapRanges.data();
    }
    for (int r = 0; r < subRangeCount; ++r)
    {
        const DynamicVBOSubRange& sub = subRanges[r];
        DrawBuffersRange& range = ranges[r];
        range = DrawBuffersRange();
        range.topology = GfxPrimitiveType(record->topology);
        range.firstIndexByte = sub.indexStartByte;
        range.indexCount = sub.indexCount;
        if (record->hasIndices)
            range.baseVertex = sub.vertexStartByte;
        else
            range.firstVertex = sub.vertexStartByte;
        range.vertexCount = sub.vertexCount;
    }
    DrawChunkRanges(handle, requiredChannels, availableChannels, declaration, ranges, subRangeCount,
                    subRanges[0].vertexStride);
}
