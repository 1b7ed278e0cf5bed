#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedCompute.h"
#include "Runtime/Memory/MemoryManager.h"

// Compute through the client (rule S). Programs and constant buffers are handles filled by the
// worker; the client never reads a handle while it records.
namespace
{
ComputeProgram* RealProgramOf(ComputeProgram* program)
{
    return static_cast<ThreadedComputeProgram*>(program)->real;
}

bool WithinEntryLimit(const char* operation, size_t count)
{
    if (count <= kMaxThreadedComputeEntries) return true;
    ErrorString(FormatString("GfxDevice: %s with %zu entries refused; at most %d are carried", operation,
                             count, int(kMaxThreadedComputeEntries)));
    return false;
}
} // namespace

void GfxDeviceClient::SetComputeBufferData(uint32_t bufferID, const void* data, size_t size)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetComputeBufferData(bufferID, data, size);
        return;
    }
    MarkNotReplayable();
    const uint32_t recordedSize = data != nullptr ? uint32_t(size) : 0;
    Record(kGfxCmd_SetComputeBufferData, bufferID, recordedSize);
    if (recordedSize != 0) WriteDataBlock(Stream(), data, recordedSize, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::GetComputeBufferData(uint32_t bufferID, void* destination, size_t size)
{
    if (ForwardsWaits())
    {
        if (m_RealDevice != nullptr) m_RealDevice->GetComputeBufferData(bufferID, destination, size);
        return;
    }
    // The caller needs the bytes now: never into a recording.
    RecordOnMainRingAndWait(kGfxCmd_GetComputeBufferData, bufferID, uint64_t(size), destination);
}

void GfxDeviceClient::CopyComputeBufferCount(uint32_t sourceID, uint32_t destinationID,
                                             uint32_t destinationOffset)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->CopyComputeBufferCount(sourceID, destinationID, destinationOffset);
        return;
    }
    Record(kGfxCmd_CopyComputeBufferCount, sourceID, destinationID, destinationOffset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    m_RandomWriteTargetActive = true;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetRandomWriteTargetTexture(index, textureID);
        return;
    }
    Record(kGfxCmd_SetRandomWriteTargetTexture, int32_t(index), textureID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, uint32_t bufferID)
{
    m_RandomWriteTargetActive = true;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetRandomWriteTargetBuffer(index, bufferID);
        return;
    }
    Record(kGfxCmd_SetRandomWriteTargetBuffer, int32_t(index), bufferID);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetActive = false;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ClearRandomWriteTargets();
        return;
    }
    Record(kGfxCmd_ClearRandomWriteTargets);
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    // Random-write targets come with the compute level.
    return m_RandomWriteTargetActive && GetGraphicsCaps().hasComputeShader;
}

ComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    ThreadedComputeProgram* program = NewObjectWithLabel<ThreadedComputeProgram>(kMemGfxThread);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) program->real = m_RealDevice->CreateComputeProgram(code, size);
        return program;
    }
    MarkNotReplayable();
    const uint32_t recordedSize = code != nullptr ? uint32_t(size) : 0;
    Record(kGfxCmd_CreateComputeProgram, program, recordedSize);
    if (recordedSize != 0) WriteDataBlock(Stream(), code, recordedSize, false, m_RecordingDepth > 0);
    Submit();
    return program;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram* program)
{
    if (program == nullptr) return;
    if (ForwardsWaits())
    {
        if (m_RealDevice != nullptr) m_RealDevice->DestroyComputeProgram(RealProgramOf(program));
        DeleteObjectWithLabel(static_cast<ThreadedComputeProgram*>(program), kMemGfxThread);
        return;
    }
    Record(kGfxCmd_DestroyComputeProgram, static_cast<ThreadedComputeProgram*>(program));
}

void GfxDeviceClient::SetupComputeProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                                  std::vector<ComputeUniform>& members, int mode)
{
    if (program == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetupComputeProgramBindings(RealProgramOf(program), kernel, members, mode);
        return;
    }
    // The worker fills the caller's lists in place while the caller waits.
    RecordOnMainRingAndWait(kGfxCmd_SetComputeProgramArgs, static_cast<ThreadedComputeProgram*>(program),
                            &kernel, &members, int32_t(mode));
}

void GfxDeviceClient::SetComputeUniform(ComputeProgram* program, const ComputeUniform& uniform,
                                        size_t sizeBytes, const void* data)
{
    if (program == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetComputeUniform(RealProgramOf(program), uniform, sizeBytes, data);
        return;
    }
    const uint32_t recordedSize = data != nullptr ? uint32_t(sizeBytes) : 0;
    Record(kGfxCmd_SetComputeUniform, static_cast<ThreadedComputeProgram*>(program), uniform.location,
           uniform.arraySize, uniform.baseType, uniform.rows, uniform.columns, recordedSize);
    if (recordedSize != 0) WriteDataBlock(Stream(), data, recordedSize, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs)
{
    if (outIDs == nullptr || count <= 0) return;
    if (!WithinEntryLimit("CreateComputeConstantBuffers", size_t(count)))
    {
        for (int i = 0; i < count; ++i)
            outIDs[i] = 0;
        return;
    }
    ThreadedComputeConstantBuffer* handles[kMaxThreadedComputeEntries] = {};
    for (int i = 0; i < count; ++i)
    {
        handles[i] = NewObjectWithLabel<ThreadedComputeConstantBuffer>(kMemGfxThread);
        handles[i]->size = sizes != nullptr ? sizes[i] : 0;
        outIDs[i] = CreateComputeBufferID();
        m_ComputeConstantBuffers[outIDs[i]] = handles[i];
    }
    if (!m_Serialize)
    {
        if (m_RealDevice == nullptr) return;
        uint32_t realIDs[kMaxThreadedComputeEntries] = {};
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, realIDs);
        for (int i = 0; i < count; ++i)
            handles[i]->realID = realIDs[i];
        return;
    }
    Record(kGfxCmd_CreateComputeConstantBuffers, int32_t(count));
    for (int i = 0; i < count; ++i)
        WriteCommandField(Stream(), handles[i]);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs)
{
    if (bufferIDs == nullptr || count <= 0) return;
    if (!WithinEntryLimit("DestroyComputeConstantBuffers", size_t(count))) return;
    ThreadedComputeConstantBuffer* handles[kMaxThreadedComputeEntries] = {};
    for (int i = 0; i < count; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(bufferIDs[i]);
        if (found == m_ComputeConstantBuffers.end()) continue;
        handles[i] = found->second;
        m_ComputeConstantBuffers.erase(found);
    }
    if (!m_Serialize)
    {
        uint32_t realIDs[kMaxThreadedComputeEntries] = {};
        for (int i = 0; i < count; ++i)
        {
            realIDs[i] = handles[i] != nullptr ? handles[i]->realID : 0;
            DeleteObjectWithLabel(handles[i], kMemGfxThread);
        }
        if (m_RealDevice != nullptr) m_RealDevice->DestroyComputeConstantBuffers(count, realIDs);
        return;
    }
    Record(kGfxCmd_DestroyComputeConstantBuffers, int32_t(count));
    for (int i = 0; i < count; ++i)
        WriteCommandField(Stream(), handles[i]);
}

ThreadedComputeConstantBuffer* GfxDeviceClient::FindComputeConstantBuffer(uint32_t bufferID) const
{
    const auto found = m_ComputeConstantBuffers.find(bufferID);
    return found != m_ComputeConstantBuffers.end() ? found->second : nullptr;
}

void GfxDeviceClient::CreateComputeBuffer(uint32_t bufferID, size_t count, size_t stride, uint32_t flags)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->CreateComputeBuffer(bufferID, count, stride, flags);
        return;
    }
    Record(kGfxCmd_CreateComputeBuffer, bufferID, uint64_t(count), uint64_t(stride), flags);
}

void GfxDeviceClient::DestroyComputeBuffer(uint32_t bufferID)
{
    if (bufferID == 0) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DestroyComputeBuffer(bufferID);
        return;
    }
    Record(kGfxCmd_DestroyComputeBuffer, bufferID);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask,
                                                   const uint8_t* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int32_t* bindPoints)
{
    if (count <= 0 || bufferIDs == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    if (!WithinEntryLimit("UpdateComputeConstantBuffers", size_t(count))) return;
    ThreadedComputeConstantBuffer* handles[kMaxThreadedComputeEntries] = {};
    uint32_t dataSize = 0;
    for (int i = 0; i < count; ++i)
    {
        handles[i] = FindComputeConstantBuffer(bufferIDs[i]);
        if ((dirtyMask & (1u << i)) != 0 && offsets[i] + sizes[i] > dataSize)
            dataSize = offsets[i] + sizes[i];
    }
    if (data == nullptr) dataSize = 0;
    if (!m_Serialize)
    {
        if (m_RealDevice == nullptr) return;
        uint32_t realIDs[kMaxThreadedComputeEntries] = {};
        for (int i = 0; i < count; ++i)
            realIDs[i] = handles[i] != nullptr ? handles[i]->realID : 0;
        m_RealDevice->UpdateComputeConstantBuffers(count, realIDs, dirtyMask, data, sizes, offsets,
                                                   bindPoints);
        return;
    }
    Record(kGfxCmd_UpdateComputeConstantBuffers, int32_t(count), dirtyMask);
    for (int i = 0; i < count; ++i)
    {
        WriteCommandField(Stream(), handles[i]);
        WriteCommandField(Stream(), sizes[i]);
        WriteCommandField(Stream(), offsets[i]);
        WriteCommandField(Stream(), bindPoints[i]);
    }
    WriteCommandField(Stream(), dataSize);
    if (dataSize != 0) WriteDataBlock(Stream(), data, dataSize, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    const size_t counts[3] = {resources.textures.size(), resources.buffers.size(),
                              resources.randomWrites.size()};
    if (counts[0] + counts[1] + counts[2] == 0) return;
    for (size_t count : counts)
        if (!WithinEntryLimit("UpdateComputeResources", count)) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->UpdateComputeResources(resources);
        return;
    }
    Record(kGfxCmd_UpdateComputeResources, int32_t(counts[0]), int32_t(counts[1]), int32_t(counts[2]));
    WriteCommandBytes(Stream(), resources.textures.data(),
                      counts[0] * sizeof(ComputeResourceBindings::Texture));
    WriteCommandBytes(Stream(), resources.buffers.data(),
                      counts[1] * sizeof(ComputeResourceBindings::Buffer));
    WriteCommandBytes(Stream(), resources.randomWrites.data(),
                      counts[2] * sizeof(ComputeResourceBindings::RandomWrite));
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, int threadGroupsX, int threadGroupsY,
                                             int threadGroupsZ)
{
    if (program == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DispatchComputeProgram(RealProgramOf(program), threadGroupsX, threadGroupsY,
                                                 threadGroupsZ);
        return;
    }
    Record(kGfxCmd_DispatchComputeProgram, static_cast<ThreadedComputeProgram*>(program),
           int32_t(threadGroupsX), int32_t(threadGroupsY), int32_t(threadGroupsZ));
    Submit();
}

void GfxDeviceClient::BindComputeProgram(ComputeProgram* program)
{
    if (program == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->BindComputeProgram(RealProgramOf(program));
        return;
    }
    Record(kGfxCmd_BindComputeProgram, static_cast<ThreadedComputeProgram*>(program));
}

void GfxDeviceClient::DrawFromComputeBuffer(ComputeProgram* program, GfxPrimitiveType topology, uint32_t bufferID,
                                            uint32_t offset)
{
    if (program == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DrawFromComputeBuffer(RealProgramOf(program), topology, bufferID, offset);
        return;
    }
    Record(kGfxCmd_DrawFromComputeBuffer, static_cast<ThreadedComputeProgram*>(program), int32_t(topology),
           bufferID, offset);
    Submit();
}
