#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaGLContext.h"

namespace
{
std::vector<uint8_t> ReadBuffer(DataBufferGLES& buffer)
{
    std::vector<uint8_t> bytes(size_t(buffer.GetSize()), 0xEE);
    const void* mapped = buffer.Map(0, buffer.GetSize(), GL_MAP_READ_BIT);
    if (mapped != nullptr) std::memcpy(bytes.data(), mapped, bytes.size());
    buffer.Unmap();
    return bytes;
}
} // namespace

TEST(MesaGLBuffers, DataRoundTripsAndClearsWhole)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    BufferManagerGLES manager(*gl.api);

    std::vector<uint8_t> bytes(40);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    DataBufferGLES source(manager, 40, 1, false);
    source.Upload(0, 40, bytes.data());
    EXPECT_EQ(ReadBuffer(source), bytes);
    const uint8_t patch[4] = {200, 201, 202, 203};
    source.Upload(8, 4, patch);
    std::memcpy(bytes.data() + 8, patch, 4);
    EXPECT_EQ(ReadBuffer(source), bytes);

    DataBufferGLES copy(manager, 40, 7, false);
    copy.CopyFrom(source, 4, 0, 36);
    std::vector<uint8_t> expected(bytes.begin() + 4, bytes.end());
    expected.resize(40, 0);
    const std::vector<uint8_t> copied = ReadBuffer(copy);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 36, copied.begin()));

    // Ten bytes: the clear reaches the two past the last whole word.
    DataBufferGLES ten(manager, 10, 8, false);
    ten.Upload(0, 10, bytes.data());
    ClearBufferRange(*gl.api, ten.GetBuffer(), GetBufferTargetForUsage(*gl.api, 8), 0, 10);
    EXPECT_EQ(ReadBuffer(ten), std::vector<uint8_t>(10, 0));
    DataBufferGLES initialised(manager, 10, 4, true);
    EXPECT_EQ(ReadBuffer(initialised), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLBuffers, ClearEntryPointOnDesktopCore)
{
    MesaGL gl(eagl::kEAGLRenderingAPIDesktopGLCore, kGLLevelCore45);
    REQUIRE_CONTEXT(gl);
    if (!gl.caps.hasClearBufferData) GTEST_SKIP() << "the context has no buffer clear";
    BufferManagerGLES manager(*gl.api);
    const std::vector<uint8_t> ones(10, 1);
    DataBufferGLES buffer(manager, 10, 8, false);
    buffer.Upload(0, 10, ones.data());
    buffer.Clear();
    EXPECT_EQ(ReadBuffer(buffer), std::vector<uint8_t>(10, 0)) << "only whole words: the tail too";
    DataBufferGLES words(manager, 12, 8, false);
    words.Upload(0, 10, ones.data());
    words.Clear();
    EXPECT_EQ(ReadBuffer(words), std::vector<uint8_t>(12, 0));
    buffer.Upload(0, 10, ones.data());
    ClearBufferRange(*gl.api, buffer.GetBuffer(), GetBufferTargetForUsage(*gl.api, 8), 0, 10);
    EXPECT_EQ(ReadBuffer(buffer), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLBuffers, FencesReportFinishedFrames)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    BufferManagerGLES manager(*gl.api);
    DataBufferGLES* buffer = manager.Acquire(64, 8, true);
    buffer->MarkInFlight();
    manager.Release(buffer);
    manager.EndFrame(); // fence for frame 4
    EXPECT_EQ(manager.GetFenceCount(), 1u);
    EXPECT_EQ(manager.GetLastCompletedFrame(), 0u);
    gl.api->glFinish();
    manager.EndFrame();
    EXPECT_EQ(manager.GetLastCompletedFrame(), 4u) << "the finished fence names its frame";
    EXPECT_EQ(manager.GetFenceCount(), 1u);
    EXPECT_EQ(manager.GetInFlightCount(), 0u);
    EXPECT_EQ(manager.Acquire(60, 8, false), buffer) << "reusable once the GPU is done";
    manager.Release(buffer);
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLBuffers, ConstantBlocksReachTheUniformBinding)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    BufferManagerGLES manager(*gl.api);
    ConstantBufferSetGLES set(manager);
    const int index = set.Add(3, 16);
    set.Find(3, 16, 1);
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    set.Write(index, 0, values, sizeof values);
    set.Commit();
    GLint bound = 0;
    gl.api->glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &bound);
    EXPECT_EQ(bound, set.GetBuffer(index)->GetBuffer());
    std::vector<uint8_t> expected(16);
    std::memcpy(expected.data(), values, 16);
    EXPECT_EQ(ReadBuffer(const_cast<DataBufferGLES&>(*set.GetBuffer(index))), expected);
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}
