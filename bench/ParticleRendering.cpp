// Drawing particles: one system of 100,000 alpha-blended billboards sorted back to front, prepared
// by the particle renderer for its camera (the geometry job: the sort of the particles in place,
// their render values, four vertices each) and drawn from the frame's dynamic buffer with the
// sample particle program on the OpenGL ES device over Mesa, beside a plain loop over the same
// particle data (the indices sorted by depth, four camera-facing vertices per particle written
// into a chunk of the same dynamic buffer, drawn by the same program in the same ranges). Each
// frame starts the device's next frame and ends with glFinish. Target: the renderer within 1.5x
// of the loop. Before timing, both must leave the same pixels (blending makes the draw order
// show). For the record, frames of the system simulated and drawn with a death sub-emitter and
// plane collision on, beside the same frames with both off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderRuntimeBuild.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"
#include "tools/serialized_file_writer/ParticleShader.h"

namespace
{
const int kParticles = 100000;
// World units; the device draws world space as clip space, 320 x 480 pixels.
const float kSize = 0.012f;
const uint32_t kQuadsPerRange = 16384;
const int kRecordFrames = 30;
const float kFrameTime = 1.0f / 60.0f;

struct StartParticle
{
    Vector3f position;
    ColorRGBA32 color;
};

std::vector<StartParticle> MakeParticles()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-0.95f, 0.95f), depth(-0.9f, 0.9f);
    std::vector<StartParticle> particles;
    for (int i = 0; i < kParticles; ++i)
    {
        const float x = across(random), y = across(random), z = depth(random);
        particles.push_back({Vector3f(x, y, z), ColorRGBA32(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                                            uint8_t(64 + random() % 160))});
    }
    return particles;
}

using bench_world::AddComponent;

struct ParticleScene
{
    std::unique_ptr<GLESDeviceSurfaces> mesa;
    GpuProgram* program = nullptr;
    GpuProgramCreationOutput programOutput;
    ShaderLang::PassState passState;
    ChannelAssigns channels;
    Texture2D* texture = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    GameObject* systemObject = nullptr;
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer* renderer = nullptr;
    std::vector<StartParticle> start = MakeParticles();
    // The plain loop's arrays and its order.
    std::vector<uint32_t> order;
    std::vector<float> keys;
    // The record's falling system, its death sub-emitter and the plane it bounces off.
    GameObject* fallObject = nullptr;
    ParticleSystem* fall = nullptr;
    ParticleSystemRenderer* fallRenderer = nullptr;
    GameObject* subObject = nullptr;
    ParticleSystem* sub = nullptr;
    ParticleSystemRenderer* subRenderer = nullptr;
    GameObject* planeObject = nullptr;

    bool Start()
    {
        mesa = std::make_unique<GLESDeviceSurfaces>();
        if (mesa->device == nullptr) return false;
        GfxDeviceGLES& device = *mesa->device;
        SetGfxDevice(&device);
        device.BeginFrame();
        program = device.CreateGpuProgram(5, kParticleBlendProgram, programOutput);
        std::unique_ptr<ShaderLang::ParserShader> tree(ShaderLang::ParseShaderText(
            kParticleBlendShaderText, sizeof kParticleBlendShaderText - 1, 4, nullptr));
        if (program == nullptr || tree == nullptr || tree->subShaders.empty() || tree->subShaders[0]->passes.empty())
            return false;
        std::vector<int> stateProperties;
        ShaderLang::BuildPassState(passState,
                                   static_cast<const ShaderLang::ParserPass&>(*tree->subShaders[0]->passes[0]).state,
                                   stateProperties);
        if (passState.FindDeviceStates(0) == nullptr) return false;
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 1);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);

        // A soft round sprite, so that the blend shows each particle's place.
        texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        if (!texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, nullptr)) return false;
        ImageReference level;
        texture->GetWriteImageReference(0, 0, level);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                uint8_t* texel = level.GetRowPtr(y) + 4 * x;
                const bool inner = (x == 1 || x == 2) && (y == 1 || y == 2);
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = inner ? 255 : 96;
            }
        texture->SetFilterMode(0);
        texture->Apply(false, false);

        cameraObject = &bench_world::MakeGameObject(Vector3f(0.0f, 0.0f, -10.0f));
        camera = &AddComponent<Camera>(*cameraObject);
        camera->SetOrthographic(true);
        cameraObject->Activate();

        systemObject = &bench_world::MakeGameObject(Vector3f::zero);
        system = &AddComponent<ParticleSystem>(*systemObject);
        system->GetReadOnlyState().playOnAwake = false;
        renderer = &AddComponent<ParticleSystemRenderer>(*systemObject);
        systemObject->Activate();
        InitialModule& initial = system->GetInitialModule();
        initial.gravityModifier = 0.0f;
        initial.maxNumParticles = kParticles * 2;
        initial.startLifetime.scalar = 1000.0f;
        initial.startLifetime.RebuildPolynomial();
        system->GetShapeModule().enabled = false;
        system->GetEmissionModule().enabled = false;
        system->Play(true);
        Refill();
        ParticleSystemRendererData& data = renderer->GetWritableData();
        data.m_SortMode = kParticleSortDistance;
        data.m_MaxParticleSize = 10.0f;
        static ShaderPropertyID mainTex;
        ShaderPropertyID::Init(mainTex, "_MainTex");
        renderer->GetOrCreatePropertyBlock().SetTextureFromID(mainTex, texture->GetTextureID(), kTexDim2D);
        keys.resize(kParticles);
        ResetOrder();
        return true;
    }

    // A stopped system with no emission, drawn as the timed system is.
    ParticleSystem& MakeSystem(GameObject*& object, ParticleSystemRenderer*& drawer)
    {
        object = &bench_world::MakeGameObject(Vector3f::zero);
        ParticleSystem& made = AddComponent<ParticleSystem>(*object);
        made.GetReadOnlyState().playOnAwake = false;
        drawer = &AddComponent<ParticleSystemRenderer>(*object);
        object->Activate();
        InitialModule& initial = made.GetInitialModule();
        initial.gravityModifier = 0.0f;
        initial.maxNumParticles = kParticles * 2;
        made.GetShapeModule().enabled = false;
        made.GetEmissionModule().enabled = false;
        ParticleSystemRendererData& data = drawer->GetWritableData();
        data.m_SortMode = kParticleSortDistance;
        data.m_MaxParticleSize = 10.0f;
        static ShaderPropertyID mainTex;
        ShaderPropertyID::Init(mainTex, "_MainTex");
        drawer->GetOrCreatePropertyBlock().SetTextureFromID(mainTex, texture->GetTextureID(), kTexDim2D);
        return made;
    }

    // The record's systems: the start particles above a plane at y = 0, falling onto it, each
    // living 3 s from an age spread over its life (about 550 deaths a frame); each death bursts
    // two particles of 0.3 s from the sub-emitter.
    void StartRecord()
    {
        fall = &MakeSystem(fallObject, fallRenderer);
        sub = &MakeSystem(subObject, subRenderer);
        sub->GetInitialModule().startLifetime.scalar = 0.3f;
        sub->GetInitialModule().startLifetime.RebuildPolynomial();
        sub->GetInitialModule().startSize.scalar = kSize;
        sub->GetInitialModule().startSize.RebuildPolynomial();
        EmissionModule& burst = sub->GetEmissionModule();
        burst.enabled = true;
        burst.rate.scalar = 0.0f;
        burst.rate.RebuildPolynomial();
        burst.m_BurstCount = 1;
        burst.time[0] = 0.0f;
        burst.cnt[0] = burst.cntmax[0] = 2;
        planeObject = &bench_world::MakeGameObject(Vector3f::zero);
        planeObject->Activate();
        CollisionModule& collision = fall->GetCollisionModule();
        collision.type = 0;
        collision.planes[0] = PPtr<Transform>(static_cast<Transform*>(planeObject->QueryComponentExactClassID(Transform::kClassID)));
        fall->GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(sub);
        fall->Play(true);
    }

    // The falling system holds the record's start particles again, the sub-emitter none; the
    // collision and death sub-emitter modules on or off.
    void RefillRecord(bool modulesOn)
    {
        fall->GetCollisionModule().enabled = modulesOn;
        fall->GetSubModule().enabled = modulesOn;
        sub->GetParticles().Resize(0);
        ParticleSystemParticles& ps = fall->GetParticles();
        ps.Resize(0);
        const size_t first = fall->AddParticles(ps, start.size());
        fall->GetInitialModule().Start(fall->GetReadOnlyState(), fall->GetState(), ps, Matrix4x4f(), first, 0.0f);
        for (size_t i = 0; i < start.size(); ++i)
        {
            const Vector3f& p = start[i].position;
            ps.position[i] = Vector3f(p.x, 0.02f + std::fabs(p.y), p.z);
            ps.velocity[i] = Vector3f(0.0f, -1.0f, 0.0f);
            ps.size[i] = kSize;
            ps.rotation[i] = 0.0f;
            ps.color[i] = start[i].color;
            ps.invStartLifetime[i] = 1.0f / 3.0f;
            ps.agePercent[i] = 100.0f * float(i) / float(start.size());
        }
    }

    // One frame of kFrameTime: the frame update of every system, then both drawn.
    void RecordFrame()
    {
        TimeManager& time = GetTimeManager();
        time.SetTimeScale(kFrameTime / 0.02f);
        time.OnPauseStateChanged();
        time.Update();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        BeginFrame();
        BaseRenderer* list[2] = {fallRenderer, subRenderer};
        ParticleSystemRenderer::PrepareForDrawing(list, 2, *camera);
        BatchEntry entries[2] = {};
        entries[0].renderer = fallRenderer;
        entries[1].renderer = subRenderer;
        for (BatchEntry& entry : entries)
        {
            BatchRenderingArgs batch = {};
            batch.entries = &entry;
            batch.count = 1;
            static_cast<ParticleSystemRenderer*>(entry.renderer)->RenderMultiple(batch, channels);
        }
        mesa->device->FinishRendering();
    }

    void ResetOrder()
    {
        order.resize(kParticles);
        for (int i = 0; i < kParticles; ++i) order[size_t(i)] = uint32_t(i);
    }

    // The system holds the start particles again, in their first order.
    void Refill()
    {
        ParticleSystemParticles& ps = system->GetParticles();
        ps.Resize(0);
        const size_t first = system->AddParticles(ps, start.size());
        system->GetInitialModule().Start(system->GetReadOnlyState(), system->GetState(), ps, Matrix4x4f(), first, 0.0f);
        for (size_t i = 0; i < start.size(); ++i)
        {
            ps.position[i] = start[i].position;
            ps.velocity[i] = Vector3f::zero;
            ps.size[i] = kSize;
            ps.rotation[i] = 0.0f;
            ps.color[i] = start[i].color;
            ps.invStartLifetime[i] = 1.0f / 1000.0f;
        }
    }

    // A new frame of the device over the cleared main surface, in the pass's state.
    void BeginFrame()
    {
        GfxDeviceGLES& device = *mesa->device;
        device.EndFrame();
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {programOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        device.SetViewMatrix(Matrix4x4f());
        device.SetProjectionMatrix(Matrix4x4f());
        const ShaderLang::PassDeviceStates* states = passState.FindDeviceStates(0);
        device.SetBlendState(states->blend);
        device.SetDepthState(states->depth);
    }

    void EngineFrame()
    {
        BeginFrame();
        BaseRenderer* list[1] = {renderer};
        ParticleSystemRenderer::PrepareForDrawing(list, 1, *camera);
        BatchEntry entry = {};
        entry.renderer = renderer;
        BatchRenderingArgs batch = {};
        batch.entries = &entry;
        batch.count = 1;
        renderer->RenderMultiple(batch, channels);
        mesa->device->FinishRendering();
    }

    // The loop a user would write: depth keys along the camera's axis, the indices sorted by them
    // farthest first, and four camera-facing corners per particle into the frame's buffer.
    void PlainFrame()
    {
        BeginFrame();
        GfxDeviceGLES& device = *mesa->device;
        Matrix4x4f cameraToWorld;
        InvertAffineMatrix(camera->GetWorldToCameraMatrix(), cameraToWorld);
        const Vector3f right = cameraToWorld.GetAxisX(), up = cameraToWorld.GetAxisY();
        const Vector3f forward = -cameraToWorld.GetAxisZ(), eye = cameraToWorld.GetPosition();
        // The order of the frame before is sorted again, as the renderer sorts the particles it
        // sorted the frame before.
        for (int i = 0; i < kParticles; ++i) keys[size_t(i)] = Dot(start[size_t(i)].position - eye, forward);
        std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });

        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(sizeof(ParticleBillboardVertex), 4 * kParticles, 6 * kQuadsPerRange, kPrimitiveTriangles, chunk))
            return;
        ParticleBillboardVertex* out = static_cast<ParticleBillboardVertex*>(chunk.vertexPtr);
        const float h = 0.5f * kSize;
        const Vector3f offsets[4] = {(up - right) * h, (right + up) * h, (right - up) * h, -((right + up) * h)};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
        for (uint32_t i : order)
        {
            const StartParticle& p = start[i];
            for (int c = 0; c < 4; ++c)
            {
                ParticleBillboardVertex& v = *out++;
                v.position = p.position + offsets[c];
                v.normal = -forward;
                v.color = p.color;
                v.u = us[c];
                v.v = vs[c];
                v.nextU = us[c];
                v.nextV = vs[c];
                v.blend = 0.0f;
                v.unused = 0.0f;
            }
        }
        uint16_t* indices = static_cast<uint16_t*>(chunk.indexPtr);
        for (uint32_t q = 0; q < kQuadsPerRange; ++q)
        {
            const uint16_t base = uint16_t(4 * q);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                      uint16_t(base + 3)};
            std::copy(quad, quad + 6, indices + 6 * q);
        }
        vbo.ReleaseChunk(chunk, 4 * kParticles, 6 * kQuadsPerRange);
        std::vector<DynamicVBOSubRange> ranges;
        for (uint32_t first = 0; first < uint32_t(kParticles); first += kQuadsPerRange)
        {
            const uint32_t e = std::min(kQuadsPerRange, uint32_t(kParticles) - first);
            ranges.push_back(DynamicVBOSubRange{uint32_t(sizeof(ParticleBillboardVertex)),
                                                first * 4 * uint32_t(sizeof(ParticleBillboardVertex)), 4 * e, 0, 6 * e});
        }
        device.SetWorldMatrixAndType(Matrix4x4f(), 0);
        device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(renderer->GetPropertyBlock()));
        vbo.DrawChunk(chunk, channels.sourceMask, kParticleBillboardChannels,
                      GetDefaultLayoutVertexDeclaration(kParticleBillboardChannels), ranges.data(), int(ranges.size()));
        device.FinishRendering();
    }

    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        mesa->device->CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data());
        return pixels;
    }
};

ParticleScene* g_Scene = nullptr;

void BM_RendererDrawsParticles(benchmark::State& state)
{
    g_Scene->Refill();
    for (auto _ : state) g_Scene->EngineFrame();
}

void BM_PlainVertexLoop(benchmark::State& state)
{
    g_Scene->ResetOrder();
    for (auto _ : state) g_Scene->PlainFrame();
}

// The record: kRecordFrames frames of the falling system from its start particles, with its
// collision and death sub-emitter modules on (1) or off (0).
void BM_SimulatedAndDrawn(benchmark::State& state)
{
    const bool modulesOn = state.range(0) != 0;
    size_t subParticles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        g_Scene->RefillRecord(modulesOn);
        state.ResumeTiming();
        for (int frame = 0; frame < kRecordFrames; ++frame) g_Scene->RecordFrame();
        subParticles = g_Scene->sub->GetParticles().GetParticleCount();
    }
    state.counters["subParticles"] = double(subParticles);
}

BENCHMARK(BM_RendererDrawsParticles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimulatedAndDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of pixels the two frames leave alike, and how many the particles changed.
bool BothDrawTheSamePixels()
{
    g_Scene->Refill();
    g_Scene->EngineFrame();
    const std::vector<uint8_t> engine = g_Scene->Pixels();
    g_Scene->ResetOrder();
    g_Scene->PlainFrame();
    const std::vector<uint8_t> plain = g_Scene->Pixels();
    size_t same = 0, covered = 0;
    const size_t count = engine.size() / 4;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        same += engine[i] == plain[i] && engine[i + 1] == plain[i + 1] && engine[i + 2] == plain[i + 2];
        covered += !(plain[i] == 51 && plain[i + 1] == 102 && plain[i + 2] == 153);
    }
    const double share = double(same) / double(count);
    std::printf("check: %.3f%% of the pixels alike; the particles cover %.1f%% of them\n", 100.0 * share,
                100.0 * double(covered) / double(count));
    return share >= 0.999 && covered > count / 2;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    bench_world::StartEngineClasses();
    PhysicsManager::CleanupClass();
    if (!JobSystemExists()) CreateJobSystem();
    // The view width comes from the screen the camera draws to.
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.getScreenWidth = [] { return int(kMainSurfaceWidth); };
    loop.getScreenHeight = [] { return int(kMainSurfaceHeight); };
    ParticleScene scene;
    g_Scene = &scene;
    if (!scene.Start())
    {
        std::fprintf(stderr, "ParticleRendering: no OpenGL ES device or particle program\n");
        return 1;
    }
    if (!BothDrawTheSamePixels())
    {
        std::printf("the renderer and the plain loop draw different pixels: nothing timed\n");
        return 1;
    }
    // The record's frames take their time from the time manager, as the player's do.
    bench_world::StartTimeManager();
    scene.StartRecord();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_RendererDrawsParticles", "BM_PlainVertexLoop", 1.5, "(100,000 sorted billboards)"}},
        {{"BM_SimulatedAndDrawn/1", "BM_SimulatedAndDrawn/0",
          "(30 frames of 100,000 falling particles simulated and drawn, with plane collision and a death "
          "sub-emitter / without)"}});
    return ran ? 0 : 1;
}
