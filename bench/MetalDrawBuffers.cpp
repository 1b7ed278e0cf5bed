// 10,000 draws of one mesh alternating two materials through the Metal device (state objects,
// programs with their values, the world matrix, DrawBuffers) beside the same encoder messages and
// constant bytes sent straight to the Metal kit by a hand-written loop: the pipeline and the fixed
// state once, then per draw its constants written into a buffer and bound at both stages, and the
// draw. The device adds its state filter, the pipeline key and cache, the constant ring's layout
// and block copy and the value streams; it should stay within 2.0x of the loop. Before timing, both
// encode one frame, and the kit's GPU must see the same messages and the same constant bytes.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
constexpr int kDraws = 10000;
// Each stage's area in the loop's constant buffer, as Metal wants constant offsets aligned.
constexpr size_t kAreaSize = 256;

const char kVertexText[] = "struct In { float4 p [[attribute(0)]]; };\n"
                           "struct U { float4x4 glstate_matrix_mvp; float4x4 _Object2World; };\n"
                           "vertex float4 xlatMtlMain(In i [[stage_in]], constant U& u [[buffer(0)]]) { return u.glstate_matrix_mvp * i.p; }\n";
const char kFragmentText[] = "struct U { float4 _Color; };\n"
                             "fragment half4 xlatMtlMain(constant U& u [[buffer(0)]]) { return half4(u._Color); }\n";

struct DrawScene
{
    std::unique_ptr<MetalTestShell> shell;
    GfxDeviceMetal* device = nullptr;
    GpuProgramCreationOutput vertexOutput, fragmentOutput;
    GpuProgram* vertex = nullptr;
    GpuProgram* fragment = nullptr;
    // The two materials' value streams for the fragment program.
    std::vector<uint8_t> materials[2];
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    Matrix4x4f viewProjection;
    float colours[2][4] = {{1.0f, 0.5f, 0.25f, 1.0f}, {0.25f, 0.5f, 1.0f, 1.0f}};
};

DrawScene g_Scene;

// The fragment program's value stream: no ungrouped values, "_Color" (position 0) in its constant
// buffer, no textures, no buffers.
std::vector<uint8_t> ColourStream(const float (&colour)[4])
{
    const int32_t head[2] = {-1, 0};
    const int32_t tail[3] = {-1, 0, -1};
    std::vector<uint8_t> stream(sizeof head + 16 + sizeof tail);
    std::memcpy(stream.data(), head, sizeof head);
    std::memcpy(stream.data() + sizeof head, colour, 16);
    std::memcpy(stream.data() + sizeof head + 16, tail, sizeof tail);
    return stream;
}

bool MakeScene()
{
    DrawScene& s = g_Scene;
    s.shell = std::make_unique<MetalTestShell>(64, 64);
    s.device = &s.shell->Device();
    s.vertexOutput.GetChannelAssigns().Bind(kShaderChannelVertex, 12);
    GpuProgramParameters& vertexParameters = s.vertexOutput.GetParameters();
    vertexParameters.AddConstantBuffer("$Globals", 128, 0);
    vertexParameters.AddMatrixParam("glstate_matrix_mvp", 0, 4, 4, 0, 0, nullptr);
    vertexParameters.AddMatrixParam("_Object2World", 64, 4, 4, 0, 0, nullptr);
    vertexParameters.MakeReady();
    GpuProgramParameters& fragmentParameters = s.fragmentOutput.GetParameters();
    fragmentParameters.AddConstantBuffer("$Globals", 16, 0);
    fragmentParameters.AddVectorParam("_Color", 0, 0, 4, 0, nullptr);
    fragmentParameters.MakeReady();
    s.vertex = s.device->CreateGpuProgram(23, kVertexText, s.vertexOutput);
    s.fragment = s.device->CreateGpuProgram(24, kFragmentText, s.fragmentOutput);
    if (!s.vertex->IsSupported() || !s.fragment->IsSupported()) return false;
    for (int m = 0; m < 2; ++m) s.materials[m] = ColourStream(s.colours[m]);

    const float quad[4][3] = {{0, 0, 0}, {0.01f, 0, 0}, {0.01f, 0.01f, 0}, {0, 0.01f, 0}};
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    s.vertices = s.device->CreateVertexBuffer();
    s.indices = s.device->CreateIndexBuffer();
    s.device->UpdateBuffer(s.vertices, 0, 0, sizeof quad, quad, 0);
    s.device->UpdateBuffer(s.indices, 0, 0, sizeof indices, indices, 0);
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    s.declaration = s.device->GetVertexDeclaration(layout);
    s.blend = s.device->CreateBlendState(GfxBlendState());
    s.depth = s.device->CreateDepthState(GfxDepthState());
    s.raster = s.device->CreateRasterState(GfxRasterState());
    Matrix4x4f identity;
    s.device->SetViewMatrix(identity);
    s.device->SetProjectionMatrix(identity);
    s.viewProjection = s.device->GetDeviceProjectionMatrix();
    return true;
}

Matrix4x4f WorldFor(int draw)
{
    Matrix4x4f world;
    world.Get(0, 3) = float(draw % 100) * 0.019f - 0.95f;
    world.Get(1, 3) = float(draw / 100) * 0.019f - 0.95f;
    return world;
}

void DeviceFrame()
{
    GfxDeviceMetal& device = *g_Scene.device;
    GpuProgram* programs[kShaderStageCount] = {g_Scene.vertex, g_Scene.fragment};
    const GpuProgramParameters* parameters[kShaderStageCount] = {g_Scene.vertexOutput.FindParameters(),
                                                                 g_Scene.fragmentOutput.FindParameters()};
    const VertexStreamSource stream = {g_Scene.vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        device.SetBlendState(g_Scene.blend);
        device.SetDepthState(g_Scene.depth);
        device.SetRasterState(g_Scene.raster);
        const uint8_t* values[kShaderStageCount] = {nullptr, g_Scene.materials[draw & 1].data()};
        device.SetShadersThreadable(programs, parameters, values);
        device.SetWorldMatrix(WorldFor(draw));
        device.DrawBuffers(g_Scene.indices, &stream, 1, &range, 1, g_Scene.declaration, 1u << kShaderChannelVertex);
    }
}

// What a renderer that drives Metal itself keeps: the pipeline and depth-stencil state it made, its
// buffers, and one constant buffer it fills from the start each frame.
struct RawDraw
{
    mtl::MTLRenderPipelineStateRef pipeline;
    mtl::MTLDepthStencilStateRef depthStencil;
    mtl::MTLBufferRef vertices;
    mtl::MTLBufferRef indices;
    mtl::MTLBufferRef constants;
};

RawDraw RawDrawOfScene(const mtl::MTLDrawRecord& deviceDraw)
{
    RawDraw raw;
    raw.pipeline = deviceDraw.pipeline;
    raw.depthStencil = deviceDraw.depthStencil;
    raw.vertices = CopiesOf(*g_Scene.vertices).GetCurrentBuffer();
    raw.indices = CopiesOf(*g_Scene.indices).GetCurrentBuffer();
    raw.constants = g_Scene.shell->device->newBufferWithLength(size_t(kDraws) * 2 * kAreaSize, 0);
    return raw;
}

void RawFrame(const RawDraw& raw)
{
    mtl::MTLRenderCommandEncoder& encoder = *GetMetalDeviceState().renderEncoder;
    uint8_t* constants = raw.constants->contents();
    for (int draw = 0; draw < kDraws; ++draw)
    {
        const size_t offset = size_t(draw) * 2 * kAreaSize;
        const Matrix4x4f world = WorldFor(draw);
        const Matrix4x4f mvp = g_Scene.viewProjection * world;
        std::memcpy(constants + offset, mvp.GetPtr(), 64);
        std::memcpy(constants + offset + 64, world.GetPtr(), 64);
        std::memcpy(constants + offset + kAreaSize, g_Scene.colours[draw & 1], 16);
        encoder.setVertexBuffer(raw.constants, offset, 0);
        encoder.setFragmentBuffer(raw.constants, offset + kAreaSize, 0);
        if (draw == 0)
        {
            encoder.setRenderPipelineState(raw.pipeline);
            encoder.setDepthStencilState(raw.depthStencil);
            encoder.setStencilReferenceValue(0xFFFFFFFFu);
            encoder.setCullMode(mtl::MTLCullModeBack);
            encoder.setFrontFacingWinding(mtl::MTLWindingClockwise);
            encoder.setDepthBias(0.0f, 0.0f, 0.0f);
            encoder.setTriangleFillMode(mtl::MTLTriangleFillModeFill);
            encoder.setVertexBuffer(raw.vertices, 0, 1);
        }
        encoder.drawIndexedPrimitives(mtl::MTLPrimitiveTypeTriangle, 6, mtl::MTLIndexTypeUInt16, raw.indices, 0);
    }
}

// Frames start and end outside the timed region: both sides send their messages into an open pass.
void StartFrame()
{
    g_Scene.shell->StartFrame();
    g_Scene.device->InvalidateState();
    EnsureRenderPassMetal();
}

RawDraw g_Raw;

void BM_RawMetalDraws(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        StartFrame();
        state.ResumeTiming();
        RawFrame(g_Raw);
        state.PauseTiming();
        g_Scene.shell->EndFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

void BM_DeviceDraws(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        StartFrame();
        state.ResumeTiming();
        DeviceFrame();
        state.PauseTiming();
        g_Scene.shell->EndFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

// A frame's draws as the kit's GPU saw them: each draw's messages since the one before, and the
// constant bytes each stage read.
struct SeenFrame
{
    std::vector<std::string> selectors;
    std::vector<std::vector<uint8_t>> constants;
    std::vector<mtl::MTLDrawRecord> draws;
};

template <class Frame> SeenFrame Observe(Frame frame)
{
    SeenFrame seen;
    mtl::SetMTLDrawObserver([&](const mtl::MTLDrawRecord& draw) {
        std::vector<uint8_t> bytes(draw.vertexBuffers.at(0).bytes(), draw.vertexBuffers.at(0).bytes() + 128);
        bytes.insert(bytes.end(), draw.fragmentBuffers.at(0).bytes(), draw.fragmentBuffers.at(0).bytes() + 16);
        seen.constants.push_back(std::move(bytes));
        if (seen.draws.size() < 2) seen.draws.push_back(draw);
    });
    StartFrame();
    frame();
    for (const auto& encoder : MetalCurrentCommandBuffer()->encoders())
        for (const mtl::MTLCommandRecord& command : encoder->commands())
            if (command.selector != "setViewport:" && command.selector != "setScissorRect:") seen.selectors.push_back(command.selector);
    g_Scene.shell->EndFrame();
    mtl::SetMTLDrawObserver(nullptr);
    return seen;
}

// The hand-written loop must send what the device sends: one that skipped a message or a value
// would flatter the device.
bool BaselineSendsTheSameWork()
{
    const SeenFrame device = Observe([] { DeviceFrame(); });
    if (device.draws.empty()) return false;
    g_Raw = RawDrawOfScene(device.draws[0]);
    const SeenFrame raw = Observe([] { RawFrame(g_Raw); });
    const bool same = device.selectors == raw.selectors && device.constants == raw.constants &&
                      mtl::MetalMisuseReports().empty();
    std::printf("check: the device sent %zu messages for %zu draws; the hand-written loop sends %s messages and %s "
                "constant bytes\n",
                device.selectors.size(), device.constants.size(), device.selectors == raw.selectors ? "the same" : "OTHER",
                device.constants == raw.constants ? "the same" : "OTHER");
    return same && int(device.constants.size()) == kDraws;
}
} // namespace

BENCHMARK(BM_RawMetalDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    if (!MakeScene())
    {
        std::fprintf(stderr, "MetalDrawBuffers: the programs did not compile\n");
        return 1;
    }
    if (!BaselineSendsTheSameWork())
    {
        std::fprintf(stderr, "MetalDrawBuffers: the hand-written loop does not send what the device sends\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, {{"BM_DeviceDraws", "BM_RawMetalDraws", 2.0}});
    DrawScene& s = g_Scene;
    s.device->DeleteBuffer(s.vertices);
    s.device->DeleteBuffer(s.indices);
    s.device->DestroyGpuProgram(s.vertex);
    s.device->DestroyGpuProgram(s.fragment);
    g_Raw = RawDraw();
    s.shell.reset();
    return ran ? 0 : 1;
}
