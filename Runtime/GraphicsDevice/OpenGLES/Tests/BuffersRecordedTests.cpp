#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLExtras.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"

namespace
{
struct BufferApi
{
    GraphicsCaps caps;
    GLApiGLES api{caps};
    explicit BufferApi(bool fences = false, bool mali = false, bool copyBuffers = true)
    {
        GLRecorder::Get().Reset();
        RecordedGLExtras::Get().Reset();
        FillRecordingGLTable(api);
        FillRecordingGLExtras(api);
        caps.apiLevel = kGLLevelES30;
        caps.isAboveES2 = fences;
        caps.isMali = caps.buffersForMali = mali;
        caps.hasCopyBuffer = copyBuffers;
        caps.bufferUploadTarget = copyBuffers ? kGLBufferCopyWrite : kGLBufferArray;
        caps.hasMapBufferRange = true;
        api.translation->Fill(caps, kGLLevelES30);
        api.cacheValid = true;
    }
};

std::string& BufferConsole()
{
    static std::string text;
    return text;
}

int CaptureBufferConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    BufferConsole() += line;
    return 0;
}

void EndFrames(BufferManagerGLES& manager, int count)
{
    for (int i = 0; i < count; ++i)
        manager.EndFrame();
}
} // namespace

TEST(GLBufferTargets, UsageTargetsAndTheUploadRule)
{
    struct Case
    {
        bool mali, copyBuffers;
        int usage, target;
    };
    const Case cases[] = {
        {true, true, 0, kGLBufferArray},
        {true, true, 2, kGLBufferArray},
        {true, true, 5, kGLBufferElement},
        {true, true, 8, kGLBufferCopyWrite},
        {false, true, 1, kGLBufferCopyWrite},
        {false, true, 4, kGLBufferCopyWrite},
        {false, false, 4, kGLBufferElement},
        {false, false, 3, kGLBufferArray},
        {false, false, 10, kGLBufferArray},
        {false, true, 11, -1},
        {true, true, -1, -1},
    };
    for (const Case& c : cases)
    {
        BufferApi t(false, c.mali, c.copyBuffers);
        EXPECT_EQ(GetBufferTargetForUsage(t.api, c.usage), c.target)
            << c.mali << c.copyBuffers << " " << c.usage;
    }

    // Outside Mali every index binds through the upload target; the cache skips repeats.
    BufferApi other(false, false, true);
    EXPECT_EQ(BindBufferTarget(other.api, 5, kGLBufferElement), uint32_t(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(BindBufferTarget(other.api, 5, kGLBufferArray), uint32_t(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(Rec().Count("glBindBuffer"), 1);
    EXPECT_EQ(UnbindBufferTarget(other.api, kGLBufferElement), uint32_t(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(Rec().Count("glBindBuffer", {GL_COPY_WRITE_BUFFER, 0}), 1);

    BufferApi mali(false, true, true);
    EXPECT_EQ(BindBufferTarget(mali.api, 5, kGLBufferElement), uint32_t(GL_ELEMENT_ARRAY_BUFFER));
    BindElementBuffer(mali.api, 5);
    EXPECT_EQ(Rec().Count("glBindBuffer"), 1) << "the element binding is the same cache entry";
    mali.api.cacheValid = false;
    BindElementBuffer(mali.api, 5);
    EXPECT_EQ(Rec().Count("glBindBuffer"), 2) << "an invalid cache always binds";

    BufferApi indexed;
    BindUniformBufferBase(indexed.api, 3, 9);
    BindUniformBufferBase(indexed.api, 3, 9);
    BindStorageBufferBase(indexed.api, 3, 9);
    BindUniformBufferBase(indexed.api, 64, 9);
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_UNIFORM_BUFFER, 3, 9}), 1);
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_SHADER_STORAGE_BUFFER, 3, 9}), 1);
    EXPECT_EQ(Rec().Count("glBindBufferBase"), 2) << "an index past the table is ignored";
}

TEST(GLBufferOperations, ClearRangeZeroesEveryByte)
{
    {
        // Through a write mapping: ten bytes are all zeroed, the two past the last whole word too.
        BufferApi t;
        ClearBufferRange(t.api, 4, kGLBufferCopyWrite, 0, 10);
        EXPECT_EQ(Rec().Count("glMapBufferRange",
                              {GL_COPY_WRITE_BUFFER, 0, 10, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT}),
                  1);
        EXPECT_EQ(RecordedGLExtras::Get().mapped, std::vector<uint8_t>(10, 0));
        EXPECT_EQ(Rec().Count("glUnmapBuffer"), 1);
    }
    {
        BufferApi t;
        t.caps.hasClearBufferData = true;
        ClearBufferRange(t.api, 4, kGLBufferCopyWrite, 0, 10);
        EXPECT_EQ(Rec().Count("glClearBufferSubData",
                              {GL_COPY_WRITE_BUFFER, GL_R32UI, 0, 8, GL_RED_INTEGER, GL_UNSIGNED_INT}),
                  1);
        EXPECT_EQ(Rec().Count("glBufferSubData", {GL_COPY_WRITE_BUFFER, 8, 2}), 1);
        EXPECT_EQ(Rec().Count("glMapBufferRange"), 0);
    }
    {
        BufferApi t;
        t.caps.hasMapBufferRange = false;
        ClearBufferRange(t.api, 4, kGLBufferCopyWrite, 0, 10);
        EXPECT_TRUE(Rec().calls.empty()) << "no way to clear: nothing happens";
    }
}

TEST(GLBufferOperations, CopyAndDeleteKeepTheCacheTrue)
{
    BufferApi t;
    t.caps.hasDrawIndirect = true;
    CopyBuffer(t.api, 3, 4, 16, 32, 64);
    EXPECT_EQ(Rec().Names(),
              (std::vector<std::string>{"glBindBuffer", "glBindBuffer", "glCopyBufferSubData"}));
    EXPECT_EQ(Rec().Count("glBindBuffer", {GL_COPY_WRITE_BUFFER, 4}), 1);
    EXPECT_EQ(Rec().Count("glBindBuffer", {GL_COPY_READ_BUFFER, 3}), 1);
    EXPECT_EQ(Rec().Count("glCopyBufferSubData", {GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 16, 32, 64}), 1);

    BindElementBuffer(t.api, 4);
    BindDrawIndirectBuffer(t.api, 4);
    BindUniformBufferBase(t.api, 2, 4);
    BindTransformFeedbackBufferBase(t.api, 1, 4);
    BindUniformBufferBase(t.api, 5, 6);
    Rec().calls.clear();
    int32_t buffer = 4;
    DeleteBuffer(t.api, buffer);
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_UNIFORM_BUFFER, 2, 0}), 1);
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_TRANSFORM_FEEDBACK_BUFFER, 1, 0}), 1);
    EXPECT_EQ(Rec().Count("glBindBufferBase"), 2) << "other buffers stay bound";
    EXPECT_EQ(Rec().Count("glDeleteBuffers", {1, 4}), 1);
    for (int index : {kGLBufferElement, kGLBufferCopyWrite, kGLBufferDrawIndirect})
        EXPECT_EQ(t.api.cache.buffers[index], 0) << index;
    EXPECT_EQ(t.api.cache.buffers[kGLBufferCopyRead], 3);
    EXPECT_EQ(t.api.cache.uniformBuffers[5], 6);

    // A new buffer that GL hands the same name must bind again.
    Rec().calls.clear();
    BindElementBuffer(t.api, 4);
    EXPECT_EQ(Rec().Count("glBindBuffer", {GL_ELEMENT_ARRAY_BUFFER, 4}), 1);

    Rec().calls.clear();
    for (int32_t name : {0, -1})
    {
        DeleteBuffer(t.api, name);
        int32_t vertexArray = name;
        DeleteVertexArray(t.api, vertexArray);
    }
    EXPECT_TRUE(Rec().calls.empty());
}

TEST(GLDataBuffers, StorageUploadsAndMapping)
{
    BufferApi t;
    BufferManagerGLES manager(t.api);
    {
        DataBufferGLES buffer(manager, 64, 8, false);
        EXPECT_FALSE(buffer.HasStorage());
        EXPECT_TRUE(Rec().calls.empty()) << "no storage until first needed";
        const uint8_t data[64] = {};
        buffer.Upload(0, 64, data);
        EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 64, 1, GL_DYNAMIC_DRAW}), 1)
            << "a whole first upload allocates the storage with the data";
        EXPECT_EQ(Rec().Count("glBufferSubData"), 0);
        EXPECT_EQ(buffer.GetStorageFrame(), 4u);
        buffer.Upload(16, 8, data);
        EXPECT_EQ(Rec().Count("glBufferSubData", {GL_COPY_WRITE_BUFFER, 16, 8}), 1);
        Rec().calls.clear();
        buffer.Upload(60, 8, data);
        EXPECT_TRUE(Rec().calls.empty()) << "an upload past the end is refused";
        buffer.EnsureSize(32);
        EXPECT_EQ(Rec().Count("glBufferData"), 0);
        buffer.EnsureSize(128);
        EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 128, 0, GL_DYNAMIC_DRAW}), 1);
        EXPECT_EQ(buffer.GetSize(), 128);
    }
    EXPECT_EQ(Rec().Count("glDeleteBuffers", {1, 1}), 1);

    Rec().calls.clear();
    {
        DataBufferGLES partial(manager, 32, 0, false);
        const uint8_t data[8] = {};
        partial.Upload(8, 8, data);
        EXPECT_EQ(Rec().Names(), (std::vector<std::string>{"glGenBuffers", "glBindBuffer", "glBufferData",
                                                           "glBufferSubData"}));
        EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 32, 0, GL_STATIC_DRAW}), 1);

        manager.EndFrame();
        partial.Map(0, 8, GL_MAP_READ_BIT);
        partial.Unmap();
        EXPECT_EQ(partial.GetLastUseFrame(), 4u) << "a read-only mapping is no use";
        partial.Map(0, 8, GL_MAP_WRITE_BIT);
        partial.FlushMapped(0, 8);
        partial.Unmap();
        EXPECT_EQ(partial.GetLastUseFrame(), 5u);
        EXPECT_EQ(Rec().Count("glFlushMappedBufferRange", {GL_COPY_WRITE_BUFFER, 0, 8}), 1);
    }

    // Initialised buffers are zero-filled whole, with the clear entry point when there is one.
    Rec().calls.clear();
    t.caps.hasClearBufferData = true;
    {
        DataBufferGLES cleared(manager, 12, 4, true);
        EXPECT_EQ(Rec().Count("glClearBufferData",
                              {GL_COPY_WRITE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT}),
                  1);
    }
    t.caps.hasClearBufferData = false;
    {
        DataBufferGLES mapped(manager, 10, 4, true);
        EXPECT_EQ(RecordedGLExtras::Get().mapped, std::vector<uint8_t>(10, 0));
    }

    BufferConsole().clear();
    SetConsoleCallback(CaptureBufferConsole);
    DataBufferGLES invalid(manager, 16, 11, false);
    SetConsoleCallback(nullptr);
    EXPECT_NE(BufferConsole().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
    EXPECT_EQ(invalid.GetGLUsage(), uint32_t(GL_DYNAMIC_DRAW));
}

TEST(GLBufferPool, ReuseUpToHalfAgainLarger)
{
    BufferApi t;
    BufferManagerGLES manager(t.api);
    DataBufferGLES* small = manager.Acquire(1499, 1, false);
    DataBufferGLES* large = manager.Acquire(1500, 2, false);
    manager.Release(small);
    manager.Release(large);
    EXPECT_EQ(manager.Acquire(1000, 1, false), small);
    DataBufferGLES* fresh = manager.Acquire(1000, 2, false);
    EXPECT_NE(fresh, large);
    EXPECT_EQ(fresh->GetSize(), 1000);
    EXPECT_EQ(manager.GetFreeCount(2), 1u);
    DataBufferGLES* tooSmall = manager.Acquire(1501, 2, false);
    EXPECT_NE(tooSmall, large);
    EXPECT_EQ(manager.Acquire(1500, 2, false), large);
    DataBufferGLES* otherUsage = manager.Acquire(1000, 5, false);
    EXPECT_NE(otherUsage, large) << "usages do not share buffers";

    // A reused buffer asked for initialised is zero-filled.
    small->Upload(0, 1499, std::vector<uint8_t>(1499, 7).data());
    manager.Release(small);
    Rec().calls.clear();
    EXPECT_EQ(manager.Acquire(1200, 1, true), small);
    EXPECT_EQ(Rec().Count("glMapBufferRange"), 1);
    EXPECT_EQ(RecordedGLExtras::Get().mapped, std::vector<uint8_t>(1499, 0));
    for (DataBufferGLES* buffer : {small, fresh, tooSmall, large, otherUsage})
        manager.Release(buffer);
}

// Buffers of one size come back oldest first, a size whose buffers are all taken is passed for the
// next one that fits, and a trim keeps the order of those it leaves.
TEST(GLBufferPool, EqualSizesComeBackOldestFirstAndTrimsKeepTheirOrder)
{
    BufferApi t(false);
    BufferManagerGLES manager(t.api);
    DataBufferGLES* first = manager.Acquire(1000, 1, false);
    DataBufferGLES* second = manager.Acquire(1000, 1, false);
    DataBufferGLES* larger = manager.Acquire(1200, 1, false);
    for (DataBufferGLES* buffer : {first, second, larger})
        manager.Release(buffer);
    EXPECT_EQ(manager.Acquire(1000, 1, false), first);
    EXPECT_EQ(manager.Acquire(1000, 1, false), second);
    EXPECT_EQ(manager.Acquire(1000, 1, false), larger) << "past the emptied size";
    EXPECT_EQ(manager.GetFreeCount(1), 0u);

    EndFrames(manager, 57);
    ASSERT_EQ(manager.GetFrame(), 61u);
    // Never drawn from, so idle since frame 0: the trim at frame 70 takes it alone.
    DataBufferGLES* idle = manager.Acquire(500, 2, false);
    DataBufferGLES* drawn[3];
    for (DataBufferGLES*& buffer : drawn)
    {
        buffer = manager.Acquire(500, 2, false);
        buffer->MarkInFlight();
    }
    manager.Release(idle);
    for (DataBufferGLES* buffer : drawn)
        manager.Release(buffer);
    EndFrames(manager, 9);
    ASSERT_EQ(manager.GetFrame(), 70u);
    EXPECT_EQ(manager.GetFreeCount(2), 3u);
    for (DataBufferGLES* buffer : drawn)
        EXPECT_EQ(manager.Acquire(500, 2, false), buffer);
    for (DataBufferGLES* buffer : {first, second, larger, drawn[0], drawn[1], drawn[2]})
        manager.Release(buffer);
}

TEST(GLBufferPool, WithoutFencesBuffersTrailFourFrames)
{
    BufferApi t(false);
    BufferManagerGLES manager(t.api);
    EndFrames(manager, 6);
    ASSERT_EQ(manager.GetFrame(), 10u);
    EXPECT_EQ(manager.GetLastCompletedFrame(), 6u);
    DataBufferGLES* buffer = manager.Acquire(256, 0, false);
    buffer->MarkInFlight();
    EXPECT_TRUE(buffer->IsInFlight());
    manager.Release(buffer);
    EXPECT_EQ(manager.GetInFlightCount(), 1u);
    DataBufferGLES* other = manager.Acquire(256, 0, false);
    EXPECT_NE(other, buffer) << "a buffer in flight is not handed out";
    manager.Release(other);
    EndFrames(manager, 3);
    EXPECT_TRUE(buffer->IsInFlight());
    EXPECT_EQ(manager.GetInFlightCount(), 1u);
    manager.EndFrame();
    EXPECT_FALSE(buffer->IsInFlight());
    EXPECT_EQ(manager.GetInFlightCount(), 0u);
    EXPECT_EQ(manager.GetFreeCount(0), 2u) << "the buffer joined the free one";
    EXPECT_EQ(Rec().Count("glFenceSync"), 0);
}

TEST(GLBufferPool, FencesAdvanceTheCompletedFrame)
{
    BufferApi t(true);
    auto& answers = RecordedGLExtras::Get().fenceAnswers;
    BufferManagerGLES manager(t.api);
    answers = {GL_ALREADY_SIGNALED};
    manager.EndFrame(); // fence 0 for frame 4
    manager.EndFrame(); // fence 0 signalled; fence 1 for frame 5
    EXPECT_EQ(manager.GetLastCompletedFrame(), 4u);
    manager.EndFrame(); // fence 1 pending: the walk stops there
    EXPECT_EQ(manager.GetLastCompletedFrame(), 4u);
    EXPECT_EQ(manager.GetFenceCount(), 2u);
    EXPECT_EQ(Rec().Count("glClientWaitSync", {1, 0, 0}), 1);
    EXPECT_EQ(Rec().Count("glClientWaitSync", {2, 0, 0}), 0)
        << "nothing past the first pending fence is asked";

    DataBufferGLES* buffer = manager.Acquire(64, 8, false);
    buffer->MarkInFlight(); // frame 7
    manager.Release(buffer);
    answers = {GL_ALREADY_SIGNALED, GL_ALREADY_SIGNALED, GL_ALREADY_SIGNALED, GL_TIMEOUT_EXPIRED};
    manager.EndFrame();
    EXPECT_EQ(manager.GetLastCompletedFrame(), 6u);
    EXPECT_EQ(RecordedGLExtras::Get().fencesDeleted, 3);
    EXPECT_EQ(manager.GetInFlightCount(), 1u) << "frame 7 has not completed";
    answers[3] = GL_ALREADY_SIGNALED;
    manager.EndFrame();
    EXPECT_EQ(manager.GetLastCompletedFrame(), 7u);
    EXPECT_EQ(manager.GetInFlightCount(), 0u);
    EXPECT_EQ(manager.GetFreeCount(8), 1u);
}

TEST(GLBufferPool, IdleBuffersAreTrimmedLargeOnesSooner)
{
    BufferApi t(false);
    BufferManagerGLES manager(t.api);
    EndFrames(manager, 7);
    ASSERT_EQ(manager.GetFrame(), 11u);
    // Usage 0: 300000 bytes (the full bonus); 1: one byte under it; 2: small.
    const int64_t sizes[3] = {300000, 299999, 1000};
    for (int usage = 0; usage < 3; ++usage)
    {
        DataBufferGLES* buffer = manager.Acquire(sizes[usage], usage, false);
        buffer->EnsureSize(sizes[usage]);
        buffer->MarkInFlight();
        manager.Release(buffer);
    }
    EndFrames(manager, 9); // frame 20: 9 frames idle
    EXPECT_EQ(manager.GetFreeCount(0), 0u);
    EXPECT_EQ(manager.GetFreeCount(1), 1u);
    EXPECT_EQ(manager.GetFreeCount(2), 1u);
    EXPECT_EQ(Rec().Count("glDeleteBuffers", {1, 1}), 1);
    EndFrames(manager, 10); // frame 30
    EXPECT_EQ(manager.GetFreeCount(1), 0u);
    EndFrames(manager, 30); // frame 60: 49 idle
    EXPECT_EQ(manager.GetFreeCount(2), 1u);
    EndFrames(manager, 9); // frame 69: no trim between tens
    EXPECT_EQ(manager.GetFreeCount(2), 1u);
    manager.EndFrame(); // frame 70: 59 idle
    EXPECT_EQ(manager.GetFreeCount(2), 0u);
    EXPECT_EQ(Rec().Count("glDeleteBuffers"), 3);
}

TEST(GLConstantBuffers, OnlyChangedBlocksUploadAndBusyOnesRename)
{
    BufferApi t(false);
    BufferManagerGLES manager(t.api);
    ConstantBufferSetGLES set(manager);
    const int index = set.Add(7, 32);
    EXPECT_EQ(set.Add(7, 32), index);
    EXPECT_EQ(set.Find(7, 48, -1), -1) << "the size is part of the key";
    EXPECT_EQ(set.Find(7, 32, 2), index);
    EXPECT_EQ(set.GetShadow(index), std::vector<uint8_t>(32, 0));
    set.Commit();
    EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 32, 1, GL_DYNAMIC_DRAW}), 1);
    const int32_t first = set.GetBuffer(index)->GetBuffer();
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_UNIFORM_BUFFER, 2, first}), 1);

    // Identical bytes (one word or a longer run) leave the block clean.
    Rec().calls.clear();
    const float zero = 0.0f;
    const uint8_t zeros[12] = {};
    set.Write(index, 4, &zero, 4);
    set.Write(index, 8, zeros, 12);
    EXPECT_FALSE(set.IsDirty(index));
    set.Commit();
    EXPECT_EQ(Rec().Count("glBufferSubData") + Rec().Count("glBufferData"), 0);

    // Changed bytes upload, into the same buffer while the GPU is not reading it.
    const float one = 1.0f;
    set.Write(index, 4, &one, 4);
    EXPECT_TRUE(set.IsDirty(index));
    set.Commit();
    EXPECT_EQ(Rec().Count("glBufferSubData", {GL_COPY_WRITE_BUFFER, 0, 32}), 1);
    EXPECT_EQ(set.GetBuffer(index)->GetBuffer(), first);

    // After a draw the block is in flight: the next change goes into another buffer.
    set.AfterDraw();
    Rec().calls.clear();
    const float two = 2.0f;
    set.Write(index, 4, &two, 4);
    set.Commit();
    const int32_t second = set.GetBuffer(index)->GetBuffer();
    EXPECT_NE(second, first);
    EXPECT_EQ(Rec().Count("glBindBufferBase", {GL_UNIFORM_BUFFER, 2, second}), 1);
    EXPECT_EQ(manager.GetInFlightCount(), 1u) << "the old buffer waits for the GPU";

    // Writes outside the block change nothing.
    set.Write(index, 30, &two, 4);
    EXPECT_FALSE(set.IsDirty(index));

    set.Clear();
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_EQ(manager.GetFreeCount(kDataBufferUsageConstant), 1u);
}
