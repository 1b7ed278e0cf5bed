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

namespace
{
class RecordingBuffer : public GfxBuffer
{
public:
    std::vector<uint8_t> bytes;
    int number = 0;
    bool isIndex = false;
};

RecordingBuffer* AsRecording(GfxBuffer* buffer)
{
    return static_cast<RecordingBuffer*>(buffer);
}
} // namespace

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelLayout& channels)
{
    for (const auto& known : m_Declarations)
        if (*known == channels)
            return reinterpret_cast<VertexDeclaration*>(known.get());
    m_Declarations.push_back(std::make_unique<VertexChannelLayout>(channels));
    Record(FormatString("GetVertexDeclaration %zu", m_Declarations.size()));
    return reinterpret_cast<VertexDeclaration*>(m_Declarations.back().get());
}

const VertexChannelLayout& RecordingGfxDevice::GetDeclarationLayout(const VertexDeclaration* declaration) const
{
    return *reinterpret_cast<const VertexChannelLayout*>(declaration);
}

GfxBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    RecordingBuffer* buffer = new RecordingBuffer();
    buffer->number = ++m_BufferCounter;
    ++m_LiveBuffers;
    if (m_RecordBufferCalls)
        Record(FormatString("CreateVertexBuffer %d", buffer->number));
    return buffer;
}

GfxBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    RecordingBuffer* buffer = new RecordingBuffer();
    buffer->number = ++m_BufferCounter;
    buffer->isIndex = true;
    ++m_LiveBuffers;
    if (m_RecordBufferCalls)
        Record(FormatString("CreateIndexBuffer %d", buffer->number));
    return buffer;
}

void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, int usageMode, int usageFlags, size_t size,
                                      const void* data, uint32_t flags)
{
    if (buffer == nullptr)
        return;
    RecordingBuffer* recording = AsRecording(buffer);
    recording->bytes.resize(size);
    if (data != nullptr && size > 0)
        std::memcpy(recording->bytes.data(), data, size);
    buffer->size = size;
    buffer->usageMode = usageMode;
    if (m_RecordBufferCalls)
        Record(FormatString("UpdateBuffer %d %d %d %zu %s %u", recording->number, usageMode, usageFlags, size,
                            data != nullptr ? "data" : "none", flags));
}

void RecordingGfxDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr && m_RecordBufferCalls)
        Record(FormatString("SetBufferName %d %s", AsRecording(buffer)->number, name));
}

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr || m_FailBufferWrites)
        return nullptr;
    RecordingBuffer* recording = AsRecording(buffer);
    if (size == 0)
        size = recording->bytes.size() - std::min(offset, recording->bytes.size());
    if (offset + size > recording->bytes.size())
        return nullptr;
    if (m_RecordBufferCalls)
        Record(FormatString("BeginBufferWrite %d %zu %zu", recording->number, offset, size));
    return recording->bytes.data() + offset;
}

void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr && m_RecordBufferCalls)
        Record(FormatString("EndBufferWrite %d %zu", AsRecording(buffer)->number, bytesWritten));
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    for (const auto& stream : m_DefaultStreams)
        if (stream.get() == buffer)
            return;
    if (m_RecordBufferCalls)
        Record(FormatString("DeleteBuffer %d", AsRecording(buffer)->number));
    --m_LiveBuffers;
    delete AsRecording(buffer);
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const MeshBuffers& buffers,
                                     const DrawBuffersRange* ranges, int rangeCount, uint32_t)
{
    std::string line = FormatString("DrawBuffers index %d streams", indexBuffer ? AsRecording(indexBuffer)->number : 0);
    for (int s = 0; s < buffers.vertexStreamCount; ++s)
        line += FormatString(" %d/%u", buffers.vertexStreams[s].buffer ? AsRecording(buffers.vertexStreams[s].buffer)->number : 0,
                             buffers.vertexStreams[s].stride);
    for (int r = 0; r < rangeCount; ++r)
        line += FormatString(" [%d %u %u %u %u %u]", int(ranges[r].topology), ranges[r].firstIndexByte,
                             ranges[r].indexCount, ranges[r].baseVertex, ranges[r].firstVertex, ranges[r].vertexCount);
    if (m_RecordBufferCalls)
        Record(line);
}

VertexStreamSource RecordingGfxDevice::GetDefaultVertexStream(int kind, uint32_t vertexCount)
{
    // One constant stream per kind, grown to the largest count asked for.
    if (m_DefaultStreams.empty())
        for (int k = 0; k < 2; ++k)
        {
            auto buffer = std::make_unique<RecordingBuffer>();
            buffer->number = -1 - k;
            m_DefaultStreams.push_back(std::move(buffer));
        }
    RecordingBuffer* buffer = static_cast<RecordingBuffer*>(m_DefaultStreams[kind != 0 ? 1 : 0].get());
    if (buffer->bytes.size() < size_t(vertexCount) * 8)
        buffer->bytes.resize(size_t(vertexCount) * 8, 0);
    buffer->size = buffer->bytes.size();
    if (m_RecordBufferCalls)
        Record(FormatString("GetDefaultVertexStream %d %u", kind, vertexCount));
    return {buffer, 8};
}

const std::vector<uint8_t>& RecordingGfxDevice::GetBufferBytes(const GfxBuffer* buffer)
{
    return static_cast<const RecordingBuffer*>(buffer)->bytes;
}

int RecordingGfxDevice::GetBufferNumber(const GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<const RecordingBuffer*>(buffer)->number : 0;
}

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    return new RecordingDynamicVBO(*this);
}

RecordingDynamicVBO::RecordingDynamicVBO(RecordingGfxDevice& device)
    : GenericDynamicVBO(device, 1, 0, 0), m_Device(device)
{
}

bool RecordingDynamicVBO::GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount,
                                   GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    m_Device.Record(
        FormatString("DynamicVBO::GetChunk %u %u %u %d", vertexStride, vertexCount, indexCount, int(topology)));
    if (m_Device.GetRenderer() == kGfxRendererNull)
    {
        handle.vertexPtr = nullptr;
        handle.indexPtr = nullptr;
        return false;
    }
    m_Device.SetRecordBufferCalls(false);
    const bool result = GenericDynamicVBO::GetChunk(vertexStride, vertexCount, indexCount, topology, handle);
    m_Device.SetRecordBufferCalls(true);
    return result;
}

void RecordingDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    m_Device.Record(FormatString("DynamicVBO::ReleaseChunk %u %u", vertexCount, indexCount));
    const DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record != nullptr && handle.vertexPtr != nullptr)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(handle.vertexPtr);
        m_Vertices.assign(bytes, bytes + size_t(vertexCount) * record->vertexStride);
    }
    m_Device.SetRecordBufferCalls(false);
    GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    m_Device.SetRecordBufferCalls(true);
    if (record != nullptr && handle.indexPtr != nullptr)
        m_Indices.assign(handle.indexPtr, handle.indexPtr + record->indexCount);
    else
        m_Indices.clear();
}

void RecordingDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                                    uint32_t availableChannels, VertexDeclaration* declaration,
                                    const DynamicVBOSubRange* subRanges, int subRangeCount)
{
    m_Device.Record("DynamicVBO::DrawChunk");
    m_Device.SetRecordBufferCalls(false);
    GenericDynamicVBO::DrawChunk(handle, requiredChannels, availableChannels, declaration, subRanges, subRangeCount);
    m_Device.SetRecordBufferCalls(true);
}
