#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

RecordingGfxDevice::RecordingGfxDevice(GfxDeviceRenderer renderer) : GfxDevice(renderer), m_Calls(&m_OwnCalls) {}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // The dynamic buffer records into this device while it goes.
    ReleaseDynamicVBO();
}

void RecordingGfxDevice::RecordInto(std::vector<std::string>* calls)
{
    m_Calls = calls != nullptr ? calls : &m_OwnCalls;
}

size_t RecordingGfxDevice::CountCalls(const std::string& call) const
{
    return std::count(m_Calls->begin(), m_Calls->end(), call);
}

void RecordingGfxDevice::SetBackBuffer(int width, int height, std::vector<uint8_t> rgba)
{
    if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4)
    {
        ErrorString("RecordingGfxDevice: back buffer size does not match its pixels");
        return;
    }
    m_BackBufferWidth = width;
    m_BackBufferHeight = height;
    m_BackBuffer = std::move(rgba);
}

void RecordingGfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    Record("InvalidateState");
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Record(FormatString("Clear %u %g %g %g %g %g %u", clearFlags, color.r, color.g, color.b, color.a, depth, stencil));
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    GfxDevice::SetInvertProjectionMatrix(enable);
    Record(FormatString("SetInvertProjectionMatrix %d", enable ? 1 : 0));
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    Record(FormatString("SetSRGBWrite %d", enable ? 1 : 0));
}

bool RecordingGfxDevice::GetSRGBWrite()
{
    Record("GetSRGBWrite");
    return m_SRGBWrite;
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    Record("SetWorldMatrix");
}

void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    Record("SetViewMatrix");
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    Record("SetProjectionMatrix");
}

void RecordingGfxDevice::SetViewport(const RectT<int>& rect)
{
    m_Viewport = rect;
    Record(FormatString("SetViewport %d %d %d %d", rect.x, rect.y, rect.width, rect.height));
}

void RecordingGfxDevice::SyncAllGeometryJobs()
{
    Record("SyncAllGeometryJobs");
}

void RecordingGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    Record("BeginFrame");
}

void RecordingGfxDevice::EndFrame()
{
    m_InsideFrame = false;
    Record("EndFrame");
}

void RecordingGfxDevice::PresentFrame()
{
    Record("PresentFrame");
}

void RecordingGfxDevice::PresentFrameAndCount()
{
    Record("PresentFrameAndCount");
    GfxDevice::PresentFrameAndCount();
}

bool RecordingGfxDevice::IsValidState()
{
    Record("IsValidState");
    return m_ValidState;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    Record("HandleInvalidState");
    if (m_CanRecover)
        m_ValidState = true;
    return m_CanRecover;
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
}

bool RecordingGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    Record(FormatString("CaptureScreenshot %d %d %d %d", x, y, width, height));
    if (rgbaDestination == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x > m_BackBufferWidth - width ||
        y > m_BackBufferHeight - height)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row)
    {
        const size_t source = (size_t(y + row) * size_t(m_BackBufferWidth) + size_t(x)) * 4;
        std::memcpy(rgbaDestination + size_t(row) * rowBytes, m_BackBuffer.data() + source, rowBytes);
    }
    return true;
}

void RecordingGfxDevice::ResetFrameStats()
{
    Record("ResetFrameStats");
}

void RecordingGfxDevice::BeginFrameStats()
{
    Record("BeginFrameStats");
}

void RecordingGfxDevice::EndFrameStats()
{
    Record("EndFrameStats");
}

void RecordingGfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    Record(FormatString("AsyncResourceUpload %d %d", timeSliceMs, bufferSizeMB));
}

void RecordingGfxDevice::SetDynamicVBOFrameHint(uint32_t frame)
{
    Record(FormatString("SetDynamicVBOFrameHint %u", frame));
    GfxDevice::SetDynamicVBOFrameHint(frame);
}

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    return new RecordingDynamicVBO(*this);
}

RecordingDynamicVBO::RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}

bool RecordingDynamicVBO::GetChunk(uint32_t vertexSize, uint32_t vertexCount, uint32_t indexCount,
                                   GfxPrimitiveType mode, void** outVertices, uint16_t** outIndices)
{
    m_Device.Record(FormatString("DynamicVBO::GetChunk %u %u %u %d", vertexSize, vertexCount, indexCount, int(mode)));
    if (m_Device.GetRenderer() == kGfxRendererNull || m_ChunkOpen || vertexSize == 0 || vertexCount == 0)
        return false;
    m_Vertices.assign(size_t(vertexSize) * vertexCount, 0xCD);
    m_Indices.assign(indexCount, 0xCDCD);
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = indexCount > 0 ? m_Indices.data() : nullptr;
    m_ChunkOpen = true;
    CountChunk();
    return true;
}

void RecordingDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_Device.Record(FormatString("DynamicVBO::ReleaseChunk %u %u", actualVertices, actualIndices));
    m_ChunkOpen = false;
}

void RecordingDynamicVBO::DrawChunk(const VertexDeclaration*)
{
    m_Device.Record("DynamicVBO::DrawChunk");
}
