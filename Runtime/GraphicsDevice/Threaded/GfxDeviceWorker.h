#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/StreamRingBuffer.h"

class GfxThreadableDevice;
class ThreadedDisplayList;

// Owns the real device behind a threaded client and executes the client's command stream on the
// thread "TovraGfxDeviceWorker". It also plays display lists: a small stack of nested streams
// lets a recorded list run in the middle of the main stream, on the worker thread or, while the
// client does not serialize, on the calling thread.
//
// A command it cannot read stops it for good: the stream is out of step from there on (the length
// of an unknown payload cannot be derived), so it reads nothing more, wakes whatever the client
// may wait on and reports an invalid state.
class GfxDeviceWorker : public NonCopyable
{
public:
    GfxDeviceWorker(int nestingCapacity, StreamRingBuffer* mainStream);
    // Joins the thread and destroys the real device on the destroying thread.
    virtual ~GfxDeviceWorker();

    virtual void ReportUnhandledCommand(int lastCommand, int command);
    virtual int GetThreadStartSetting() const { return -1; }
    virtual int GetThreadPriority() const { return EngineThread::kNormalPriority; }
    // Executes the current stream until Quit (or until a command stops the worker).
    virtual void Run();

    // Creates the real device and makes it the executing device; when threaded, hands the
    // graphics context to a new worker thread. Null (and no thread) when the device cannot be made.
    GfxThreadableDevice* Startup(GfxDeviceRenderer renderer, bool threaded, uint32_t flags);
    // The same over a device the caller made; the worker owns it from here on.
    GfxThreadableDevice* Startup(GfxThreadableDevice* device, bool threaded);
    static void* ThreadEntry(void* worker);
    // Reads and executes one command; answers the stream the next one comes from (a display
    // list's call and end change it). The worker thread takes it from here rather than from the
    // current-stream field: once it has replied, the main thread may be playing a list with it.
    StreamRingBuffer& RunCommand(StreamRingBuffer& stream);

    // The client's waits on the main thread; each returns at once once the worker has stopped.
    void WaitForSignal();
    void WaitForPresent();
    void WaitOnCPUFence(uint32_t fence);

    // Runs the list on the calling thread, back to where it was called.
    void CallDisplayListNow(ThreadedDisplayList* list);
    void GetStatsSnapshot(GfxDeviceStats& stats);

    // A data block as WriteDataBlock wrote it; valid until the stream's next release (streamed
    // blocks: until FreeScratch).
    const void* ReadDataBlock(StreamRingBuffer& stream, size_t size, bool byPointer);
    void FreeScratch();

    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    // False once a command stopped the worker.
    bool IsValidState() const { return !m_Stopped.load(); }
    bool HasQuit() const { return m_Quit.load(); }
    bool OwnsContext() const { return m_OwnsContext.load(); }
    uint32_t GetPassedFence() const { return m_PassedFence.load(); }
    uint32_t GetPresentedCount() const { return m_PresentedCount.load(); }
    int GetNestingDepth() const { return m_NestingDepth; }
    // Commands read so far, those of display lists included.
    uint64_t GetCommandCount() const { return m_CommandCount.load(std::memory_order_relaxed); }

private:
    struct Level
    {
        StreamRingBuffer stream; // read-only over the list's recorded bytes
        ThreadedDisplayList* list = nullptr;
    };

    void Stop();
    // The commands of the client's frames, fences, statistics and render state.
    bool RunFrameCommand(StreamRingBuffer& stream, int32_t command);
    bool RunStateCommand(StreamRingBuffer& stream, int32_t command);
    // Buffers, declarations, draws and skinning; surfaces and read-backs; textures; shaders.
    bool RunBufferCommand(StreamRingBuffer& stream, int32_t command);
    bool RunSurfaceCommand(StreamRingBuffer& stream, int32_t command);
    bool RunTextureCommand(StreamRingBuffer& stream, int32_t command);
    bool RunShaderCommand(StreamRingBuffer& stream, int32_t command);
    bool RunComputeCommand(StreamRingBuffer& stream, int32_t command);
    // Geometry jobs, batch statistics, releases, immediate mode, asynchronous work, notifications.
    bool RunJobCommand(StreamRingBuffer& stream, int32_t command);
    // A name as the client records it; valid until the stream's next release.
    const char* ReadName(StreamRingBuffer& stream);
    // The values a call carries for the list's patches, written into its bytes.
    bool ReadPatchValues(StreamRingBuffer& stream, ThreadedDisplayList& list);
    // Refuses (and releases the call's reference) past the nesting capacity.
    bool PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();

    dynamic_array<uint8_t> m_Scratch;
    Semaphore m_PresentSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_ReplySemaphore;
    std::mutex m_StatsMutex;
    GfxDeviceStats m_StatsSnapshot;
    GfxThreadableDevice* m_RealDevice = nullptr;
    EngineThread* m_Thread = nullptr;
    StreamRingBuffer* m_CurrentStream;
    StreamRingBuffer* m_MainStream;
    int m_NestingCapacity;
    int m_NestingDepth = 0;
    Level* m_Levels = nullptr;
    std::atomic<uint32_t> m_PassedFence{0};
    std::atomic<uint32_t> m_PresentedCount{0};
    std::atomic<uint64_t> m_CommandCount{0};
    std::atomic<bool> m_OwnsContext{true};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_Stopped{false};
};

// Allocated under label 23 "GfxDevice"; the client deletes it there.
GfxDeviceWorker* CreateGfxDeviceWorker(int nestingCapacity, StreamRingBuffer* mainStream);
