#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Threads/JobSystem.h"

using particle_tests::AddParticle;
using particle_tests::AddRenderer;
using particle_tests::MakePlain;
using particle_tests::ParticleWorld;

namespace
{
// Records the geometry-job and fence calls beside the draws; fences count up from 1.
class GeometryFenceRecordingDevice : public RecordingGfxDevice
{
public:
    void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                              GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut) override
    {
        GetCalls().push_back("ScheduleGeometryJobs " + std::to_string(count));
        RecordingGfxDevice::ScheduleGeometryJobs(job, instructions, count, topology, chunkOut);
    }
    bool SyncGeometryJob(uint32_t handle) override
    {
        GetCalls().push_back("SyncGeometryJob");
        return RecordingGfxDevice::SyncGeometryJob(handle);
    }
    uint32_t InsertCPUFence() override
    {
        GetCalls().push_back("InsertCPUFence " + std::to_string(++m_Fence));
        return m_Fence;
    }
    void WaitOnCPUFence(uint32_t fence) override { GetCalls().push_back("WaitOnCPUFence " + std::to_string(fence)); }

    // The calls of this test's interest, in order.
    std::vector<std::string> Sequence()
    {
        std::vector<std::string> kept;
        for (const std::string& call : GetCalls())
            for (const char* prefix : {"ScheduleGeometryJobs", "SyncGeometryJob", "InsertCPUFence", "WaitOnCPUFence",
                                       "SetWorldMatrix", "DynamicVBO::DrawChunk"})
                if (call.rfind(prefix, 0) == 0)
                    kept.push_back(call);
        ClearCalls();
        return kept;
    }
    RecordingDynamicVBO& Vbo() { return static_cast<RecordingDynamicVBO&>(GetDynamicVBO()); }

private:
    uint32_t m_Fence = 0;
};

class ParticleRenderPreparation : public ParticleWorld
{
protected:
    void SetUp() override
    {
        CreateJobSystem();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        SetGfxDevice(nullptr);
        ParticleWorld::TearDown();
        DestroyJobSystem();
    }

    Camera& MakeCamera(const Vector3f& position)
    {
        GameObject& cameraObject = MakeGameObject();
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        cameraObject.AddComponentInternal(camera);
        TransformOf(cameraObject).SetPosition(position);
        return *camera;
    }

    // A billboard renderer whose system holds n particles in front of the cameras (none without a
    // system).
    ParticleSystemRenderer& MakeRenderer(size_t n, bool withSystem = true)
    {
        GameObject& gameObject = MakeGameObject();
        if (withSystem)
        {
            ParticleSystem& system = AddSystem(gameObject);
            MakePlain(system, 0.0f);
            system.GetInitialModule().maxNumParticles = int(n) + 64;
            for (size_t i = 0; i < n; ++i)
                AddParticle(system, Vector3f(float(i % 7), float(i % 5), 4.0f), Vector3f::zero, 5.0f);
        }
        ParticleSystemRenderer& renderer = AddRenderer(gameObject);
        gameObject.Activate();
        m_Renderers.push_back(&renderer);
        return renderer;
    }

    // The render loop's two steps for one camera: the pre-draw callback, then one batch.
    void DrawWith(Camera& camera)
    {
        std::vector<BaseRenderer*> list(m_Renderers.begin(), m_Renderers.end());
        GetGlobalCallbacks().rendererPrepare[ParticleSystemRenderer::kRendererType].Invoke(list.data(),
                                                                                           int(list.size()), camera);
        std::vector<BatchEntry> entries(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            entries[i].renderer = list[i];
        BatchRenderingArgs batch = {};
        batch.entries = entries.data();
        batch.count = entries.size();
        m_Renderers.front()->RenderMultiple(batch, m_Channels);
    }

    GeometryFenceRecordingDevice m_Device;
    std::vector<ParticleSystemRenderer*> m_Renderers;
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(ParticleRenderPreparation, ThreeRenderersForTwoCamerasScheduleSyncFenceAndDrawInOrder)
{
    ASSERT_TRUE(GetGlobalCallbacks().rendererPrepare[ParticleSystemRenderer::kRendererType].IsRegistered(
        &ParticleSystemRenderer::PrepareForDrawing));
    const size_t counts[3] = {3, 5, 2};
    for (size_t n : counts)
        MakeRenderer(n);
    Camera& first = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    Camera& second = MakeCamera(Vector3f(1.0f, 2.0f, -8.0f));
    m_Device.ClearCalls();

    DrawWith(first);
    // Three renderer jobs and the quad-index job in one group; the draw is one call from one chunk.
    const std::vector<std::string> firstCamera = {"ScheduleGeometryJobs 4", "SyncGeometryJob", "InsertCPUFence 1",
                                                  "SetWorldMatrix", "DynamicVBO::DrawChunk"};
    EXPECT_EQ(m_Device.Sequence(), firstCamera);
    // One range per renderer, packed one after the other, every range from the shared indices.
    const std::vector<DynamicVBOSubRange>& ranges = m_Device.Vbo().GetLastDrawRanges();
    ASSERT_EQ(ranges.size(), 3u);
    uint32_t offset = 0;
    for (size_t r = 0; r < 3; ++r)
    {
        const uint32_t n = uint32_t(counts[r]);
        EXPECT_EQ(ranges[r].vertexStride, 52u);
        EXPECT_EQ(ranges[r].vertexStartByte, offset) << r;
        EXPECT_EQ(ranges[r].vertexCount, 4 * n);
        EXPECT_EQ(ranges[r].indexStartByte, 0u);
        EXPECT_EQ(ranges[r].indexCount, 6 * n);
        EXPECT_EQ(m_Renderers[r]->GetRenderCache().particleCount, n);
        offset += 208 * n;
    }
    EXPECT_EQ(m_Device.Vbo().GetIndices().size(), 6u * 5u);

    // The second camera waits for the first one's fence before the particles may change.
    DrawWith(second);
    const std::vector<std::string> secondCamera = {"WaitOnCPUFence 1", "ScheduleGeometryJobs 4", "SyncGeometryJob",
                                                   "InsertCPUFence 2",  "SetWorldMatrix",         "DynamicVBO::DrawChunk"};
    EXPECT_EQ(m_Device.Sequence(), secondCamera);
    EXPECT_EQ(m_Renderers[0]->GetRenderCache().cachedCameraId, second.GetInstanceID());
}

TEST_F(ParticleRenderPreparation, GeometryIsBuiltOncePerCameraViewAndFrame)
{
    ParticleSystemRenderer& renderer = MakeRenderer(4);
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    BaseRenderer* list[1] = {&renderer};
    const auto builds = [&] {
        const size_t n = m_Device.CountCalls("ScheduleGeometryJobs 2");
        m_Device.ClearCalls();
        return n;
    };
    ParticleSystemRenderer::PrepareRenderers(list, 1, camera);
    EXPECT_EQ(builds(), 1u);
    ParticleSystemRenderer::PrepareRenderers(list, 1, camera);
    EXPECT_EQ(builds(), 0u) << "same camera, view and frame";
    TransformOf(*camera.GetGameObjectPtr()).SetPosition(Vector3f(0.0f, 0.5f, -10.0f));
    ParticleSystemRenderer::PrepareRenderers(list, 1, camera);
    EXPECT_EQ(builds(), 1u) << "the view moved";
    Camera& other = MakeCamera(Vector3f(0.0f, 0.5f, -10.0f));
    ParticleSystemRenderer::PrepareRenderers(list, 1, other);
    EXPECT_EQ(builds(), 1u) << "another camera with the same matrix";
    DynamicVBO::AdvanceFrame();
    ParticleSystemRenderer::PrepareRenderers(list, 1, other);
    EXPECT_EQ(builds(), 1u) << "a new frame";
}

TEST_F(ParticleRenderPreparation, FortyThousandParticlesAreDrawnInRangesOfAtMostSixteenThousandQuads)
{
    ParticleSystemRenderer& renderer = MakeRenderer(40000);
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    DrawWith(camera);
    // The index job writes the quads of one full range.
    EXPECT_EQ(m_Device.Vbo().GetIndices().size(), 98304u);
    EXPECT_EQ(m_Device.Vbo().GetIndices()[98303], 65535u);
    const std::vector<DynamicVBOSubRange>& ranges = m_Device.Vbo().GetLastDrawRanges();
    ASSERT_EQ(ranges.size(), 3u);
    const uint32_t quads[3] = {16384, 16384, 7232};
    uint32_t offset = renderer.GetRenderCache().vertexByteOffset;
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(ranges[r].vertexStartByte, offset) << r;
        EXPECT_EQ(ranges[r].vertexCount, 4 * quads[r]) << r;
        EXPECT_EQ(ranges[r].indexCount, 6 * quads[r]) << r;
        EXPECT_EQ(ranges[r].indexStartByte, 0u) << r;
        offset += 208 * quads[r];
    }
}

TEST_F(ParticleRenderPreparation, RenderersWithoutParticlesMakeNoJobAndDrawNothing)
{
    struct Case
    {
        const char* what;
        bool withSystem;
        size_t particles;
        uint16_t renderMode;
    };
    for (const Case& c : {Case{"no system", false, 0, kParticleRenderBillboard},
                          Case{"no particles", true, 0, kParticleRenderStretch},
                          Case{"mesh mode without a mesh", true, 3, kParticleRenderMesh}})
    {
        SCOPED_TRACE(c.what);
        m_Renderers.clear();
        MakeRenderer(c.particles, c.withSystem).GetWritableData().m_RenderMode = c.renderMode;
        DrawWith(MakeCamera(Vector3f(0.0f, 0.0f, -10.0f)));
        const std::vector<std::string> onlyTheWorldMatrix = {"SetWorldMatrix"};
        EXPECT_EQ(m_Device.Sequence(), onlyTheWorldMatrix);
        EXPECT_EQ(m_Renderers[0]->GetRenderCache().particleCount, c.particles);
    }
}

// Mesh particles go in their own group, drawn in their particle space one chunk at a time.
TEST_F(ParticleRenderPreparation, MeshParticlesDrawOneRangePerChunk)
{
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (uint16_t f = 0; f < 6; ++f)
    {
        for (int v = 0; v < 4; ++v)
            positions.push_back(Vector3f(float(v & 1), float(v >> 1), float(f)));
        for (const int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(4 * f + i));
    }
    cube->SetVertices(positions.data(), 24);
    cube->SetIndexData(indices.data(), 36);
    SubMesh subMesh;
    subMesh.indexCount = 36;
    subMesh.vertexCount = 24;
    cube->SetSubMeshes(&subMesh, 1);
    ParticleSystemRenderer& renderer = MakeRenderer(2000);
    renderer.GetWritableData().m_RenderMode = kParticleRenderMesh;
    renderer.SetMeshReference(0, PPtr<Mesh>(cube));
    renderer.RebuildMeshCache();
    DrawWith(MakeCamera(Vector3f(0.0f, 0.0f, -10.0f)));
    const std::vector<std::string> expected = {"ScheduleGeometryJobs 1", "SyncGeometryJob",  "InsertCPUFence 1",
                                               "SetWorldMatrix",         "DynamicVBO::DrawChunk", "DynamicVBO::DrawChunk",
                                               "SetWorldMatrix"};
    EXPECT_EQ(m_Device.Sequence(), expected);
    const MeshParticleDrawInfo& info = renderer.GetRenderCache().meshDrawInfo;
    ASSERT_EQ(info.chunkCount, 2u);
    EXPECT_EQ(info.vertexStride, 16u);
    // The last draw is the second chunk: particles 1365 on, their indices from its first vertex.
    const std::vector<DynamicVBOSubRange>& ranges = m_Device.Vbo().GetLastDrawRanges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].vertexStride, 16u);
    EXPECT_EQ(ranges[0].vertexStartByte, renderer.GetRenderCache().vertexByteOffset + 32760u * 16u);
    EXPECT_EQ(ranges[0].vertexCount, 48000u - 32760u);
    EXPECT_EQ(ranges[0].indexStartByte, renderer.GetRenderCache().indexByteOffset + 1365u * 36u * 2u);
    EXPECT_EQ(ranges[0].indexCount, 635u * 36u);
    const std::vector<uint16_t>& written = m_Device.Vbo().GetIndices();
    ASSERT_EQ(written.size(), 72000u);
    EXPECT_EQ(written[1365 * 36 - 1], 1364 * 24 + 23);
    EXPECT_EQ(written[1365 * 36], 0);
    DestroyObjectWithChecks(cube, true);
}

// Drawn alone, a renderer prepares itself for the render manager's current camera.
TEST_F(ParticleRenderPreparation, RenderAloneWithoutACurrentCameraDrawsWhatIsPrepared)
{
    ParticleSystemRenderer& renderer = MakeRenderer(2);
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    renderer.Render(0, m_Channels);
    const std::vector<std::string> nothingPrepared = {"SetWorldMatrix"};
    EXPECT_EQ(m_Device.Sequence(), nothingPrepared);
    BaseRenderer* list[1] = {&renderer};
    ParticleSystemRenderer::PrepareRenderers(list, 1, camera);
    m_Device.ClearCalls();
    renderer.Render(0, m_Channels);
    const std::vector<std::string> drawn = {"SetWorldMatrix", "DynamicVBO::DrawChunk"};
    EXPECT_EQ(m_Device.Sequence(), drawn);
}

namespace
{
// Models a device with a render thread: the geometry jobs are synced only when the CPU fence
// behind them is waited for, so they run on while the main thread goes on.
class DeferredSyncDevice : public RecordingGfxDevice
{
public:
    bool SyncGeometryJob(uint32_t handle) override
    {
        m_Deferred.push_back(handle);
        return true;
    }
    uint32_t InsertCPUFence() override { return ++m_Fence; }
    void WaitOnCPUFence(uint32_t) override
    {
        for (uint32_t handle : m_Deferred)
            RecordingGfxDevice::SyncGeometryJob(handle);
        m_Deferred.clear();
        ++waits;
    }
    int waits = 0;

private:
    std::vector<uint32_t> m_Deferred;
    uint32_t m_Fence = 0;
};

class ParticleRenderFenceConcurrency : public particle_tests::ParticleFrameWorld
{
protected:
    void SetUp() override
    {
        ParticleFrameWorld::SetUp();
        CreateJobSystem();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        SetGfxDevice(nullptr);
        ParticleFrameWorld::TearDown();
        DestroyJobSystem();
    }
    DeferredSyncDevice m_Device;
};
} // namespace

// Two cameras' geometry jobs read the particles while the main thread goes on; the next frame's
// simulation writes them only after the render fence, which each preparation hands on.
TEST_F(ParticleRenderFenceConcurrency, TwoCamerasGeometryRunsUntilTheNextSimulationWaits)
{
    ASSERT_GT(GetWorkerThreadCount(), 0);
    std::vector<BaseRenderer*> renderers;
    std::vector<ParticleSystem*> systems;
    for (int k = 0; k < 6; ++k)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        ParticleSystemRenderer& renderer = AddRenderer(object);
        object.Activate();
        MakePlain(system, 200.0f + 20.0f * float(k), 500u + uint32_t(k));
        renderer.GetWritableData().m_RenderMode = uint16_t(k % 4);
        renderer.GetWritableData().m_SortMode = uint16_t(k % 4);
        system.Play(true);
        renderers.push_back(&renderer);
        systems.push_back(&system);
    }
    Camera* cameras[2] = {};
    for (int c = 0; c < 2; ++c)
    {
        GameObject& object = MakeGameObject();
        cameras[c] = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        cameras[c]->Reset();
        object.AddComponentInternal(cameras[c]);
        TransformOf(object).SetPosition(Vector3f(float(c), 1.0f, -10.0f));
    }
    for (int frame = 0; frame < 15; ++frame)
    {
        Frame(0.02f);
        for (Camera* camera : cameras)
            GetGlobalCallbacks().rendererPrepare[ParticleSystemRenderer::kRendererType].Invoke(
                renderers.data(), int(renderers.size()), *camera);
    }
    ParticleSystem::SyncJobs();
    // The second camera waited for the first one's jobs, each next frame for the second's.
    EXPECT_EQ(m_Device.waits, 2 * 15);
    for (ParticleSystem* system : systems)
        EXPECT_GT(system->GetParticles().GetParticleCount(), 0u);
}
