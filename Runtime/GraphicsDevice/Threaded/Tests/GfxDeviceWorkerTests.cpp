#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/GraphicsDevice/Tests/ProcessThreads.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"

// The render worker over the real OpenGL ES device on Mesa: its thread, the thread context, Quit,
// a command it cannot read, and display lists nested in the main stream or played on the caller.
namespace
{
// What the worker thread sees while it waits for the next command (the ring's reader idle
// callback runs on the reading thread). Armed by the test, answered once.
std::atomic<bool> s_ProbeArmed{false};
std::atomic<bool> s_ProbeAnswered{false};
std::atomic<bool> s_ProbeIsRealDeviceThread{false};
std::atomic<bool> s_ProbeHasContext{false};

int ProbeWorkerThread()
{
    if (s_ProbeArmed.exchange(false))
    {
        s_ProbeIsRealDeviceThread = IsRealGfxDeviceThread();
        s_ProbeHasContext = GetCurrentNativeGLContext() != nullptr;
        s_ProbeAnswered = true;
    }
    return 0;
}

// A worker asleep on the empty stream is woken so that it spins, and answers, again.
void ProbeUntilAnswered(StreamRingBuffer& stream)
{
    s_ProbeAnswered = false;
    s_ProbeArmed = true;
    while (!s_ProbeAnswered.load())
    {
        stream.WakeReader();
        ThreadSleepSeconds(0.001);
    }
}

// The device's start-up report (version, extensions) would fill every test's output.
int DropConsoleLine(int, const char*, va_list)
{
    return 0;
}

// A recorded list: the commands, then the end-of-list command.
ThreadedDisplayList* RecordList(std::initializer_list<GfxCommand> commands, ThreadedDisplayList* nested = nullptr)
{
    StreamRingBuffer recording(StreamRingBuffer::kModeGrowable, 0);
    for (GfxCommand command : commands)
    {
        WriteCommand(recording, command);
        // The test keeps the nested list alive; each run of the call takes its own reference.
        if (command == kGfxCmd_CallDisplayList) WriteCommandField(recording, nested);
    }
    WriteCommand(recording, kGfxCmd_EndDisplayList);
    return ThreadedDisplayList::Create(recording.GetBuffer(), recording.GetDataSize());
}

class GfxDeviceWorkerConcurrency : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Stream.Create(StreamRingBuffer::kModeThreaded, 64 * 1024);
        m_Stream.SetReaderIdleCallback(ProbeWorkerThread);
        SetConsoleCallback(DropConsoleLine);
        m_Worker = CreateGfxDeviceWorker(4, &m_Stream);
        m_Device = m_Worker->Startup(kGfxRendererOpenGLES3x, true, 0);
        if (m_Device == nullptr)
            SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context on this machine";
    }
    void TearDown() override
    {
        if (m_Worker != nullptr)
        {
            if (m_Device != nullptr && m_Worker->IsValidState() && !m_Worker->HasQuit())
                Send(kGfxCmd_Quit, true);
            DeleteObjectWithLabel(m_Worker, kMemGfxDevice);
        }
        ShutdownShellRendering();
        SetConsoleCallback(nullptr);
    }

    void Send(GfxCommand command, bool waitForReply)
    {
        WriteCommand(m_Stream, command);
        m_Stream.SubmitWriteData();
        if (waitForReply)
            m_Worker->WaitForSignal();
    }

    StreamRingBuffer m_Stream;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_Device = nullptr;
};
} // namespace

TEST(GfxDeviceWorker, FailingDeviceAnswersNullAndStartsNoThread)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 4096);
    const size_t threads = ThreadNames().size();
    GfxDeviceWorker* failing = CreateGfxDeviceWorker(4, &stream);
    EXPECT_EQ(failing->Startup(kGfxRendererNull, true, 0), nullptr);
    EXPECT_EQ(ThreadNames().size(), threads);
    EXPECT_EQ(failing->GetRealDevice(), nullptr);
    DeleteObjectWithLabel(failing, kMemGfxDevice);
}

TEST_F(GfxDeviceWorkerConcurrency, WorkerThreadOwnsTheContextUntilHandedOver)
{
    ProbeUntilAnswered(m_Stream);
    const std::vector<std::string> names = ThreadNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), WorkerThreadOSName()), 1);
    EXPECT_TRUE(s_ProbeIsRealDeviceThread.load());
    EXPECT_TRUE(s_ProbeHasContext.load());
    EXPECT_FALSE(IsRealGfxDeviceThread());
    EXPECT_EQ(GetCurrentNativeGLContext(), nullptr);
    EXPECT_TRUE(m_Worker->OwnsContext());

    // The main thread takes the context, as the client's AcquireThreadContext does, and draws.
    Send(kGfxCmd_ReleaseThreadContext, true);
    EXPECT_FALSE(m_Worker->OwnsContext());
    m_Device->AcquireThreadContext();
    SetRealGfxDeviceThread();
    EXPECT_TRUE(IsRealGfxDeviceThread());
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(10, 20, 1, 1, pixel));
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{51, 102, 153, 255}));
    ProbeUntilAnswered(m_Stream);
    EXPECT_FALSE(s_ProbeIsRealDeviceThread.load());
    EXPECT_FALSE(s_ProbeHasContext.load());

    // And hands it back.
    m_Device->ReleaseThreadContext();
    Send(kGfxCmd_AcquireThreadContext, true);
    EXPECT_TRUE(m_Worker->OwnsContext());
    EXPECT_FALSE(IsRealGfxDeviceThread());
    EXPECT_EQ(GetCurrentNativeGLContext(), nullptr);
    ProbeUntilAnswered(m_Stream);
    EXPECT_TRUE(s_ProbeIsRealDeviceThread.load());
    EXPECT_TRUE(s_ProbeHasContext.load());
}

TEST_F(GfxDeviceWorkerConcurrency, QuitRepliesAfterTheFlagAndTheThreadJoins)
{
    Send(kGfxCmd_Quit, true);
    EXPECT_TRUE(m_Worker->HasQuit());
    EXPECT_TRUE(m_Worker->IsValidState());
    DeleteObjectWithLabel(m_Worker, kMemGfxDevice);
    m_Worker = nullptr;
    const std::vector<std::string> names = ThreadNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), WorkerThreadOSName()), 0);
}

// The stream is out of step after an ID it does not know: the worker reads nothing more (the Quit
// behind the unknown ID never runs), nothing the client waits on hangs, and the writer can go on
// writing without a reader.
TEST_F(GfxDeviceWorkerConcurrency, UnhandledCommandStopsTheWorker)
{
    LogCapture log;
    Send(kGfxCmd_ReleaseThreadContext, true);
    WriteCommandField(m_Stream, int32_t(10200));
    Send(kGfxCmd_Quit, true);
    EXPECT_EQ(log.Count("Gfx command not handled: 10200 (Last command: 10117)"), 1);
    EXPECT_FALSE(m_Worker->HasQuit());
    EXPECT_FALSE(m_Worker->IsValidState());
    m_Worker->WaitForSignal();
    m_Worker->WaitForPresent();
    m_Worker->WaitOnCPUFence(5);
    for (int i = 0; i < 100000; ++i)
        WriteCommandField(m_Stream, int32_t(i)); // 400 KB through a 64 KB ring nobody reads
    m_Stream.SubmitWriteData();
    // The worker thread had given the context up before it stopped: the main thread takes it to
    // destroy the device.
}

TEST_F(GfxDeviceWorkerConcurrency, ListCalledInsideAListRunsBothAndReturnsToTheMainStream)
{
    // inner: give the context up; outer: call inner, then take the context again.
    ThreadedDisplayList* inner = RecordList({kGfxCmd_ReleaseThreadContext});
    ThreadedDisplayList* outer = RecordList({kGfxCmd_CallDisplayList, kGfxCmd_AcquireThreadContext}, inner);
    outer->AddRef();
    WriteCommand(m_Stream, kGfxCmd_CallDisplayList);
    WriteCommandField(m_Stream, outer);
    m_Stream.SubmitWriteData();
    m_Worker->WaitForSignal(); // inner's command
    m_Worker->WaitForSignal(); // outer's command after inner ended
    Send(kGfxCmd_Quit, true);  // back on the main stream
    EXPECT_TRUE(m_Worker->HasQuit());
    EXPECT_TRUE(m_Worker->OwnsContext());
    EXPECT_EQ(m_Worker->GetNestingDepth(), 0);
    EXPECT_EQ(inner->GetRefCount(), 1) << "each call's reference is released at the list's end";
    EXPECT_EQ(outer->GetRefCount(), 1);
    inner->Release();
    outer->Release();
}

// While the main thread holds the context the client plays lists on it, with the worker's level
// stack, the worker thread waiting on the main stream meanwhile.
TEST_F(GfxDeviceWorkerConcurrency, MainThreadPlaysAListWhileTheWorkerWaits)
{
    ThreadedDisplayList* inner = RecordList({});
    ThreadedDisplayList* outer = RecordList({kGfxCmd_CallDisplayList}, inner);
    Send(kGfxCmd_ReleaseThreadContext, true);
    m_Device->AcquireThreadContext();
    m_Worker->CallDisplayListNow(outer);
    EXPECT_EQ(m_Worker->GetNestingDepth(), 0);
    EXPECT_EQ(inner->GetRefCount(), 1);
    EXPECT_EQ(outer->GetRefCount(), 1);
    m_Device->ReleaseThreadContext();
    Send(kGfxCmd_AcquireThreadContext, true);
    EXPECT_TRUE(m_Worker->OwnsContext()) << "the worker went on with the main stream";
    inner->Release();
    outer->Release();
}

// Without a thread the caller plays lists itself. Five nested levels exceed the four the worker
// has: the fifth call is refused and logged, the rest play to their ends.
TEST(GfxDeviceWorker, ListsNestedPastTheCapacityAreRefused)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 4096);
    GfxDeviceWorker* worker = CreateGfxDeviceWorker(4, &stream);
    SetConsoleCallback(DropConsoleLine);
    if (worker->Startup(kGfxRendererOpenGLES3x, false, 0) == nullptr)
    {
        SetConsoleCallback(nullptr);
        DeleteObjectWithLabel(worker, kMemGfxDevice);
        SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context on this machine";
    }
    EXPECT_TRUE(IsRealGfxDeviceThread());
    std::vector<ThreadedDisplayList*> lists;
    lists.push_back(RecordList({kGfxCmd_ReleaseThreadContext})); // deepest: never played
    for (int level = 0; level < 4; ++level)
        lists.push_back(RecordList({kGfxCmd_CallDisplayList}, lists.back()));
    {
        LogCapture log;
        worker->CallDisplayListNow(lists.back());
        EXPECT_EQ(log.Count("Display lists nested deeper than 4 levels are not played"), 1);
    }
    EXPECT_EQ(worker->GetNestingDepth(), 0);
    EXPECT_TRUE(worker->OwnsContext()) << "the fifth list did not run";
    EXPECT_TRUE(worker->IsValidState());
    for (ThreadedDisplayList* list : lists)
    {
        EXPECT_EQ(list->GetRefCount(), 1);
        list->Release();
    }
    DeleteObjectWithLabel(worker, kMemGfxDevice);
    ShutdownShellRendering();
    SetConsoleCallback(nullptr);
}
