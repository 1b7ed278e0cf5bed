#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/BarriersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ComputeTestDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLExtras.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

// Barrier bookkeeping and the order of compute GL calls, on a level-3 device whose GL table is
// swapped for recorders once it has started on Mesa.
namespace
{
void AddComputeCall(const char* name, std::vector<int64_t> args)
{
    GLRecorder::Get().calls.push_back({name, std::move(args)});
}

void GL_APIENTRY RecordDispatch(GLuint x, GLuint y, GLuint z)
{
    AddComputeCall("glDispatchCompute", {x, y, z});
}
void GL_APIENTRY RecordBarrier(GLbitfield bits)
{
    AddComputeCall("glMemoryBarrier", {int64_t(bits)});
}
void GL_APIENTRY RecordBindImage(GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer,
                                 GLenum access, GLenum format)
{
    AddComputeCall("glBindImageTexture", {unit, texture, level, layered, layer, access, format});
}

void GL_APIENTRY RecordDrawIndirect(GLenum mode, const void* offset)
{
    AddComputeCall("glDrawArraysIndirect", {mode, int64_t(reinterpret_cast<uintptr_t>(offset))});
}

#define TOVRA_PROGRAM_UNIFORM(name, type)                                                                    \
    void GL_APIENTRY Record_##name(GLuint program, GLint location, GLsizei count, const type*)              \
    {                                                                                                        \
        AddComputeCall(#name, {program, location, count});                                                   \
    }
#define TOVRA_PROGRAM_MATRIX(name)                                                                           \
    void GL_APIENTRY Record_##name(GLuint program, GLint location, GLsizei count, GLboolean transpose,       \
                                   const GLfloat*)                                                           \
    {                                                                                                        \
        AddComputeCall(#name, {program, location, count, transpose});                                        \
    }
TOVRA_PROGRAM_UNIFORM(glProgramUniform1fv, GLfloat)
TOVRA_PROGRAM_UNIFORM(glProgramUniform2fv, GLfloat)
TOVRA_PROGRAM_UNIFORM(glProgramUniform3fv, GLfloat)
TOVRA_PROGRAM_UNIFORM(glProgramUniform4fv, GLfloat)
TOVRA_PROGRAM_UNIFORM(glProgramUniform1iv, GLint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform2iv, GLint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform3iv, GLint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform4iv, GLint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform1uiv, GLuint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform2uiv, GLuint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform3uiv, GLuint)
TOVRA_PROGRAM_UNIFORM(glProgramUniform4uiv, GLuint)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix2fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix3fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix4fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix2x3fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix3x2fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix2x4fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix4x2fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix3x4fv)
TOVRA_PROGRAM_MATRIX(glProgramUniformMatrix4x3fv)

class RecordedComputeDevice : public ComputeTestDevice
{
public:
    RecordedComputeDevice() : ComputeTestDevice(4)
    {
        if (device == nullptr) return;
        caps = &device->GetApi().GetCaps();
        saved = *caps;
        GLRecorder::Get().Reset();
        RecordedGLExtras::Get().Reset();
        GLApiGLES& api = device->GetApi();
        FillRecordingGLTable(api);
        FillRecordingGLExtras(api);
        api.glDispatchCompute = RecordDispatch;
        api.glMemoryBarrier = RecordBarrier;
        api.glBindImageTexture = RecordBindImage;
        api.glDrawArraysIndirect = RecordDrawIndirect;
#define TOVRA_INSTALL(name) api.name = Record_##name;
        TOVRA_INSTALL(glProgramUniform1fv) TOVRA_INSTALL(glProgramUniform2fv) TOVRA_INSTALL(glProgramUniform3fv)
        TOVRA_INSTALL(glProgramUniform4fv) TOVRA_INSTALL(glProgramUniform1iv) TOVRA_INSTALL(glProgramUniform2iv)
        TOVRA_INSTALL(glProgramUniform3iv) TOVRA_INSTALL(glProgramUniform4iv) TOVRA_INSTALL(glProgramUniform1uiv)
        TOVRA_INSTALL(glProgramUniform2uiv) TOVRA_INSTALL(glProgramUniform3uiv)
        TOVRA_INSTALL(glProgramUniform4uiv) TOVRA_INSTALL(glProgramUniformMatrix2fv)
        TOVRA_INSTALL(glProgramUniformMatrix3fv) TOVRA_INSTALL(glProgramUniformMatrix4fv)
        TOVRA_INSTALL(glProgramUniformMatrix2x3fv) TOVRA_INSTALL(glProgramUniformMatrix3x2fv)
        TOVRA_INSTALL(glProgramUniformMatrix2x4fv) TOVRA_INSTALL(glProgramUniformMatrix4x2fv)
        TOVRA_INSTALL(glProgramUniformMatrix3x4fv) TOVRA_INSTALL(glProgramUniformMatrix4x3fv)
#undef TOVRA_INSTALL
        caps->hasComputeShader = true;
        caps->hasMapBufferRange = true;
        for (bool& supported : caps->supportsRandomWriteFormat)
            supported = false;
        caps->supportsRandomWriteFormat[0] = true;
        device->GetCompute().SetFormatLookup(ComputeTestImageFormat);
    }
    ~RecordedComputeDevice()
    {
        ComputeTestImageFormats().clear();
        if (caps != nullptr) *caps = saved;
    }
    RecordedComputeDevice(const RecordedComputeDevice&) = delete;
    RecordedComputeDevice& operator=(const RecordedComputeDevice&) = delete;

    ComputeProgram* Program()
    {
        static const char source[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof source - 1);
    }
    // A texture record with a GL name, of the render-texture format given.
    void ImageTexture(int32_t textureID, GLuint name, int format)
    {
        GetOrCreateTextureGLES(textureID)->texture = name;
        ComputeTestImageFormats()[textureID] = format;
    }
    static std::vector<std::string> ComputeCalls()
    {
        std::vector<std::string> names;
        for (const GLCall& call : GLRecorder::Get().calls)
            if (call.name == "glMemoryBarrier" || call.name == "glDispatchCompute" ||
                call.name == "glBindImageTexture" || call.name == "glDrawArraysIndirect")
                names.push_back(call.name + (call.name == "glMemoryBarrier" ? " " + std::to_string(call.args[0])
                                                                            : std::string()));
        return names;
    }

    GraphicsCaps* caps = nullptr;
    GraphicsCaps saved;
};

} // namespace

TEST(ComputeBarriers, FlushIssuesWhatTheFilterLetsThrough)
{
    struct Case
    {
        const char* name;
        uint32_t filter;
    };
    const uint32_t everyKind = 0x3FEF;
    for (const Case& test : {Case{"draw", kBarrierFilterDefault}, Case{"dispatch", kBarrierFilterDispatch},
                             Case{"indirect draw", kBarrierFilterIndirectDraw}})
    {
        SCOPED_TRACE(test.name);
        GraphicsCaps caps;
        GLApiGLES api(caps);
        api.glMemoryBarrier = RecordBarrier;
        GLRecorder::Get().Reset();
        BarrierStateGLES state;
        state.counter = 7;
        state.pending = everyKind;
        state.filter = test.filter;
        FlushPendingBarriersGLES(api, state);
        ASSERT_EQ(GLRecorder::Get().calls.size(), 1u);
        EXPECT_EQ(GLRecorder::Get().calls[0].args[0], int64_t(everyKind & test.filter));
        EXPECT_EQ(state.pending, everyKind & ~test.filter) << "filtered-out kinds stay pending";
        for (int kind = 0; kind < kBarrierKindCount; ++kind)
            EXPECT_EQ(state.lastBarrier[kind], (test.filter & GetBarrierBitGLES(kind)) != 0 ? 7u : 0u) << kind;
        EXPECT_EQ(state.counter, 8u);
        EXPECT_EQ(state.filter, kBarrierFilterDefault);
    }
}

TEST(ComputeBarriers, ImmediateBarrierOnlyForNewerWrites)
{
    GraphicsCaps caps;
    GLApiGLES api(caps);
    api.glMemoryBarrier = RecordBarrier;
    GLRecorder::Get().Reset();
    BarrierStateGLES state;
    state.counter = 5;
    state.pending = GetBarrierBitGLES(kBarrierBufferUpdate) | GetBarrierBitGLES(kBarrierUniform);
    IssueImmediateBarrierGLES(api, state, 0, kBarrierBufferUpdate);
    EXPECT_TRUE(GLRecorder::Get().calls.empty()) << "never-written resources need no barrier";
    IssueImmediateBarrierGLES(api, state, 3, kBarrierBufferUpdate);
    ASSERT_EQ(GLRecorder::Get().calls.size(), 1u);
    EXPECT_EQ(GLRecorder::Get().calls[0].args[0], GL_BUFFER_UPDATE_BARRIER_BIT);
    EXPECT_EQ(state.lastBarrier[kBarrierBufferUpdate], 5u);
    EXPECT_EQ(state.counter, 6u);
    EXPECT_EQ(state.pending, GetBarrierBitGLES(kBarrierUniform)) << "only the issued kind leaves the pending bits";
    IssueImmediateBarrierGLES(api, state, 5, kBarrierBufferUpdate);
    EXPECT_EQ(GLRecorder::Get().calls.size(), 1u) << "a write the barrier already covers";
}

TEST(RecordedGLESCompute, DispatchFlushesOnlyWhatIsPending)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    ComputeProgram* program = recorded.Program();
    ASSERT_NE(program, nullptr);
    const uint32_t id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, 4, kComputeBufferIndirectArgs);
    ComputeResourceBindings written;
    written.randomWrites.push_back({0, id, 0, -1, -1});
    device.UpdateComputeResources(written);
    GLRecorder::Get().calls.clear();
    device.DispatchComputeProgram(program, 2, 3, 4);
    EXPECT_EQ(RecordedComputeDevice::ComputeCalls(), std::vector<std::string>{"glDispatchCompute"});
    EXPECT_EQ(GLRecorder::Get().Count("glDispatchCompute", {2, 3, 4}), 1);

    // Read by the next dispatch: shader storage and (for indirect arguments) command are due, but the
    // dispatch filter keeps the command bit for a later draw.
    ComputeResourceBindings read;
    read.buffers.push_back({id, 1, -1, -1});
    device.UpdateComputeResources(read);
    GLRecorder::Get().calls.clear();
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(RecordedComputeDevice::ComputeCalls(),
              (std::vector<std::string>{"glMemoryBarrier " + std::to_string(GL_SHADER_STORAGE_BARRIER_BIT),
                                        "glDispatchCompute"}));
    EXPECT_EQ(device.GetState().barriers.pending, uint32_t(GL_COMMAND_BARRIER_BIT));
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
}

TEST(RecordedGLESCompute, RandomWriteSlotsBoundAtEveryDraw)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    recorded.ImageTexture(8101, 41, 0);
    {
        LogCapture log;
        for (int slot : {8, -1})
            device.SetRandomWriteTargetTexture(slot, 8101);
        device.SetRandomWriteTargetBuffer(9, 1);
        EXPECT_EQ(log.Count("Random write target index out of bounds"), 3);
        EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    }
    device.SetRandomWriteTargetTexture(3, 8101);
    EXPECT_TRUE(device.HasActiveRandomWriteTarget());
    GLRecorder::Get().calls.clear();
    device.BeforeDrawCall();
    const GLenum rgba8 = GL_RGBA8;
    EXPECT_EQ(GLRecorder::Get().Count("glBindImageTexture", {3, 41, 0, GL_TRUE, 0, GL_WRITE_ONLY, rgba8}), 1);
    EXPECT_EQ(GLRecorder::Get().Count("glBindImageTexture"), 1) << "empty slots 0 to 2 bind nothing";
    const uint64_t stamp = FindTextureGLES(8101)->imageWriteStamp;
    EXPECT_GT(stamp, 0u);

    // The next draw binds it again and, the texture having been written, waits for those writes.
    GLRecorder::Get().calls.clear();
    device.BeforeDrawCall();
    EXPECT_EQ(RecordedComputeDevice::ComputeCalls(),
              (std::vector<std::string>{"glBindImageTexture",
                                        "glMemoryBarrier " + std::to_string(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT)}));

    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    GLRecorder::Get().calls.clear();
    device.BeforeDrawCall();
    EXPECT_EQ(GLRecorder::Get().Count("glBindImageTexture"), 0);
}

TEST(RecordedGLESCompute, ImageFormatsThatCannotBeBound)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    recorded.ImageTexture(8201, 51, 1);
    GetOrCreateTextureGLES(8202)->texture = 52; // no render texture registered for it
    for (int32_t texture : {8201, 8202})
    {
        SCOPED_TRACE(texture);
        LogCapture log;
        GLRecorder::Get().calls.clear();
        device.GetCompute().BindImageTexture(texture, 0);
        EXPECT_EQ(log.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 1);
        EXPECT_EQ(GLRecorder::Get().Count("glBindImageTexture"), 0);
        EXPECT_EQ(FindTextureGLES(texture)->imageWriteStamp, 0u);
    }
    LogCapture quiet;
    device.GetCompute().BindImageTexture(0, 0);
    device.GetCompute().BindImageTexture(8299, 0);
    EXPECT_EQ(quiet.Size(), 0u) << "texture 0 and textures without a record are ignored";
}

TEST(RecordedGLESCompute, UniformEntryPointByShape)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    ComputeProgram* program = recorded.Program();
    ASSERT_NE(program, nullptr);
    struct Case
    {
        int baseType, rows, columns;
        const char* entry; // null: nothing is set
    };
    const Case cases[] = {
        {0, 1, 1, "glProgramUniform1fv"},       {0, 4, 1, "glProgramUniform4fv"},
        {0, 2, 2, "glProgramUniformMatrix2fv"}, {0, 3, 2, "glProgramUniformMatrix2x3fv"},
        {0, 2, 4, "glProgramUniformMatrix4x2fv"}, {0, 4, 3, "glProgramUniformMatrix3x4fv"},
        {0, 4, 4, "glProgramUniformMatrix4fv"}, {0, 1, 3, nullptr},
        {1, 2, 1, "glProgramUniform2iv"},       {5, 3, 1, "glProgramUniform3uiv"},
        {2, 4, 1, "glProgramUniform4uiv"},
    };
    const float data[64] = {};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.baseType) + " " + std::to_string(test.rows) + "x" +
                     std::to_string(test.columns));
        ComputeUniform uniform;
        uniform.location = 6;
        uniform.arraySize = 2;
        uniform.baseType = test.baseType;
        uniform.rows = test.rows;
        uniform.columns = test.columns;
        GLRecorder::Get().calls.clear();
        device.SetComputeUniform(program, uniform, size_t(2 * test.rows * test.columns * 4), data);
        if (test.entry == nullptr)
        {
            EXPECT_TRUE(GLRecorder::Get().calls.empty());
            continue;
        }
        ASSERT_EQ(GLRecorder::Get().calls.size(), 1u);
        EXPECT_EQ(GLRecorder::Get().calls[0].name, test.entry);
        EXPECT_EQ(GLRecorder::Get().calls[0].args[1], 6);
        EXPECT_EQ(GLRecorder::Get().calls[0].args[2], 2) << "count is the array size";
    }
    device.DestroyComputeProgram(program);
}

TEST(RecordedGLESCompute, NothingHappensWithoutCompute)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    recorded.caps->hasComputeShader = false;
    GLRecorder::Get().calls.clear();
    static const char source[] = "void main() {}";
    EXPECT_EQ(device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof source - 1), nullptr);
    const uint32_t sizes[2] = {16, 32};
    uint32_t ids[2] = {5, 6};
    device.CreateComputeConstantBuffers(2, sizes, ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    device.CreateComputeBuffer(77, 4, 4, 0);
    EXPECT_EQ(device.GetCompute().FindBuffer(77), nullptr);
    EXPECT_TRUE(GLRecorder::Get().calls.empty());
}

TEST(RecordedGLESCompute, IndirectDrawWaitsForArgumentsADispatchWrote)
{
    RecordedComputeDevice recorded;
    SKIP_WITHOUT_MESA_DEVICE(recorded.device);
    GfxDeviceGLES& device = *recorded.device;
    ComputeProgram* program = recorded.Program();
    ASSERT_NE(program, nullptr);
    const uint32_t arguments = device.CreateComputeBufferID();
    device.CreateComputeBuffer(arguments, 4, 4, kComputeBufferIndirectArgs);
    ComputeResourceBindings written;
    written.randomWrites.push_back({0, arguments, 0, -1, -1});
    device.UpdateComputeResources(written);
    device.DispatchComputeProgram(program, 1, 1, 1);
    GLRecorder::Get().calls.clear();
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, arguments, 0);
    EXPECT_EQ(RecordedComputeDevice::ComputeCalls(),
              (std::vector<std::string>{"glMemoryBarrier " + std::to_string(GL_COMMAND_BARRIER_BIT),
                                        "glDrawArraysIndirect"}));
    EXPECT_EQ(device.GetState().barriers.filter, kBarrierFilterDefault);

    GLRecorder::Get().calls.clear();
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, arguments, 0);
    EXPECT_EQ(RecordedComputeDevice::ComputeCalls(), std::vector<std::string>{"glDrawArraysIndirect"})
        << "the arguments were already waited for";
    GLRecorder::Get().calls.clear();
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, 424242, 0);
    EXPECT_TRUE(GLRecorder::Get().calls.empty()) << "an unknown buffer draws nothing";
    device.DestroyComputeBuffer(arguments);
    device.DestroyComputeProgram(program);
}
