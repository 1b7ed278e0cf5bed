#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"

#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Only for the unhandled-command message. Display lists may run on the calling thread.
std::atomic<int> s_LastCommand{0};
} // namespace

GfxDeviceWorker* CreateGfxDeviceWorker(int nestingCapacity, StreamRingBuffer* mainStream)
{
    return NewObjectWithLabel<GfxDeviceWorker>(kMemGfxDevice, nestingCapacity, mainStream);
}

GfxDeviceWorker::GfxDeviceWorker(int nestingCapacity, StreamRingBuffer* mainStream)
    : m_Scratch(kMemDynamicArray),
      m_CurrentStream(mainStream),
      m_MainStream(mainStream),
      m_NestingCapacity(nestingCapacity > 0 ? nestingCapacity : 0)
{
    if (m_NestingCapacity > 0)
    {
        void* block = MallocWithLabel(sizeof(Level) * m_NestingCapacity, 64, kMemGfxThread, 0, __FILE__, __LINE__);
        m_Levels = static_cast<Level*>(block);
        for (int level = 0; level < m_NestingCapacity; ++level)
            new (&m_Levels[level]) Level();
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->Join(true);
        DeleteObjectWithLabel(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
        // The worker thread gave the context up as it left; the device is destroyed in it here.
        if (m_RealDevice != nullptr)
            m_RealDevice->AcquireThreadContext();
    }
    SetRealGfxDeviceThread();
    if (m_RealDevice != nullptr)
    {
        DestroyRealGfxDevice(0);
        m_RealDevice = nullptr;
    }
    // Lists a stopped worker left open still hold the reference of their call.
    while (m_NestingDepth > 0)
        PopDisplayList();
    for (int level = 0; level < m_NestingCapacity; ++level)
        m_Levels[level].~Level();
    FreeWithLabel(m_Levels, kMemGfxThread);
}

GfxThreadableDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool threaded, uint32_t flags)
{
    return Startup(CreateRealGfxDevice(renderer, flags & kGfxCreatePassedOn), threaded);
}

GfxThreadableDevice* GfxDeviceWorker::Startup(GfxThreadableDevice* device, bool threaded)
{
    m_RealDevice = device;
    if (m_RealDevice == nullptr)
        return nullptr;
    SetRealGfxDevice(m_RealDevice);
    if (threaded)
    {
        m_Thread = NewObjectWithLabel<EngineThread>(kMemGfxThread);
        m_Thread->SetName("TovraGfxDeviceWorker");
        m_RealDevice->ReleaseThreadContext();
        m_Thread->Start(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadStartSetting());
        m_Thread->SetPriority(GetThreadPriority());
    }
    return m_RealDevice;
}

void* GfxDeviceWorker::ThreadEntry(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    worker.m_RealDevice->AcquireThreadContext();
    SetRealGfxDeviceThread();
    worker.m_RealDevice->SetWorkerOwned(true);
    worker.Run();
    // A context stays bound to the thread that made it current until that thread lets it go: the
    // destroying thread could not take it otherwise.
    if (worker.m_OwnsContext.load())
        worker.m_RealDevice->ReleaseThreadContext();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    StreamRingBuffer* stream = m_CurrentStream;
    while (!m_Quit.load() && !m_Stopped.load())
        stream = &RunCommand(*stream);
}

StreamRingBuffer& GfxDeviceWorker::RunCommand(StreamRingBuffer& stream)
{
    int32_t command = 0;
    if (!ReadCommandField(stream, command))
    {
        // A list that ends without its end command: the stream has told why.
        Stop();
        return stream;
    }
    m_CommandCount.fetch_add(1, std::memory_order_relaxed);
    switch (command)
    {
    case kGfxCmd_Quit:
        m_Quit.store(true);
        m_ReplySemaphore.Signal();
        break;
    case kGfxCmd_CallDisplayList:
    {
        ThreadedDisplayList* list = nullptr;
        if (!ReadCommandField(stream, list) || (list != nullptr && !ReadPatchValues(stream, *list)))
        {
            Stop();
            return stream;
        }
        // A call recorded inside a list runs once per replay of that list, which owns one
        // reference for its lifetime: each run takes its own.
        if (list != nullptr && &stream != m_MainStream) list->AddRef();
        PushDisplayList(list);
        s_LastCommand.store(command);
        return *m_CurrentStream;
    }
    case kGfxCmd_EndDisplayList:
        PopDisplayList();
        s_LastCommand.store(command);
        return *m_CurrentStream;
    case kGfxCmd_AcquireThreadContext:
        m_RealDevice->AcquireThreadContext();
        SetRealGfxDeviceThread();
        m_OwnsContext.store(true);
        m_ReplySemaphore.Signal();
        break;
    case kGfxCmd_ReleaseThreadContext:
        m_RealDevice->ReleaseThreadContext();
        m_OwnsContext.store(false);
        m_ReplySemaphore.Signal();
        break;
    default:
        if (RunFrameCommand(stream, command) || RunStateCommand(stream, command) ||
            RunBufferCommand(stream, command) || RunSurfaceCommand(stream, command) ||
            RunTextureCommand(stream, command) || RunShaderCommand(stream, command) ||
            RunComputeCommand(stream, command) || RunJobCommand(stream, command))
            break;
        ReportUnhandledCommand(s_LastCommand.load(), command);
        Stop();
        return stream;
    }
    s_LastCommand.store(command);
    return stream;
}

void GfxDeviceWorker::ReportUnhandledCommand(int lastCommand, int command)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", command, lastCommand));
}

void GfxDeviceWorker::Stop()
{
    m_Stopped.store(true);
    m_MainStream->StopReading();
    m_ReplySemaphore.Signal();
    m_PresentSemaphore.Signal();
    m_FenceSemaphore.Signal();
}

void GfxDeviceWorker::WaitForSignal()
{
    if (!m_Stopped.load())
        m_ReplySemaphore.Wait();
}

void GfxDeviceWorker::WaitForPresent()
{
    if (!m_Stopped.load())
        m_PresentSemaphore.Wait();
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    while (!m_Stopped.load() && int32_t(fence - m_PassedFence.load()) > 0)
        m_FenceSemaphore.Wait();
}

bool GfxDeviceWorker::ReadPatchValues(StreamRingBuffer& stream, ThreadedDisplayList& list)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const DisplayListPatchKind patchKind = DisplayListPatchKind(kind);
        const size_t count = GetPatchList(list.GetPatches(), patchKind).size();
        if (count == 0) continue;
        const void* values = ReadCommandBytes(stream, count * GetPatchValueSize(patchKind));
        if (values == nullptr) return false;
        list.WritePatchValues(patchKind, static_cast<const uint8_t*>(values));
    }
    return true;
}

bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    if (list == nullptr)
    {
        ErrorString("Gfx command stream: display list call without a list");
        return false;
    }
    if (m_NestingDepth >= m_NestingCapacity)
    {
        ErrorString(FormatString("Display lists nested deeper than %d levels are not played", m_NestingCapacity));
        list->Release();
        return false;
    }
    Level& level = m_Levels[m_NestingDepth];
    level.list = list;
    level.stream.CreateReadOnly(list->GetData(), list->GetSize());
    m_CurrentStream = &level.stream;
    ++m_NestingDepth;
    return true;
}

void GfxDeviceWorker::PopDisplayList()
{
    if (m_NestingDepth == 0)
    {
        ErrorString("Gfx command stream: end of display list outside a display list");
        return;
    }
    --m_NestingDepth;
    Level& level = m_Levels[m_NestingDepth];
    level.stream.Destroy();
    level.list->Release();
    level.list = nullptr;
    m_CurrentStream = m_NestingDepth > 0 ? &m_Levels[m_NestingDepth - 1].stream : m_MainStream;
}

void GfxDeviceWorker::CallDisplayListNow(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    list->AddRef();
    const int callerDepth = m_NestingDepth;
    if (!PushDisplayList(list))
        return;
    StreamRingBuffer* stream = m_CurrentStream;
    while (m_NestingDepth > callerDepth && !m_Stopped.load())
        stream = &RunCommand(*stream);
}

void GfxDeviceWorker::GetStatsSnapshot(GfxDeviceStats& stats)
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    stats = m_StatsSnapshot;
}

const void* GfxDeviceWorker::ReadDataBlock(StreamRingBuffer& stream, size_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* data = nullptr;
        ReadCommandField(stream, data);
        stream.ReleaseReadData();
        return data;
    }
    if (size > stream.GetMaxChunkSize() && m_NestingDepth == 0)
    {
        m_Scratch.resize_uninitialized(size);
        stream.ReadStreamingData(m_Scratch.data(), size, kGfxCommandFieldAlignment, kGfxCommandStreamPieceSize);
        return m_Scratch.data();
    }
    stream.ReleaseReadData();
    return ReadCommandBytes(stream, size);
}

const char* GfxDeviceWorker::ReadName(StreamRingBuffer& stream)
{
    uint32_t length = 0;
    if (!ReadCommandField(stream, length) || length == 0) return nullptr;
    const char* name = static_cast<const char*>(ReadCommandBytes(stream, length));
    // A name not ending in its zero is out of step with the client.
    return name != nullptr && name[length - 1] == '\0' ? name : nullptr;
}

void GfxDeviceWorker::FreeScratch()
{
    m_Scratch.clear_dealloc();
}
