#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Particles/ParticleGeometryJob.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Threads/JobSystem.h"
#include "tools/serialized_file_writer/SampleParticles.h"

using particle_tests::AddParticle;
using particle_tests::AddRenderer;
using particle_tests::MakePlain;
using particle_tests::ParticleWorld;

namespace
{
// A camera at the origin looking along world +z, without size limits.
void AimIdentityCamera(ParticleRenderParams& params)
{
    params.worldToCamera = Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
    params.sizeLimitOffset[1] = 1e9f;
}

// One system per quad render mode, sorted by distance, as the tools write them.
class ParticleGeometryJobConcurrency : public ParticleWorld
{
protected:
    struct Entry
    {
        ParticleSystem* system;
        ParticleSystemRenderer* renderer;
    };

    // The tools' drawn systems, both byte orders alike, each read onto a game object of its own
    // and given particles at several depths.
    void Build(bool bigEndian = false)
    {
        m_Entries.clear();
        SerializedFileWriter writer(kCurrentSerializeVersion, bigEndian);
        ASSERT_TRUE(sample_particles::AddSampleDrawnSystems(writer, bigEndian, 1));
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        for (int k = 0; k < sample_particles::kDrawnSystemCount; ++k)
        {
            GameObject& gameObject = MakeGameObject();
            ParticleSystem& system = AddSystem(gameObject);
            ParticleSystemRenderer& renderer = AddRenderer(gameObject);
            ASSERT_TRUE(file->ReadObject(sample_particles::DrawnSystemPath(1, k), 0, false, nullptr, nullptr, system));
            ASSERT_TRUE(
                file->ReadObject(sample_particles::DrawnRendererPath(1, k), 0, false, nullptr, nullptr, renderer));
            gameObject.Activate();
            ASSERT_EQ(renderer.GetRenderMode(), k);
            ASSERT_EQ(renderer.GetData().m_SortMode, kParticleSortDistance);
            MakePlain(system, 0.0f);
            for (const float depth : {3.0f, 9.0f, 1.0f, 6.0f})
            {
                const size_t i = AddParticle(system, Vector3f(float(k), depth * 0.5f, depth), Vector3f(0, 1, 0), 5.0f);
                system.GetParticles().size[i] = depth * 0.25f;
                system.GetParticles().rotation[i] = 0.0f;
                system.GetParticles().color[i] = ColorRGBA32(uint8_t(20.0f * depth), 200, 150, 100);
            }
            m_Entries.push_back({&system, &renderer});
        }
    }

    // The billboard group as the render preparation schedules it: one job per renderer and the
    // shared index job, all in one chunk; answers the chunk's vertices and indices.
    void Schedule(std::vector<uint8_t>& vertices, std::vector<uint16_t>& indices)
    {
        RecordingGfxDevice device;
        const uint32_t handle = device.CreateGeometryJobHandle();
        std::vector<GeometryJobInstruction> instructions;
        uint32_t vertexCount = 0, largest = 0;
        for (const Entry& e : m_Entries)
        {
            ParticleGeometryJobData* job = CreateParticleGeometryJob(e.renderer->GetData(), *e.system);
            AimIdentityCamera(job->params);
            GeometryJobInstruction instruction;
            instruction.handle = handle;
            instruction.output = &job->output;
            instruction.vertexStride = sizeof(ParticleBillboardVertex);
            instruction.vertexCount = uint32_t(4 * job->temp.count);
            vertexCount += instruction.vertexCount;
            largest = std::max(largest, uint32_t(job->temp.count));
            instructions.push_back(instruction);
        }
        GeometryJobInstruction quads;
        quads.handle = handle;
        quads.output = &CreateQuadIndexJob()->output;
        quads.indexCount = 6 * largest;
        instructions.push_back(quads);
        DynamicVBOChunkHandle chunk;
        device.ScheduleGeometryJobs(&ParticleGeometryJob, instructions.data(), int(instructions.size()),
                                    kPrimitiveTriangles, &chunk);
        device.SyncGeometryJob(handle);
        ASSERT_NE(chunk.vertexPtr, nullptr);
        const uint8_t* v = static_cast<const uint8_t*>(chunk.vertexPtr);
        vertices.assign(v, v + vertexCount * sizeof(ParticleBillboardVertex));
        indices.assign(chunk.indexPtr, chunk.indexPtr + quads.indexCount);
    }

    std::vector<Entry> m_Entries;
};

// Corner offsets of one particle of half size h for the identity camera, from the quad formulas:
// the view-facing square, the tail of a particle moving up (length σ), and the two flat quads
// turned a quarter (their corners on the diagonals of the plane axes).
void ReferenceOffsets(int mode, float h, float size, Vector3f (&o)[4])
{
    const float c = h * std::cos(0.7853982f), d = h * std::sin(0.7853982f);
    switch (mode)
    {
        case kParticleRenderBillboard:
            o[0] = Vector3f(-h, h, 0);
            o[1] = Vector3f(h, h, 0);
            o[2] = Vector3f(h, -h, 0);
            o[3] = Vector3f(-h, -h, 0);
            return;
        case kParticleRenderStretch:
            o[0] = Vector3f(h, 0, 0);
            o[1] = Vector3f(h, -size, 0);
            o[2] = Vector3f(-h, -size, 0);
            o[3] = Vector3f(-h, 0, 0);
            return;
        case kParticleRenderHorizontalBillboard:
            o[0] = Vector3f(-c, 0, d);
            o[1] = Vector3f(d, 0, c);
            o[2] = Vector3f(c, 0, -d);
            o[3] = Vector3f(-d, 0, -c);
            return;
        default:
            o[0] = Vector3f(-c, d, 0);
            o[1] = Vector3f(d, c, 0);
            o[2] = Vector3f(c, -d, 0);
            o[3] = Vector3f(-d, -c, 0);
            return;
    }
}
} // namespace

TEST(ParticleGeometryJob, TheIndexJobWritesWholeQuadsOnly)
{
    for (const uint32_t count : {98304u, 7u, 5u})
    {
        SCOPED_TRACE(count);
        std::vector<uint16_t> out(count + 1, 0xABCD);
        ParticleGeometryJobData* job = CreateQuadIndexJob();
        job->output.indexWrite = out.data();
        job->output.indexCount = count;
        ParticleGeometryJob(&job->output, 0);
        const uint32_t written = count / 6 * 6;
        if (written >= 6)
        {
            EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
            const std::vector<uint16_t> last(out.begin() + written - 6, out.begin() + written);
            const uint16_t q = uint16_t(4 * (written / 6 - 1));
            EXPECT_EQ(last, (std::vector<uint16_t>{q, uint16_t(q + 1), uint16_t(q + 2), q, uint16_t(q + 2),
                                                   uint16_t(q + 3)}));
        }
        for (uint32_t i = written; i <= count; ++i)
            EXPECT_EQ(out[i], 0xABCD) << i;
    }
    std::vector<uint16_t> out(98304);
    ParticleGeometryJobData* job = CreateQuadIndexJob();
    job->output.indexWrite = out.data();
    job->output.indexCount = 98304;
    ParticleGeometryJob(&job->output, 0);
    EXPECT_EQ(std::vector<uint16_t>(out.end() - 6, out.end()),
              (std::vector<uint16_t>{65532, 65533, 65534, 65532, 65534, 65535}));
}

TEST_F(ParticleGeometryJobConcurrency, FourRenderersFillTheChunkWithSortedQuadsAndSharedIndices)
{
    CreateJobSystem();
    Build();
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> indices;
    Schedule(bytes, indices);
    DestroyJobSystem();
    ASSERT_EQ(bytes.size(), 4u * 16u * sizeof(ParticleBillboardVertex));
    std::vector<ParticleBillboardVertex> vertices(64);
    std::memcpy(vertices.data(), bytes.data(), bytes.size());

    const float sortedDepths[4] = {9.0f, 6.0f, 3.0f, 1.0f}; // farthest first
    for (int mode = 0; mode < 4; ++mode)
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " particle " << k);
            const float depth = sortedDepths[k];
            // The sample's size over life, a constant 3, scales the stored size.
            const float size = depth * 0.25f * 3.0f;
            const Vector3f P(float(mode), depth * 0.5f, depth);
            Vector3f o[4];
            ReferenceOffsets(mode, 0.5f * size, size, o);
            for (int c = 0; c < 4; ++c)
            {
                const ParticleBillboardVertex& v = vertices[size_t(16 * mode + 4 * k + c)];
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(v.position[a], P[a] + o[c][a], 1e-5f) << "corner " << c << " axis " << a;
                // The sample's colour over life (10, 20, 30, 255) tints the start colour:
                // (c × (g + 1)) >> 8; its colour by speed is white.
                const uint8_t red = uint8_t((int(20.0f * depth) * 11) >> 8);
                EXPECT_EQ(v.color, ColorRGBA32(red, (200 * 21) >> 8, (150 * 31) >> 8, 100));
            }
        }
    ASSERT_EQ(indices.size(), 24u);
    for (uint32_t q = 0; q < 4; ++q)
        EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6 * q, indices.begin() + 6 * q + 6),
                  (std::vector<uint16_t>{uint16_t(4 * q), uint16_t(4 * q + 1), uint16_t(4 * q + 2), uint16_t(4 * q),
                                         uint16_t(4 * q + 2), uint16_t(4 * q + 3)}));
}

TEST_F(ParticleGeometryJobConcurrency, InlineAndThreadedJobsGiveIdenticalVertices)
{
    std::vector<uint8_t> inlineBytes, threadedBytes;
    std::vector<uint16_t> inlineIndices, threadedIndices;
    Build();
    Schedule(inlineBytes, inlineIndices);
    CreateJobSystem();
    Build(true);
    Schedule(threadedBytes, threadedIndices);
    DestroyJobSystem();
    EXPECT_EQ(inlineBytes, threadedBytes);
    EXPECT_EQ(inlineIndices, threadedIndices);
}

// The component goes while its job is still to run: the job reads only the particles it holds
// and, as the last holder, frees them and the modules (the sanitizers see any use after free or
// leak).
TEST_F(ParticleGeometryJobConcurrency, AJobOutlivesItsComponentAndFreesTheParticles)
{
    CreateJobSystem();
    Build();
    ParticleSystem& system = *m_Entries[0].system;
    ParticleGeometryJobData* job = CreateParticleGeometryJob(m_Entries[0].renderer->GetData(), system);
    AimIdentityCamera(job->params);
    EXPECT_EQ(system.GetParticles().refCount.load(), 2);
    std::vector<ParticleBillboardVertex> vertices(16);
    job->output.vertexWrite = vertices.data();
    job->output.vertexCount = 16;
    DestroyObjectWithChecks(&system.GetGameObject(), true);

    JobGroupHandle fence;
    EnqueueJob(fence, &ParticleGeometryJob, &job->output);
    WaitForJobGroup(fence);
    DestroyJobSystem();
    // The destroyed system emptied its particles: the job, sized for four, builds none.
    for (const ParticleBillboardVertex& v : vertices)
        EXPECT_EQ(v.position, Vector3f::zero);
}

TEST_F(ParticleWorld, MainThreadPreparationTakesLimitsMatricesAndArraysFromCameraAndSystem)
{
    GameObject& cameraObject = MakeGameObject();
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject.AddComponentInternal(camera);
    TransformOf(cameraObject).SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetNear(0.5f);
    GameObject& gameObject = MakeGameObject();
    ParticleSystem& system = AddSystem(gameObject);
    ParticleSystemRenderer& renderer = AddRenderer(gameObject);
    TransformOf(gameObject).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    system.ComputeEmitterSpace();
    ParticleSystemRendererData& d = renderer.GetWritableData();
    d.m_MinParticleSize = 0.1f;
    d.m_MaxParticleSize = 0.5f;

    struct Case
    {
        bool orthographic, local;
        float scaleMin, scaleMax, offsetMin, offsetMax;
        float particleToWorldX;
    };
    // A view width of 10: orthographic limits are constant, perspective ones grow with the depth.
    for (const Case& c : {Case{true, true, 0.0f, 0.0f, 1.0f, 5.0f, 3.0f}, Case{false, false, -2.0f, -10.0f, 0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.orthographic);
        camera->SetOrthographic(c.orthographic);
        system.GetReadOnlyState().moveWithTransform = c.local;
        ParticleRenderParams params;
        PrepareGeometryJob(renderer, system, *camera, 10.0f, params);
        EXPECT_FLOAT_EQ(params.sizeLimitScale[0], c.scaleMin);
        EXPECT_FLOAT_EQ(params.sizeLimitScale[1], c.scaleMax);
        EXPECT_FLOAT_EQ(params.sizeLimitOffset[0], c.offsetMin);
        EXPECT_FLOAT_EQ(params.sizeLimitOffset[1], c.offsetMax);
        EXPECT_EQ(params.particleToWorld.GetPosition().x, c.particleToWorldX);
        EXPECT_EQ(params.worldToCamera.MultiplyPoint3(Vector3f::zero), Vector3f(0.0f, 0.0f, -10.0f));
    }
    EXPECT_FALSE(system.GetParticles().usesAxisOfRotation);
    d.m_RenderMode = kParticleRenderMesh;
    ParticleRenderParams params;
    PrepareGeometryJob(renderer, system, *camera, 10.0f, params);
    EXPECT_TRUE(system.GetParticles().usesAxisOfRotation);
    EXPECT_TRUE(system.GetStagingParticles().usesAxisOfRotation);
}

TEST_F(ParticleWorld, ViewWidthIsTheNearPlaneBottomEdgeWhereverTheCameraLooks)
{
    // The viewport corners reach the world through the screen: any size of it gives the same width.
    PlayerLoopServices& loop = GetPlayerLoopServices();
    const PlayerLoopServices saved = loop;
    loop.getScreenWidth = [] { return 320; };
    loop.getScreenHeight = [] { return 200; };
    GameObject& cameraObject = MakeGameObject();
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject.AddComponentInternal(camera);
    TransformOf(cameraObject).SetPosition(Vector3f(4.0f, -2.0f, 7.0f));
    TransformOf(cameraObject).SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(0.3f, 1.1f, -0.4f)), 0.9f));
    struct Case
    {
        bool orthographic;
        float nearPlane, fieldOfView, orthographicSize, aspect;
        float width; // 2 near tan(fov / 2) aspect, or 2 size aspect
    };
    for (const Case& c : {Case{false, 0.5f, 90.0f, 1.0f, 2.0f, 2.0f}, Case{false, 2.0f, 60.0f, 1.0f, 1.5f, 3.4641016f},
                          Case{true, 0.3f, 60.0f, 3.0f, 2.0f, 12.0f}, Case{true, 1.0f, 60.0f, 0.5f, 0.75f, 0.75f}})
    {
        SCOPED_TRACE(c.orthographic ? "orthographic" : "perspective");
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFieldOfView(c.fieldOfView);
        camera->SetOrthographicSize(c.orthographicSize);
        camera->SetAspect(c.aspect);
        EXPECT_NEAR(ComputeViewWidth(*camera), c.width, 1e-4f * c.width);
    }
    loop = saved;
}
