#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/GraphicsDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/Tests/ClientTestSupport.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"

// Geometry jobs, batch statistics, releases, immediate mode and the pass-through work of the
// client: what goes into the stream (a client without worker), and what the worker's device does
// with it behind a real worker thread.
namespace
{
// A job's record: where it writes, filled in by the device that maps the memory.
struct PatternJob
{
    GeometryJobOutput output;
    uint8_t first = 0;
};

void WritePattern(void* data, uint32_t)
{
    auto* job = static_cast<PatternJob*>(data);
    auto* bytes = static_cast<uint8_t*>(job->output.vertexWrite);
    if (bytes == nullptr) return;
    for (uint32_t i = 0; i < job->output.vertexCount * 16; ++i)
        bytes[i] = uint8_t(job->first + i);
}

// The pattern a job of that record writes into its vertices of stride 16.
std::vector<uint8_t> PatternOf(uint8_t first, uint32_t vertices)
{
    std::vector<uint8_t> bytes(vertices * 16);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

// Chunk jobs are handed their output record as job data.
void WriteChunkPattern(void* data, uint32_t)
{
    auto* output = static_cast<GeometryJobOutput*>(data);
    auto* bytes = static_cast<uint8_t*>(output->vertexWrite);
    for (uint32_t i = 0; bytes != nullptr && i < output->vertexCount * 16; ++i)
        bytes[i] = uint8_t(40 + i);
}

// An argument that tells on which thread it was destroyed.
struct WatchedArg : GfxDeviceAsyncCommand::Arg
{
    explicit WatchedArg(std::atomic<bool>& destroyed, std::thread::id& thread) : m_Destroyed(destroyed), m_Thread(thread) {}
    ~WatchedArg() override
    {
        m_Thread = std::this_thread::get_id();
        m_Destroyed.store(true);
    }
    std::atomic<bool>& m_Destroyed;
    std::thread::id& m_Thread;
};

// The worker stops inside this callback until the test lets it go on.
Semaphore* s_WorkerGate = nullptr;
std::thread::id s_CallbackThread;
int s_CallbackValue = 0;
void WaitAtGate(int value)
{
    s_CallbackThread = std::this_thread::get_id();
    s_CallbackValue = value;
    if (s_WorkerGate != nullptr) s_WorkerGate->Wait();
}

const uint32_t kPositionChannel = 1u << kShaderChannelVertex;
} // namespace

TEST(GfxDeviceClientJobsStream, ASecondSyncOfAHandleRecordsNothing)
{
    UnreadStream s;
    const uint32_t handle = s.client.CreateGeometryJobHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(s.client.SyncGeometryJob(handle));
    EXPECT_FALSE(s.client.SyncGeometryJob(handle)) << "the handle is no longer live";
    EXPECT_FALSE(s.client.SyncGeometryJob(0)) << "never allocated";
    s.client.DeleteTexture(9);

    EXPECT_EQ(s.NextCommand(), kGfxCmd_SyncGeometryJob);
    EXPECT_EQ(s.Next<uint32_t>(), handle & GeometryJobTasks::kIndexMask);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture);
}

TEST(GfxDeviceClientJobsStream, ChunkJobsHandTheCallerTheirChunkBeforeAnyWorkerRan)
{
    UnreadStream s;
    PatternJob job;
    GeometryJobInstruction instruction;
    instruction.handle = s.client.CreateGeometryJobHandle();
    instruction.output = &job.output;
    instruction.vertexStride = 16;
    instruction.vertexCount = 3;
    DynamicVBOChunkHandle chunk;
    s.client.ScheduleGeometryJobs(&WriteChunkPattern, &instruction, 1, kPrimitiveTriangles, &chunk);
    ASSERT_NE(chunk.chunkIndex, DynamicVBOChunkHandle::kNoChunk) << "nothing executes the commands here";
    EXPECT_TRUE(s.client.GetDynamicVBO().IsHandleValid(chunk));

    EXPECT_EQ(s.NextCommand(), kGfxCmd_ScheduleGeometryJobs);
    EXPECT_EQ(s.Next<JobFunc*>(), &WriteChunkPattern);
    EXPECT_EQ(s.Next<int32_t>(), 1);
    const auto* recorded = static_cast<const GeometryJobInstruction*>(
        ReadCommandBytes(*s.client.GetCurrentStream(), sizeof(GeometryJobInstruction)));
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->handle, instruction.handle);
    EXPECT_EQ(recorded->output, &job.output);
    EXPECT_EQ(s.Next<int32_t>(), kPrimitiveTriangles);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.chunkIndex);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.frameStamp);
}

TEST(GfxDeviceClientJobsStream, ImmediateBeginCarriesItsChannelRecordOnlyWhenGiven)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 3);
    const ChannelAssigns* const givens[] = {nullptr, &channels};
    for (const ChannelAssigns* given : givens)
    {
        UnreadStream s;
        s.client.ImmediateBegin(kPrimitiveQuads, given);
        s.client.DeleteTexture(9);
        EXPECT_EQ(s.NextCommand(), kGfxCmd_ImmediateBegin);
        EXPECT_EQ(s.Next<int32_t>(), kPrimitiveQuads);
        EXPECT_EQ(s.Next<int32_t>(), given != nullptr ? 1 : 0);
        if (given != nullptr)
        {
            EXPECT_TRUE(s.Next<ChannelAssigns>() == channels);
        }
        EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture) << (given != nullptr ? "with" : "without") << " a record";
    }
}

TEST(GfxDeviceClientJobsStream, ReleasesAndStatisticsAreRecordedWithoutTouchingTheObject)
{
    UnreadStream s;
    std::atomic<bool> destroyed{false};
    std::thread::id thread;
    auto* argument = new WatchedArg(destroyed, thread);
    s.client.ReleaseAsyncCommandArg(argument);
    s.client.AddDynamicBatchStats(7, 21, 3);
    EXPECT_FALSE(destroyed.load()) << "only the worker drops the last reference";
    EXPECT_EQ(s.NextCommand(), kGfxCmd_ReleaseAsyncCommandArg);
    EXPECT_EQ(s.Next<ThreadSharedObject*>(), argument);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_AddDynamicBatchStats);
    EXPECT_EQ(s.Next<int32_t>(), 7);
    argument->Release();
    EXPECT_TRUE(destroyed.load());
}

namespace
{
class ThreadedJobsConcurrency : public RecordingWorkerClient
{
protected:
    RecordingDynamicVBO& WorkerPool() { return static_cast<RecordingDynamicVBO&>(m_Device->GetDynamicVBO()); }
};
} // namespace

TEST_F(ThreadedJobsConcurrency, BufferJobsWriteTheRealBufferAndEndTheirWritesAtTheSync)
{
    VertexBuffer* buffer = m_Client->CreateVertexBuffer();
    m_Client->UpdateBuffer(buffer, 0, 1, 64, nullptr, 0);
    PatternJob job;
    job.first = 5;
    GeometryJobInstruction instruction;
    instruction.handle = m_Client->CreateGeometryJobHandle();
    instruction.output = &job.output;
    instruction.jobData = &job;
    instruction.vertexBuffer = buffer;
    instruction.vertexBytes = 64;
    instruction.vertexCount = 4;
    m_Client->ScheduleGeometryJob(&WritePattern, &instruction, 1);
    EXPECT_TRUE(m_Client->SyncGeometryJob(instruction.handle));
    m_Client->FinishRendering();

    const std::vector<uint8_t>* bytes = RecordingGfxDevice::GetBufferBytes(RealBufferOf(buffer));
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(*bytes == PatternOf(5, 4));
    EXPECT_EQ(m_Device->CountCalls("BeginBufferWrite 0 64"), 1u) << "mapped by the worker's device";
    EXPECT_EQ(m_Device->CountCalls("EndBufferWrite 64"), 1u);
    m_Client->DeleteBuffer(buffer);
}

TEST_F(ThreadedJobsConcurrency, ChunkJobsFillTheWorkersChunkUnderTheHandleTheCallerDraws)
{
    GeometryJobOutput outputs[2];
    GeometryJobInstruction instructions[2];
    const uint32_t handle = m_Client->CreateGeometryJobHandle();
    for (int i = 0; i < 2; ++i)
    {
        instructions[i].handle = handle;
        instructions[i].output = &outputs[i];
        instructions[i].vertexStride = 16;
        instructions[i].vertexCount = 2;
    }
    DynamicVBOChunkHandle chunk;
    m_Client->ScheduleGeometryJobs(&WriteChunkPattern, instructions, 2, kPrimitiveTriangles, &chunk);
    m_Client->SyncGeometryJob(handle);
    const DynamicVBOSubRange range = {16, 32, 2, 0, 0};
    m_Client->GetDynamicVBO().DrawChunk(chunk, kPositionChannel, kPositionChannel, nullptr, &range, 1);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1u);
    std::vector<uint8_t> expected = PatternOf(40, 2);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_TRUE(WorkerPool().GetVertexBytes() == expected) << "both jobs wrote their part of the one chunk";
    ASSERT_EQ(WorkerPool().GetLastDrawRanges().size(), 1u);
    EXPECT_EQ(WorkerPool().GetLastDrawRanges()[0].vertexStartByte, 32u);
}

TEST_F(ThreadedJobsConcurrency, AReleasedArgumentLivesUntilTheWorkerReachesTheRelease)
{
    Semaphore gate;
    s_WorkerGate = &gate;
    std::atomic<bool> destroyed{false};
    std::thread::id destroyingThread;
    m_Client->InvokeExternalCallback(&WaitAtGate, 17);
    m_Client->ReleaseAsyncCommandArg(new WatchedArg(destroyed, destroyingThread));
    m_Client->InsertCPUFence();
    EXPECT_FALSE(destroyed.load()) << "the worker is held before the release";
    gate.Signal();
    m_Client->FinishRendering();
    s_WorkerGate = nullptr;
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(destroyingThread, s_CallbackThread) << "dropped on the worker, where the callback ran";
    EXPECT_NE(s_CallbackThread, std::this_thread::get_id());
    EXPECT_EQ(s_CallbackValue, 17);
}

TEST_F(ThreadedJobsConcurrency, ImmediateCallsReachTheWorkersDeviceInOrder)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    m_Client->FinishRendering();
    m_Device->ClearCalls();
    m_Client->ImmediateBegin(kPrimitiveTriangles, &channels);
    m_Client->ImmediateNormal(0, 0, 1);
    m_Client->ImmediateTexCoord(1, 0.5f, 0.25f, 0);
    m_Client->ImmediateColor(1, 0, 0, 1);
    for (float x : {0.0f, 1.0f, 0.0f})
        m_Client->ImmediateVertex(x, x == 0.0f ? 0.0f : 1.0f, 2);
    m_Client->ImmediateEnd();
    std::vector<std::string> immediate;
    for (const std::string& call : CallsAfterFinish())
        if (call.rfind("Immediate", 0) == 0) immediate.push_back(call);
    EXPECT_EQ(immediate, (std::vector<std::string>{"ImmediateBegin 0", "ImmediateNormal 0 0 1",
                                                   "ImmediateTexCoord 1 0.5 0.25 0", "ImmediateColor 1 0 0 1",
                                                   "ImmediateVertex 0 0 2", "ImmediateVertex 1 1 2",
                                                   "ImmediateVertex 0 0 2", "ImmediateEnd"}));
}

TEST_F(ThreadedJobsConcurrency, PassThroughWorkRunsOnTheWorkersDevice)
{
    struct Case
    {
        void (*call)(GfxDeviceClient&);
        const char* recorded;
    };
    const Case cases[] = {
        {[](GfxDeviceClient& c) { c.IssuePluginEvent(5); }, "IssuePluginEvent 5"},
        {[](GfxDeviceClient& c) { c.SetStereoTarget(1); }, "SetStereoTarget 1"},
        {[](GfxDeviceClient& c) { c.ForwardToStereoModuleA(2); }, "ForwardToStereoModuleA 2"},
        {[](GfxDeviceClient& c) { c.ForwardToStereoModuleB(3); }, "ForwardToStereoModuleB 3"},
        {[](GfxDeviceClient& c) { c.ForwardToStereoModuleC(4); }, "ForwardToStereoModuleC 4"},
        {[](GfxDeviceClient& c) { EXPECT_TRUE(c.SetActiveDisplayIndex(6)); }, "SetActiveDisplayIndex 6"},
        {[](GfxDeviceClient& c) { c.AsyncResourceUpload(2, 4); }, "AsyncResourceUpload 2 4"},
        {[](GfxDeviceClient& c) { EXPECT_TRUE(c.SyncAsyncResourceUpload(0, nullptr, 9, 4)); },
         "SyncAsyncResourceUpload 9"},
        {[](GfxDeviceClient& c) { c.SetDynamicVBOFrameHint(3); }, "SetDynamicVBOFrameHint 3"},
    };
    for (const Case& c : cases)
    {
        c.call(*m_Client);
        EXPECT_EQ(Count(c.recorded), 1u) << c.recorded;
    }
}

TEST_F(ThreadedJobsConcurrency, BatchStatisticsAreCountedByTheWorkersDevice)
{
    m_Client->AddBatchStats(10, 30, 2);
    m_Client->AddDynamicBatchStats(7, 21, 3);
    m_Client->FinishRendering();
    const GfxDeviceStats::Counters& counters = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(counters.batchVertices, 30);
    EXPECT_EQ(counters.dynamicBatches, 1);
    EXPECT_EQ(counters.dynamicBatchedObjects, 3);
    m_Client->SyncStats();
    m_Client->FinishRendering();
    m_Client->SyncStats();
    EXPECT_EQ(m_Client->GetFrameStats().GetCounters().dynamicBatchPrimitives, 7) << "the worker's snapshot";
}

// Without a worker thread every operation runs at once on the real device.
TEST(GfxDeviceClientJobs, AClientWithoutThreadRunsJobsAndReleasesAtOnce)
{
    GfxDeviceClient client(false, 0);
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    ASSERT_TRUE(client.StartWorker(device));
    VertexBuffer* buffer = client.CreateVertexBuffer();
    client.UpdateBuffer(buffer, 0, 1, 32, nullptr, 0);
    PatternJob job;
    job.first = 100;
    GeometryJobInstruction instruction;
    instruction.handle = client.CreateGeometryJobHandle();
    instruction.output = &job.output;
    instruction.jobData = &job;
    instruction.vertexBuffer = buffer;
    instruction.vertexBytes = 32;
    instruction.vertexCount = 2;
    client.ScheduleGeometryJob(&WritePattern, &instruction, 1);
    client.SyncGeometryJob(instruction.handle);
    EXPECT_TRUE(*RecordingGfxDevice::GetBufferBytes(RealBufferOf(buffer)) == PatternOf(100, 2));

    std::atomic<bool> destroyed{false};
    std::thread::id thread;
    client.ReleaseSharedMeshData(new WatchedArg(destroyed, thread));
    EXPECT_TRUE(destroyed.load());
    client.DeleteBuffer(buffer);
}
