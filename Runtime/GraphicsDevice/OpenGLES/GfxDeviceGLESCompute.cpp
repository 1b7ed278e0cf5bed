#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"

#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"

// The device's compute operations, handed to its compute state (ComputeGLES).

void GfxDeviceGLES::SetComputeBufferData(uint32_t bufferID, const void* data, size_t size)
{
    m_Compute->SetBufferData(bufferID, data, size);
}

void GfxDeviceGLES::GetComputeBufferData(uint32_t bufferID, void* destination, size_t size)
{
    m_Compute->GetBufferData(bufferID, destination, size);
}

void GfxDeviceGLES::CopyComputeBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t destinationOffset)
{
    m_Compute->CopyBufferCount(sourceID, destinationID, destinationOffset);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    m_Compute->SetRandomWriteTargetTexture(index, textureID);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, uint32_t bufferID)
{
    m_Compute->SetRandomWriteTargetBuffer(index, bufferID);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    m_Compute->ClearRandomWriteTargets();
}

bool GfxDeviceGLES::HasActiveRandomWriteTarget() const
{
    return m_Compute->HasActiveRandomWriteTarget();
}

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    return m_Compute->CreateProgram(reinterpret_cast<const char*>(code), size);
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram* program)
{
    m_Compute->DestroyProgram(program);
}

void GfxDeviceGLES::SetupComputeProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                                std::vector<ComputeUniform>& members, int mode)
{
    m_Compute->SetupProgramBindings(program, kernel, members, mode);
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs)
{
    m_Compute->CreateConstantBuffers(count, sizes, outIDs, *this);
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs)
{
    if (bufferIDs == nullptr || count <= 0) return;
    std::vector<uint32_t> ids(bufferIDs, bufferIDs + count);
    m_Compute->DestroyConstantBuffers(count, ids.data());
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, uint32_t* bufferIDs)
{
    m_Compute->DestroyConstantBuffers(count, bufferIDs);
}

void GfxDeviceGLES::CreateComputeBuffer(uint32_t bufferID, size_t count, size_t stride, uint32_t flags)
{
    m_Compute->CreateBuffer(bufferID, count, stride, flags);
}

void GfxDeviceGLES::DestroyComputeBuffer(uint32_t bufferID)
{
    m_Compute->DestroyBuffer(bufferID);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes,
                                      const void* data)
{
    m_Compute->SetUniform(program, uniform, sizeBytes, data);
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask,
                                                 const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                                 const int32_t* bindPoints)
{
    m_Compute->UpdateConstantBuffers(count, bufferIDs, dirtyMask, data, sizes, offsets, bindPoints);
}

void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    m_Compute->UpdateResources(resources);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, int threadGroupsX, int threadGroupsY,
                                           int threadGroupsZ)
{
    m_Compute->Dispatch(program, threadGroupsX, threadGroupsY, threadGroupsZ);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t offset)
{
    const ComputeBufferGLES* buffer = m_Compute->FindBuffer(argumentBufferID);
    if (buffer == nullptr || buffer->data == nullptr) return;
    // Arguments a dispatch wrote must be visible to the draw command itself.
    if ((buffer->flags & kComputeBufferIndirectArgs) != 0)
        MakeBarrierPendingGLES(m_State.barriers, buffer->writeStamp, kBarrierCommand);
    m_State.barriers.filter = kBarrierFilterIndirectDraw;
    BeforeDrawCall();
    BindDrawIndirectBuffer(m_Api, buffer->data->GetBuffer());
    DrawArraysIndirect(m_Api, topology, offset);
}
