#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedCompute.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Memory/MemoryManager.h"

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    if ((flags & kGfxCreateDirect) != 0) return CreateRealGfxDevice(renderer, flags & kGfxCreatePassedOn);
    // Without a worker object nothing could start the real device, and nothing would reply.
    if ((flags & kGfxCreateNotCurrent) != 0 && (flags & kGfxCreateClientOnly) == 0)
    {
        ErrorString(FormatString(
            "GfxDevice: option 32 needs option 8 (a client without worker); options %u refused", flags));
        return nullptr;
    }
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    LogString(FormatString("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0).c_str());
    SetGfxThreadingMode(threaded ? 1 : 2);
    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, threaded, flags);
    if ((flags & kGfxCreateClientOnly) != 0) return client;
    if (!client->StartWorker(renderer))
    {
        SetGfxThreadingMode(0);
        DeleteObjectWithLabel(client, kMemGfxDevice);
        return nullptr;
    }
    return client;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, uint32_t options)
    : GfxDevice(kGfxRendererOpenGL), m_Options(options), m_Threaded(threaded), m_Serialize(threaded)
{
    FillPresets();
    InitCommandStreams();
    m_BackBufferColorRecord.colorSurface = true;
    m_BackBufferColorRecord.backBuffer = true;
    m_BackBufferDepthRecord.backBuffer = true;
    m_BackBufferColor = &m_BackBufferColorRecord;
    m_BackBufferDepth = &m_BackBufferDepthRecord;
    m_VertexDeclarations = NewObjectWithLabel<ThreadedVertexDeclarationCache>(kMemGfxThread);
    if ((options & (kGfxCreateClientOnly | kGfxCreateNotCurrent)) == 0)
        m_Worker = CreateGfxDeviceWorker(kWorkerNestingCapacity, m_Holders[0].stream);
    if ((options & kGfxCreateClientOnly) != 0) SetRealDevice(nullptr);
}

GfxDeviceClient::~GfxDeviceClient()
{
    ReleaseImmediateMode();
    DeleteDefaultVertexBuffers();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // The worker leaves its loop; whatever was recorded before runs first.
        Record(kGfxCmd_Quit);
        if ((m_Options & kGfxCreateNotCurrent) == 0)
            SubmitAndWaitForReply();
        else
            Submit();
    }
    m_CurrentStream = nullptr;
    m_CurrentHolder = nullptr;
    DeleteObjectWithLabel(m_VertexDeclarations, kMemGfxThread);
    m_VertexDeclarations = nullptr;
    // The back-buffer records are members, not the base's allocations.
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    // The worker's destructor joins its thread and destroys the real device, which owns every
    // real state object the presets and maps point to.
    if (m_Worker != nullptr) DeleteObjectWithLabel(m_Worker, kMemGfxDevice);
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    // Handles the caller never destroyed; the worker that filled them is gone.
    for (auto& entry : m_ComputeConstantBuffers)
        DeleteObjectWithLabel(entry.second, kMemGfxThread);
    m_ComputeConstantBuffers.clear();
    for (CommandStreamHolder& holder : m_Holders)
    {
        DeleteObjectWithLabel(holder.stream, kMemGfxThread);
        holder.stream = nullptr;
    }
}

void GfxDeviceClient::InitCommandStreams()
{
    for (CommandStreamHolder& holder : m_Holders)
        holder.stream = NewObjectWithLabel<StreamRingBuffer>(kMemGfxThread);
    // Without threading the main stream stays idle: nothing is written to it while forwarding.
    if (m_Threaded && !m_Holders[0].stream->Create(StreamRingBuffer::kModeThreaded, kMainStreamSize))
        ErrorString("GfxDevice: the command stream of the threaded client could not be allocated");
    m_Holders[1].stream->Create(StreamRingBuffer::kModeGrowable, 0);
    m_CurrentHolder = &m_Holders[0];
    m_CurrentStream = m_CurrentHolder->stream;
}

bool GfxDeviceClient::StartWorker(GfxDeviceRenderer renderer)
{
    if (m_Worker == nullptr) return false;
    const bool threadStarted = m_Threaded && (m_Options & kGfxCreateWorkerWithoutThread) == 0;
    return AttachStartedDevice(m_Worker->Startup(renderer, threadStarted, m_Options & kGfxCreatePassedOn));
}

bool GfxDeviceClient::StartWorker(GfxThreadableDevice* device)
{
    if (m_Worker == nullptr) return false;
    const bool threadStarted = m_Threaded && (m_Options & kGfxCreateWorkerWithoutThread) == 0;
    return AttachStartedDevice(m_Worker->Startup(device, threadStarted));
}

bool GfxDeviceClient::AttachStartedDevice(GfxThreadableDevice* device)
{
    if (device == nullptr) return false;
    SetRealDevice(device);
    AcquireThreadContext();
    device->SetWorkerOwned(false);
    ReleaseThreadContext();
    return true;
}

void GfxDeviceClient::SetRealDevice(GfxThreadableDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
    {
        m_Renderer = kGfxRendererOpenGL;
        m_PlatformValue = 1;
        m_FrameValue = 0;
        m_BackBufferColorRecord.realSurface = nullptr;
        m_BackBufferDepthRecord.realSurface = nullptr;
        return;
    }
    m_Renderer = device->GetRenderer();
    m_PlatformValue = device->GetPlatformValue();
    m_SecondPlatformValue = device->GetSecondPlatformValue();
    m_FrameValue = device->GetActiveDisplayIndex();
    m_BackBufferColorRecord.realSurface = device->GetBackBufferColorSurface();
    m_BackBufferDepthRecord.realSurface = device->GetBackBufferDepthSurface();
    AcquireThreadContext();
    CreatePresetStates();
    ReleaseThreadContext();
}

void GfxDeviceClient::Submit()
{
    Stream().SubmitWriteData();
}

void GfxDeviceClient::SubmitAndWaitForReply()
{
    Submit();
    WaitForWorker();
}

void GfxDeviceClient::WaitForWorker()
{
    if (m_Worker != nullptr) m_Worker->WaitForSignal();
}

void GfxDeviceClient::AcquireThreadContext()
{
    if (!m_Threaded) return;
    if (m_ThreadContextNesting++ > 0) return;
    // The worker gives the context up and answers once it has.
    RecordContextHandOver(kGfxCmd_ReleaseThreadContext);
    if (m_RealDevice != nullptr) m_RealDevice->AcquireThreadContext();
    SetRealGfxDeviceThread();
    // A recording goes on recording.
    m_Serialize = m_RecordingDepth > 0;
}

void GfxDeviceClient::RecordContextHandOver(GfxCommand command)
{
    StreamRingBuffer& mainRing = *m_Holders[0].stream;
    RecordInto(mainRing, command);
    mainRing.SubmitWriteData();
    if ((m_Options & kGfxCreateNotCurrent) == 0 && m_Worker != nullptr) m_Worker->WaitForSignal();
}

void GfxDeviceClient::ReleaseThreadContext()
{
    if (!m_Threaded) return;
    if (m_ThreadContextNesting == 0)
    {
        ErrorString("GfxDevice: thread context released without being acquired");
        return;
    }
    if (m_ThreadContextNesting-- > 1) return;
    if (m_RealDevice != nullptr) m_RealDevice->ReleaseThreadContext();
    m_Serialize = true;
    RecordContextHandOver(kGfxCmd_AcquireThreadContext);
}

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    for (int matrix : {kShaderMatView, kShaderMatProj, kShaderMatViewProj})
        m_BuiltinParamValues.GetMatrix(matrix).SetIdentity();
    m_MatrixDirty = 7;
    if (m_Serialize)
        Record(kGfxCmd_InvalidateState);
    else if (m_RealDevice != nullptr)
        m_RealDevice->InvalidateState();
}

int GfxDeviceClient::GetApiLevel() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetApiLevel() : 0;
}

void GfxDeviceClient::SetPlatformValue(int32_t value)
{
    m_PlatformValue = value;
    if (m_Serialize)
        Record(kGfxCmd_SetDeviceMode, value);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetPlatformValue(value);
}

void GfxDeviceClient::SetAuxiliaryState(int32_t value)
{
    // Never forwarded: it tags the state the commands of the current stream leave behind.
    m_AuxiliaryState = value;
    m_CurrentHolder->renderStateTag = value;
}

bool GfxDeviceClient::IsValidState()
{
    if (m_RealDevice == nullptr) return true;
    if (m_Worker != nullptr && !m_Worker->IsValidState()) return false;
    // While the worker owns the real device only the worker may ask it.
    return m_Serialize ? true : m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState()) return true;
    SyncAllGeometryJobs();
    ReloadDeviceResources(1);
    const bool frameWasOpen = m_InsideFrame;
    if (frameWasOpen) EndFrame();
    AcquireThreadContext();
    const bool recovered = m_RealDevice != nullptr && m_RealDevice->HandleInvalidState();
    ReleaseThreadContext();
    if (frameWasOpen && recovered) BeginFrame();
    return recovered;
}

void GfxDeviceClient::RealDeviceHook()
{
    GetRealGfxDevice().RealDeviceHook();
}

void GfxDeviceClient::FlushRecordedCommands()
{
    // Wakes a worker asleep on the stream; bytes not yet submitted stay invisible to it.
    if (m_CurrentStream != nullptr && m_CurrentStream->GetMode() == StreamRingBuffer::kModeThreaded)
        m_CurrentStream->WakeReader();
}

int GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRTFormat()
                                   : GfxDevice::GetDefaultHDRRTFormat();
}

bool GfxDeviceClient::IsRenderTargetSizeValid(int width, int height)
{
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeValid(width, height)
                                   : GfxDevice::IsRenderTargetSizeValid(width, height);
}

void* GfxDeviceClient::GetNativeDevicePointer()
{
    if (m_RealDevice == nullptr) return nullptr;
    AcquireThreadContext();
    void* pointer = m_RealDevice->GetNativeDevicePointer();
    ReleaseThreadContext();
    return pointer;
}

void* GfxDeviceClient::GetNativeTexturePointer(int32_t textureID)
{
    if (m_RealDevice == nullptr) return nullptr;
    AcquireThreadContext();
    void* pointer = m_RealDevice->GetNativeTexturePointer(textureID);
    ReleaseThreadContext();
    return pointer;
}

bool GfxDeviceClient::QueryDeviceFlagA()
{
    return m_RealDevice != nullptr ? m_RealDevice->QueryDeviceFlagA() : GfxDevice::QueryDeviceFlagA();
}

void GfxDeviceClient::CopyBuiltinStateFrom(const GfxDevice& other)
{
    if (&other == this) return;
    GfxDevice::CopyBuiltinStateFrom(other);
    for (RenderSurfaceBase*& surface : m_ActiveColorSurfaces)
        surface = nullptr;
    m_ActiveDepthSurface = nullptr;
    m_ActiveColorSurfaceCount = 0;
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColorSurfaces[index] : nullptr;
}

size_t GfxDeviceClient::GetRenderSurfaceStructSize(bool) const
{
    return sizeof(ClientRenderSurface);
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return new ThreadedDynamicVBO(*this);
}
