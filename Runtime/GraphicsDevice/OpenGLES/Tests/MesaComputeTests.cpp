#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ComputeTestDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/Image.h"

// Compute on Mesa through the device: dispatches, counters, image writes and uniforms, every
// result read back. The device starts at the compute levels through the shell's API code (4 is
// ES 3.1, 5 ES 3.1 with the extension pack) and at the desktop level.
namespace
{
// No context at all fails in CI; a context without compute shaders skips, naming the feature.
#define REQUIRE_COMPUTE(fixture)                                                                             \
    if ((fixture).device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no compute-level GL context on this machine";   \
    if (!(fixture).HasCompute()) GTEST_SKIP() << "the driver offers no compute shaders";

std::string ComputeSource(const GfxDeviceGLES& device, const char* body)
{
    const bool desktop = IsDesktopGLLevel(const_cast<GfxDeviceGLES&>(device).GetApiLevel());
    return std::string(desktop ? "#version 430\n" : "#version 310 es\n") + body;
}

ComputeProgram* CompileCompute(GfxDeviceGLES& device, const char* body)
{
    const std::string source = ComputeSource(device, body);
    return device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(source.data()), source.size());
}

template <typename T>
std::vector<T> ReadBuffer(GfxDeviceGLES& device, uint32_t id, size_t count)
{
    std::vector<T> values(count);
    device.GetComputeBufferData(id, values.data(), count * sizeof(T));
    return values;
}

ComputeResourceBindings WriteBuffer(uint32_t id, uint32_t slot, int counterBinding = -1, int counterOffset = -1)
{
    ComputeResourceBindings resources;
    ComputeResourceBindings::RandomWrite entry;
    entry.bufferID = id;
    entry.slot = slot;
    entry.counterBinding = counterBinding;
    entry.counterOffset = counterOffset;
    resources.randomWrites.push_back(entry);
    return resources;
}

const char* kFillSource = "layout(local_size_x = 4) in;\n"
                          "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
                          "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";

const char* kAppendSource = "layout(local_size_x = 1) in;\n"
                            "layout(binding = 0, offset = 0) uniform atomic_uint Items_counter;\n"
                            "layout(std430, binding = 0) buffer Items { uint items[]; };\n"
                            "void main() {\n"
                            "  uint i = atomicCounterIncrement(Items_counter);\n"
                            "  items[i] = gl_GlobalInvocationID.x + 10u;\n"
                            "}\n";
} // namespace

TEST(MesaGLESCompute, DispatchFillsAStorageBufferReadWithOneBarrier)
{
    struct Level
    {
        const char* name;
        int apiCode;
        int renderer;
    };
    for (const Level& level : {Level{"ES 3.1", 4, kGfxRendererOpenGLES3x}, Level{"ES 3.1 AEP", 5, kGfxRendererOpenGLES3x},
                               Level{"desktop", 45, kGfxRendererOpenGLCore}})
    {
        SCOPED_TRACE(level.name);
        ComputeTestDevice mesa(level.apiCode, level.renderer);
        if (!mesa.HasCompute()) continue;
        GfxDeviceGLES& device = *mesa.device;
        ComputeProgram* program = CompileCompute(device, kFillSource);
        ASSERT_NE(program, nullptr);
        const uint32_t id = device.CreateComputeBufferID();
        device.CreateComputeBuffer(id, 8, 4, 0);
        EXPECT_EQ(ReadBuffer<uint32_t>(device, id, 8), std::vector<uint32_t>(8, 0u)) << "new buffers are zeroed";

        device.UpdateComputeResources(WriteBuffer(id, 0));
        MemoryBarrierLog::Install(device.GetApi(), true);
        device.DispatchComputeProgram(program, 2, 1, 1);
        EXPECT_TRUE(MemoryBarrierLog::Calls().empty()) << "nothing was pending at the dispatch";
        EXPECT_EQ(ReadBuffer<uint32_t>(device, id, 8), (std::vector<uint32_t>{1, 4, 7, 10, 13, 16, 19, 22}));
        EXPECT_EQ(MemoryBarrierLog::Calls(), std::vector<uint32_t>{GL_BUFFER_UPDATE_BARRIER_BIT});
        MemoryBarrierLog::Calls().clear();
        EXPECT_EQ(ReadBuffer<uint32_t>(device, id, 2), (std::vector<uint32_t>{1, 4}));
        EXPECT_TRUE(MemoryBarrierLog::Calls().empty()) << "the second read needs no barrier";

        {
            LogCapture log;
            std::vector<uint32_t> tooMany(9, 77u);
            device.GetComputeBufferData(id, tooMany.data(), 9 * 4);
            EXPECT_EQ(log.Count("GetComputeBufferData: cannot read 36 bytes from a buffer of 32 bytes"), 1);
            EXPECT_EQ(tooMany, std::vector<uint32_t>(9, 77u));
        }

        const std::vector<uint32_t> uploaded = {5, 6, 7, 8, 9, 10, 11, 12};
        device.SetComputeBufferData(id, uploaded.data(), 32);
        EXPECT_EQ(ReadBuffer<uint32_t>(device, id, 8), uploaded);
        device.DestroyComputeBuffer(id);
        device.DestroyComputeProgram(program);
    }
}

TEST(MesaGLESCompute, AppendCounterRoundTripAndSlotHandOver)
{
    ComputeTestDevice mesa;
    REQUIRE_COMPUTE(mesa);
    GfxDeviceGLES& device = *mesa.device;
    ComputeProgram* program = CompileCompute(device, kAppendSource);
    ASSERT_NE(program, nullptr);
    const uint32_t first = device.CreateComputeBufferID();
    const uint32_t second = device.CreateComputeBufferID();
    const uint32_t counts = device.CreateComputeBufferID();
    device.CreateComputeBuffer(first, 8, 4, kComputeBufferAppend);
    device.CreateComputeBuffer(second, 8, 4, kComputeBufferAppend);
    device.CreateComputeBuffer(counts, 4, 4, 0);

    device.UpdateComputeResources(WriteBuffer(first, 0, 0, 0));
    device.DispatchComputeProgram(program, 5, 1, 1);
    device.CopyComputeBufferCount(first, counts, 4);
    EXPECT_EQ(ReadBuffer<uint32_t>(device, counts, 4), (std::vector<uint32_t>{0, 5, 0, 0}));
    std::vector<uint32_t> items = ReadBuffer<uint32_t>(device, first, 5);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<uint32_t>{10, 11, 12, 13, 14}));

    // The second buffer takes the slot: the first one's counter goes home first.
    device.UpdateComputeResources(WriteBuffer(second, 0, 0, 0));
    device.DispatchComputeProgram(program, 2, 1, 1);
    device.CopyComputeBufferCount(first, counts, 0);
    device.CopyComputeBufferCount(second, counts, 8);
    EXPECT_EQ(ReadBuffer<uint32_t>(device, counts, 4), (std::vector<uint32_t>{5, 5, 2, 0}));
    EXPECT_EQ(device.GetCompute().FindBuffer(first)->sharedSlot, -1);
    EXPECT_EQ(device.GetCompute().FindBuffer(second)->sharedSlot, 0);

    // Back in the slot, the first buffer counts on from its own value.
    device.UpdateComputeResources(WriteBuffer(first, 0, 0, 0));
    device.DispatchComputeProgram(program, 1, 1, 1);
    device.CopyComputeBufferCount(first, counts, 12);
    device.CopyComputeBufferCount(second, counts, 8);
    EXPECT_EQ(ReadBuffer<uint32_t>(device, counts, 4), (std::vector<uint32_t>{5, 5, 2, 6}));

    {
        LogCapture log;
        device.UpdateComputeResources(WriteBuffer(first, 0, 0, 1024));
        EXPECT_EQ(log.Count("Compute buffer counter offset 1024 is outside the shared counter buffer"), 1);
        EXPECT_EQ(device.GetCompute().FindBuffer(first)->sharedSlot, 0) << "the refused binding moved nothing";
        EXPECT_EQ(device.GetCompute().FindBuffer(first)->counterOffset, 0);
    }
    for (uint32_t id : {first, second, counts})
        device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
}

TEST(MesaGLESCompute, ImageWritesReachARenderTexture)
{
    ComputeTestDevice mesa;
    REQUIRE_COMPUTE(mesa);
    GfxDeviceGLES& device = *mesa.device;
    ComputeProgram* program =
        CompileCompute(device, "layout(local_size_x = 1, local_size_y = 1) in;\n"
                               "layout(rgba8, binding = 0) writeonly uniform highp image2D Result;\n"
                               "void main() {\n"
                               "  ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                               "  imageStore(Result, p, vec4(float(p.x) / 3.0, float(p.y) / 3.0, 1.0, 1.0));\n"
                               "}\n");
    ASSERT_NE(program, nullptr);
    RenderSurfaceGLES* surface = mesa.NewSurface(4, 4, true);
    surface->textureID = 7101;
    surface->format = 0;
    ASSERT_TRUE(device.CreateRenderColorSurfacePlatform(surface, 0));
    ComputeTestImageFormats()[7101] = 0;
    device.GetCompute().SetFormatLookup(ComputeTestImageFormat);

    ComputeResourceBindings resources;
    ComputeResourceBindings::RandomWrite target;
    target.textureID = 7101;
    target.slot = kComputeRandomWriteImageBit | 0u;
    resources.randomWrites.push_back(target);
    device.UpdateComputeResources(resources);
    EXPECT_GT(FindTextureGLES(7101)->imageWriteStamp, 0u);
    device.DispatchComputeProgram(program, 4, 4, 1);

    RenderTargetSetup setup;
    setup.color[0] = surface;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    Image image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            EXPECT_EQ(int(p[0]), int(std::lround(x / 3.0 * 255))) << x << "," << y;
            EXPECT_EQ(int(p[1]), int(std::lround(y / 3.0 * 255))) << x << "," << y;
            EXPECT_EQ(int(p[2]), 255);
            EXPECT_EQ(int(p[3]), 255);
        }
    device.DestroyComputeProgram(program);
    ComputeTestImageFormats().clear();
}

TEST(MesaGLESCompute, UniformsFromReflectedMembers)
{
    ComputeTestDevice mesa;
    REQUIRE_COMPUTE(mesa);
    GfxDeviceGLES& device = *mesa.device;
    ComputeProgram* program = CompileCompute(device, "layout(local_size_x = 1) in;\n"
                                                     "uniform vec4 Tint;\n"
                                                     "layout(std430, binding = 0) buffer Out { vec4 value; };\n"
                                                     "void main() { value = Tint; }\n");
    ASSERT_NE(program, nullptr);
    ComputeProgramBindings kernel;
    std::vector<ComputeUniform> members;
    device.SetupComputeProgramBindings(program, kernel, members, 0);
    const auto tint = std::find_if(members.begin(), members.end(),
                                   [](const ComputeUniform& member) { return member.name == "Tint"; });
    ASSERT_NE(tint, members.end());
    EXPECT_EQ(tint->rows * tint->columns * tint->arraySize, 4);

    const uint32_t id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 1, 16, 0);
    LogCapture log;
    const float excess[5] = {1, 2, 3, 4, 5};
    device.SetComputeUniform(program, *tint, sizeof excess, excess);
    EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The "
                        "excess data is being discarded."),
              1);
    device.UpdateComputeResources(WriteBuffer(id, 0));
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(ReadBuffer<float>(device, id, 4), (std::vector<float>{1, 2, 3, 4}));

    const float tooFew[3] = {9, 9, 9};
    device.SetComputeUniform(program, *tint, sizeof tooFew, tooFew);
    EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not "
                        "set uniform."),
              1);
    device.UpdateComputeResources(WriteBuffer(id, 0));
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(ReadBuffer<float>(device, id, 4), (std::vector<float>{1, 2, 3, 4}));
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
}

TEST(MesaGLESCompute, ProgramBindingsByMode)
{
    ComputeTestDevice mesa;
    REQUIRE_COMPUTE(mesa);
    GfxDeviceGLES& device = *mesa.device;
    ComputeProgram* program = CompileCompute(
        device, "layout(local_size_x = 1) in;\n"
                "layout(std140) uniform Params { vec4 offset; float gain; };\n"
                "uniform float Scale;\n"
                "uniform highp sampler2D Source;\n"
                "layout(rgba8, binding = 2) writeonly uniform highp image2D Result;\n"
                "layout(std430, binding = 3) buffer Data { float data[]; };\n"
                "void main() {\n"
                "  data[0] = offset.x * gain * Scale + textureLod(Source, vec2(0.5), 0.0).x;\n"
                "  imageStore(Result, ivec2(0), vec4(data[0]));\n"
                "}\n");
    ASSERT_NE(program, nullptr);
    using Bindings = ComputeProgramBindings;

    // Mode 0 starts from empty lists.
    Bindings kernel;
    kernel.textures.push_back({"Stale", 4});
    kernel.samplers.push_back({4, 1});
    std::vector<ComputeUniform> members;
    device.SetupComputeProgramBindings(program, kernel, members, 0);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, "Source");
    ASSERT_EQ(kernel.samplers.size(), 1u);
    EXPECT_EQ(kernel.samplers[0].kind, 4);
    EXPECT_EQ(kernel.samplers[0].unit, kernel.textures[0].binding);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].name, "Data");
    EXPECT_EQ(kernel.buffers[0].binding, 3);
    EXPECT_EQ(kernel.buffers[0].counterBinding, -1);
    ASSERT_EQ(kernel.randomWrites.size(), 1u);
    EXPECT_EQ(kernel.randomWrites[0].name, "Result");
    EXPECT_EQ(kernel.randomWrites[0].binding, 2);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].name, "Params");
    EXPECT_EQ(kernel.constantBuffers[0].members.size(), 2u);
    ASSERT_EQ(kernel.constantBufferBindings.size(), 1u);
    EXPECT_EQ(kernel.constantBufferBindings[0].name, "Params");
    EXPECT_TRUE(std::any_of(members.begin(), members.end(),
                            [](const ComputeUniform& member) { return member.name == "Scale"; }));

    // Mode 1 updates entries by name and drops textures the program no longer has.
    Bindings kept;
    kept.textures = {{"Gone", 5 | (7 << 16)}, {"Source", 9 | (3 << 16)}};
    kept.samplers = {{5, 1}, {9, 2}};
    kept.buffers = {{"Data", 0, -1, 0}};
    kept.randomWrites = {{"Result", 0, -1, 0}};
    std::vector<ComputeUniform> keptMembers;
    device.SetupComputeProgramBindings(program, kept, keptMembers, 1);
    ASSERT_EQ(kept.textures.size(), 1u);
    EXPECT_EQ(kept.textures[0].name, "Source");
    EXPECT_EQ(kept.textures[0].binding, kernel.textures[0].binding | (3 << 16)) << "the high bits stay";
    ASSERT_EQ(kept.samplers.size(), 1u);
    EXPECT_EQ(kept.samplers[0].kind, 2) << "the removed texture's sampler went with it";
    EXPECT_EQ(kept.samplers[0].unit, kernel.textures[0].binding);
    ASSERT_EQ(kept.buffers.size(), 1u);
    EXPECT_EQ(kept.buffers[0].binding, 3);
    ASSERT_EQ(kept.randomWrites.size(), 1u);
    EXPECT_EQ(kept.randomWrites[0].binding, 2);

    // Any other mode appends.
    device.SetupComputeProgramBindings(program, kept, keptMembers, 2);
    EXPECT_EQ(kept.buffers.size(), 2u);
    EXPECT_EQ(kept.textures.size(), 2u);
    EXPECT_EQ(kept.samplers.size(), 2u);
    EXPECT_EQ(kept.randomWrites.size(), 2u);
    device.DestroyComputeProgram(program);
}

TEST(MesaGLESCompute, ConstantBuffersFeedADispatch)
{
    ComputeTestDevice mesa;
    REQUIRE_COMPUTE(mesa);
    GfxDeviceGLES& device = *mesa.device;
    ComputeProgram* program = CompileCompute(device, "layout(local_size_x = 1) in;\n"
                                                     "layout(std140, binding = 0) uniform Params { vec4 a; };\n"
                                                     "layout(std430, binding = 0) buffer Out { vec4 value; };\n"
                                                     "void main() { value = a * 2.0; }\n");
    ASSERT_NE(program, nullptr);
    ComputeProgramBindings kernel;
    std::vector<ComputeUniform> members;
    device.SetupComputeProgramBindings(program, kernel, members, 0);
    ASSERT_EQ(kernel.constantBufferBindings.size(), 1u);
    const uint32_t sizes[1] = {16};
    uint32_t ids[1] = {};
    device.CreateComputeConstantBuffers(1, sizes, ids);
    ASSERT_NE(ids[0], 0u);
    const float values[4] = {1, 2, 3, 4};
    const uint32_t offsets[1] = {0};
    const int32_t bindings[1] = {kernel.constantBufferBindings[0].binding};
    device.UpdateComputeConstantBuffers(1, ids, 1, reinterpret_cast<const uint8_t*>(values), sizes, offsets, bindings);
    const uint32_t out = device.CreateComputeBufferID();
    device.CreateComputeBuffer(out, 1, 16, 0);
    device.UpdateComputeResources(WriteBuffer(out, 0));
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(ReadBuffer<float>(device, out, 4), (std::vector<float>{2, 4, 6, 8}));
    device.DestroyComputeConstantBuffers(1, ids);
    EXPECT_EQ(ids[0], 0u);
    device.DestroyComputeBuffer(out);
    device.DestroyComputeProgram(program);
}
