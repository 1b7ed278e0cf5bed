#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Image/ImageReference.h"

RecordingGfxDevice::RecordingGfxDevice(GfxDeviceRenderer renderer) : GfxThreadableDevice(renderer), m_Calls(&m_OwnCalls)
{
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // The dynamic buffer records into this device while it goes.
    ReleaseImmediateMode();
    ReleaseDynamicVBO();
    DeleteDefaultVertexBuffers();
}

std::vector<uint8_t>* RecordingGfxDevice::GetBufferBytes(GfxBuffer* buffer)
{
    if (auto* vertices = dynamic_cast<RecordingVertexBuffer*>(buffer)) return &vertices->bytes;
    if (auto* indices = dynamic_cast<RecordingIndexBuffer*>(buffer)) return &indices->bytes;
    return nullptr;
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
    Record(FormatString("Clear %u %g %g %g %g %g %u", clearFlags, color.r, color.g, color.b, color.a, depth,
                        stencil));
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    GfxDevice::SetInvertProjectionMatrix(enable);
    Record(FormatString("SetInvertProjectionMatrix %d", enable ? 1 : 0));
}

namespace
{
// One state object per description, as real devices do: the address identifies the state.
template <class Object, class Description>
Object* CachedState(std::map<Description, std::unique_ptr<Object>>& cache, const Description& description)
{
    std::unique_ptr<Object>& slot = cache[description];
    if (!slot) slot.reset(new Object{description});
    return slot.get();
}
} // namespace

DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Record("CreateBlendState");
    return CachedState(m_BlendStates, state);
}

DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    Record("CreateDepthState");
    return CachedState(m_DepthStates, state);
}

DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Record("CreateStencilState");
    return CachedState(m_StencilStates, state);
}

DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Record("CreateRasterState");
    return CachedState(m_RasterStates, state);
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    Record(FormatString("SetBlendState %d",
                        state != nullptr ? int(state->sourceState.renderTargetWriteMask) : -1));
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    const int cull = m_ForcedCullMode != kCullUnknown ? int(m_ForcedCullMode)
                     : state != nullptr               ? int(state->sourceState.cullMode)
                                                      : -1;
    Record(FormatString("SetRasterState %d %g %g", cull, m_GlobalDepthBias, m_GlobalSlopeDepthBias));
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record(FormatString("SetDepthState %d", state != nullptr ? int(state->sourceState.depthFunc) : -1));
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState*, int stencilRef)
{
    Record(FormatString("SetStencilState %d", stencilRef));
}

void RecordingGfxDevice::SetStencilReferenceOnly(int stencilRef)
{
    GfxDevice::SetStencilReferenceOnly(stencilRef);
    Record(FormatString("SetStencilReferenceOnly %d", stencilRef));
}

void RecordingGfxDevice::SetCullingInverted(bool inverted)
{
    m_CullingInverted = inverted;
    Record(FormatString("SetCullingInverted %d", inverted ? 1 : 0));
}

void RecordingGfxDevice::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    Record(FormatString("SetForceCullMode %d", int(mode)));
}

void RecordingGfxDevice::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    Record(FormatString("SetWireframe %d", wireframe ? 1 : 0));
}

const Matrix4x4f& RecordingGfxDevice::GetWorldViewMatrix() const
{
    m_WorldView = m_View * m_World;
    return m_WorldView;
}

void RecordingGfxDevice::SetTransformFlipsWinding(bool flips)
{
    Record(FormatString("SetTransformFlipsWinding %d", flips ? 1 : 0));
}

void RecordingGfxDevice::SetScissorRect(const RectT<int>& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    Record(FormatString("SetScissorRect %d %d %d %d", rect.x, rect.y, rect.width, rect.height));
}

void RecordingGfxDevice::DisableScissor()
{
    m_ScissorEnabled = false;
    Record("DisableScissor");
}

void RecordingGfxDevice::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    std::string call = FormatString("SetTextures %d", int(stage));
    for (int i = 0; i < count && textures != nullptr; ++i)
        call += FormatString(" %d:%d", textures[i].textureID, textures[i].unit);
    Record(call);
}

void RecordingGfxDevice::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode,
                                          int32_t wrapMode, int32_t anisoLevel, float mipBias, bool hasMipMap,
                                          int32_t colorSpace, int32_t compareMode)
{
    Record(FormatString("SetTextureParams %d %d %d %d %d %g %d %d %d", textureID, dimension, filterMode,
                        wrapMode, anisoLevel, mipBias, hasMipMap ? 1 : 0, colorSpace, compareMode));
}

void RecordingGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet&)
{
    Record("SetShaderPropertiesCopied");
}

void RecordingGfxDevice::SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                                              const GpuProgramPropertySources&)
{
    Record("SetShadersMainThread");
}

bool RecordingGfxDevice::IsShaderActive(ShaderStage) const
{
    return false;
}

void RecordingGfxDevice::DestroySubProgram(SubProgram* subProgram)
{
    Record("DestroySubProgram");
    delete subProgram;
}

namespace
{
class RecordingGpuProgram : public GpuProgram
{
public:
    explicit RecordingGpuProgram(bool supported) { m_NotSupported = !supported; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};
} // namespace

GpuProgram* RecordingGfxDevice::CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreationOutput&)
{
    Record(FormatString("CreateGpuProgram %d %s", programType, source != nullptr ? source : ""));
    const bool supported = m_FailingProgramText.empty() || source == nullptr ||
                           std::strstr(source, m_FailingProgramText.c_str()) == nullptr;
    return new RecordingGpuProgram(supported);
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    Record("DestroyGpuProgram");
    delete program;
}

void RecordingGfxDevice::UpdateConstantBuffer(int32_t bufferID, const void*, size_t size)
{
    Record(FormatString("UpdateConstantBuffer %d %zu", bufferID, size));
}

void RecordingGfxDevice::SetGpuProgramName(GpuProgram*, const char* name)
{
    Record(FormatString("SetGpuProgramName %s", name != nullptr ? name : ""));
}

IndexBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    Record("CreateIndexBuffer");
    RecordingIndexBuffer* buffer = new RecordingIndexBuffer();
    LinkBuffer(*buffer);
    ++m_LiveBuffers;
    return buffer;
}

VertexBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    Record("CreateVertexBuffer");
    RecordingVertexBuffer* buffer = new RecordingVertexBuffer();
    LinkBuffer(*buffer);
    ++m_LiveBuffers;
    return buffer;
}

void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size,
                                      const void* data, uint32_t flags)
{
    Record(FormatString("UpdateBuffer %d %d %zu %u", usageMode, mode, size, flags));
    std::vector<uint8_t>* bytes = GetBufferBytes(buffer);
    if (bytes == nullptr) return;
    if (data != nullptr)
        bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    else
        bytes->assign(size, 0);
    buffer->SetBufferSize(size);
}

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    Record(FormatString("BeginBufferWrite %zu %zu", offset, size));
    std::vector<uint8_t>* bytes = GetBufferBytes(buffer);
    if (bytes == nullptr || offset > bytes->size() || size > bytes->size() - offset) return nullptr;
    return bytes->data() + offset;
}

void RecordingGfxDevice::EndBufferWrite(GfxBuffer*, size_t bytesWritten)
{
    Record(FormatString("EndBufferWrite %zu", bytesWritten));
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Record("DeleteBuffer");
    if (GetBufferBytes(buffer) == nullptr) return;
    UnlinkBuffer(*buffer);
    --m_LiveBuffers;
    delete buffer;
}

// A query, like GetViewport: not recorded.
VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(uint32_t)
{
    return nullptr;
}

void RecordingGfxDevice::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Record(FormatString("DrawNullGeometry %d %d %d", int(topology), vertexCount, instanceCount));
}

void RecordingGfxDevice::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource*, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*,
                                     uint32_t channelMask)
{
    std::string call =
        FormatString("DrawBuffers %d %d %u", indexBuffer != nullptr ? 1 : 0, streamCount, channelMask);
    for (int i = 0; i < rangeCount && ranges != nullptr; ++i)
        call += FormatString(" [%d %u %u %u %u]", int(ranges[i].topology), ranges[i].firstIndexByte,
                             ranges[i].indexCount, ranges[i].firstVertex, ranges[i].vertexCount);
    Record(call);
}

void RecordingGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    m_ActiveTargets = setup;
    Record(FormatString("SetRenderTargets %d", setup.colorCount));
}

void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*)
{
    Record("ResolveColorSurface");
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceBase*)
{
    Record("DiscardContents");
}

RenderSurfaceBase* RecordingGfxDevice::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < m_ActiveTargets.colorCount && index < kMaxSupportedRenderTargets
               ? m_ActiveTargets.color[index]
               : nullptr;
}

size_t RecordingGfxDevice::GetRenderSurfaceStructSize(bool) const
{
    return sizeof(RenderSurfaceBase);
}

bool RecordingGfxDevice::CreateRenderColorSurfacePlatform(RenderSurfaceBase*, uint32_t createFlags)
{
    Record(FormatString("CreateRenderColorSurfacePlatform %u", createFlags));
    return !m_FailSurfaceCreation;
}

bool RecordingGfxDevice::CreateRenderDepthSurfacePlatform(RenderSurfaceBase*, uint32_t createFlags)
{
    Record(FormatString("CreateRenderDepthSurfacePlatform %u", createFlags));
    return !m_FailSurfaceCreation;
}

void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase*)
{
    Record("DestroyRenderSurfacePlatform");
}

void RecordingGfxDevice::SetRenderSurfaceHint(RenderSurfaceBase*, int32_t, int32_t) {}

const std::vector<uint8_t>* RecordingGfxDevice::GetUploadedTexture2D(int32_t textureID) const
{
    auto found = m_Texture2DUploads.find(textureID);
    return found != m_Texture2DUploads.end() ? &found->second : nullptr;
}

void RecordingGfxDevice::UploadTexture2D(int32_t textureID, int, const uint8_t* data, size_t dataSize, int width,
                                         int height, int format, int mipCount, uint32_t, int, int)
{
    m_Texture2DUploads[textureID].assign(data, data + dataSize);
    Record(FormatString("UploadTexture2D %d %zu %d %d %d %d", textureID, dataSize, width, height, format,
                        mipCount));
}

void RecordingGfxDevice::UploadTextureSubData2D(int32_t textureID, const uint8_t*, size_t dataSize,
                                                int mipLevel, int x, int y, int width, int height, int, int)
{
    Record(FormatString("UploadTextureSubData2D %d %zu %d %d %d %d %d", textureID, dataSize, mipLevel, x, y,
                        width, height));
}

void RecordingGfxDevice::UploadTextureCube(int32_t textureID, const uint8_t*, size_t dataSize, int faceSize,
                                           int format, int mipCount, uint32_t, int)
{
    Record(
        FormatString("UploadTextureCube %d %zu %d %d %d", textureID, dataSize, faceSize, format, mipCount));
}

void RecordingGfxDevice::UploadTexture3D(int32_t textureID, const uint8_t*, size_t dataSize, int width,
                                         int height, int depth, int format, int mipCount, uint32_t)
{
    Record(FormatString("UploadTexture3D %d %zu %d %d %d %d %d", textureID, dataSize, width, height, depth,
                        format, mipCount));
}

void RecordingGfxDevice::DeleteTexture(int32_t textureID)
{
    Record(FormatString("DeleteTexture %d", textureID));
}

bool RecordingGfxDevice::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int, int)
{
    Record(FormatString("ReadbackImage %d %d %d %d", x, y, width, height));
    if (!m_ReadbackSucceeds || !image.IsValid()) return false;
    for (int row = 0; row < image.GetHeight(); ++row)
        std::memset(image.GetRowPtr(row), 0, size_t(image.GetRowBytes()));
    return true;
}

void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int x, int y,
                                               int width, int height)
{
    Record(FormatString("GrabIntoRenderTexture %d %d %d %d", x, y, width, height));
}

void RecordingGfxDevice::BeforeDrawCall()
{
    Record("BeforeDrawCall");
}

void RecordingGfxDevice::ResetDevice()
{
    Record("ResetDevice");
}

bool RecordingGfxDevice::SyncAsyncResourceUpload(int, void*, uint32_t fence, int)
{
    Record(FormatString("SyncAsyncResourceUpload %u", fence));
    return true;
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
    // Depth from -1 to 1, as the OpenGL devices take a projection.
    m_DeviceProjection = matrix;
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
    GfxDevice::SyncAllGeometryJobs();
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

void RecordingGfxDevice::PresentFrameAndCount(int frameID)
{
    Record("PresentFrameAndCount");
    GfxDevice::PresentFrameAndCount(frameID);
}

bool RecordingGfxDevice::IsValidState()
{
    Record("IsValidState");
    return m_ValidState;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    Record("HandleInvalidState");
    if (m_CanRecover) m_ValidState = true;
    return m_CanRecover;
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
}

bool RecordingGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    Record(FormatString("CaptureScreenshot %d %d %d %d", x, y, width, height));
    if (rgbaDestination == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x > m_BackBufferWidth - width || y > m_BackBufferHeight - height)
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
    GfxDevice::ResetFrameStats();
}

void RecordingGfxDevice::BeginFrameStats()
{
    Record("BeginFrameStats");
    GfxDevice::BeginFrameStats();
}

void RecordingGfxDevice::EndFrameStats()
{
    Record("EndFrameStats");
    GfxDevice::EndFrameStats();
}

void RecordingGfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    Record(FormatString("AsyncResourceUpload %d %d", timeSliceMs, bufferSizeMB));
}

void RecordingGfxDevice::SetDynamicVBOFrameHint(uint16_t frame)
{
    Record(FormatString("SetDynamicVBOFrameHint %u", unsigned(frame)));
    GfxDevice::SetDynamicVBOFrameHint(frame);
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
    m_Device.SetRecording(false);
    const bool result = GenericDynamicVBO::GetChunk(vertexStride, vertexCount, indexCount, topology, handle);
    m_Device.SetRecording(true);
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
    m_Device.SetRecording(false);
    GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    m_Device.SetRecording(true);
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
    m_LastDrawRanges.assign(subRanges, subRanges + (subRanges != nullptr && subRangeCount > 0 ? subRangeCount : 0));
    m_Device.SetRecording(false);
    GenericDynamicVBO::DrawChunk(handle, requiredChannels, availableChannels, declaration, subRanges, subRangeCount);
    m_Device.SetRecording(true);
}

// The immediate calls are recorded, then run as every device runs them.
void RecordingGfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    Record(FormatString("ImmediateBegin %d", int(type)));
    GfxDevice::ImmediateBegin(type, channels);
}

void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    Record(FormatString("ImmediateVertex %g %g %g", x, y, z));
    GfxDevice::ImmediateVertex(x, y, z);
}

void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Record(FormatString("ImmediateColor %g %g %g %g", r, g, b, a));
    GfxDevice::ImmediateColor(r, g, b, a);
}

void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Record(FormatString("ImmediateTexCoordAll %g %g %g", x, y, z));
    GfxDevice::ImmediateTexCoordAll(x, y, z);
}

void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd");
    GfxDevice::ImmediateEnd();
}

void RecordingGfxDevice::AcquireThreadContext()
{
    Record("AcquireThreadContext");
}

void RecordingGfxDevice::ReleaseThreadContext()
{
    Record("ReleaseThreadContext");
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Record(FormatString("ImmediateNormal %g %g %g", x, y, z));
    GfxDevice::ImmediateNormal(x, y, z);
}

void RecordingGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Record(FormatString("ImmediateTexCoord %d %g %g %g", unit, x, y, z));
    GfxDevice::ImmediateTexCoord(unit, x, y, z);
}

void RecordingGfxDevice::IssuePluginEvent(int eventID)
{
    Record(FormatString("IssuePluginEvent %d", eventID));
}

void RecordingGfxDevice::SetStereoTarget(int eye)
{
    Record(FormatString("SetStereoTarget %d", eye));
}

void RecordingGfxDevice::ForwardToStereoModuleA(int argument)
{
    Record(FormatString("ForwardToStereoModuleA %d", argument));
}

void RecordingGfxDevice::ForwardToStereoModuleB(int argument)
{
    Record(FormatString("ForwardToStereoModuleB %d", argument));
}

void RecordingGfxDevice::ForwardToStereoModuleC(int argument)
{
    Record(FormatString("ForwardToStereoModuleC %d", argument));
}

bool RecordingGfxDevice::SetActiveDisplayIndex(int displayIndex)
{
    Record(FormatString("SetActiveDisplayIndex %d", displayIndex));
    return false;
}
