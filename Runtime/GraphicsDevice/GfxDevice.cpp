#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <cstdlib>

#include "Runtime/Core/Log.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"

static GfxDevice* s_GfxDevice = nullptr;

GfxDevice::GfxDevice(GfxDeviceRenderer renderer) : m_Renderer(renderer) {}

GfxDevice::~GfxDevice()
{
    ReleaseDynamicVBO();
}

void GfxDevice::InvalidateState()
{
    m_CullingInverted = false;
    m_ForcedCullMode = -1;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    m_InvertProjectionMatrix = enable;
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(uint32_t)
{
    return nullptr;
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelLayout&)
{
    return nullptr;
}

GfxBuffer* GfxDevice::CreateVertexBuffer()
{
    return nullptr;
}

GfxBuffer* GfxDevice::CreateIndexBuffer()
{
    return nullptr;
}

void GfxDevice::UpdateBuffer(GfxBuffer*, int, int, size_t, const void*, uint32_t) {}

void GfxDevice::SetBufferName(GfxBuffer*, const char*) {}

void* GfxDevice::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    return nullptr;
}

void GfxDevice::EndBufferWrite(GfxBuffer*, size_t) {}

void GfxDevice::DeleteBuffer(GfxBuffer*) {}

void GfxDevice::DrawBuffers(GfxBuffer*, const MeshBuffers&, const DrawBuffersRange*, int, uint32_t) {}

VertexStreamSource GfxDevice::GetDefaultVertexStream(int, uint32_t)
{
    return {};
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::PresentFrameAndCount()
{
    PresentFrame();
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::ReleaseDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

void GfxDevice::SetDynamicVBOFrameHint(uint32_t frame)
{
    GetDynamicVBO().BeginFrame(frame & 0xFFFF);
}

bool HasGfxDevice()
{
    return s_GfxDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    if (s_GfxDevice == nullptr)
    {
        // A caller that skipped HasGfxDevice: there is nothing sound to hand back.
        ErrorString("GetGfxDevice called without a graphics device");
        std::abort();
    }
    return *s_GfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    return GetGfxDevice();
}
