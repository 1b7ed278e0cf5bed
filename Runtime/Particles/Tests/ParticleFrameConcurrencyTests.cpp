#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Rendering/TreeWind.h"
#include "Runtime/Threads/JobSystem.h"

using particle_tests::MakePlain;
using particle_tests::ParticleFrameWorld;

namespace
{
constexpr int kConcurrentSystems = 100;

// A device whose CPU fence is the frame's geometry jobs: waiting for the fence waits for them.
class GeometryFenceDevice : public RecordingGfxDevice
{
public:
    uint32_t InsertCPUFence() override { return ++m_LastFence; }
    void WaitOnCPUFence(uint32_t) override
    {
        WaitForJobGroup(geometry);
        ++waits;
    }

    JobGroupHandle geometry;
    int waits = 0;

private:
    uint32_t m_LastFence = 0;
};

// What the geometry stand-in reads of every system, on the workers.
struct GeometryRead
{
    std::vector<ParticleSystem*> systems;
    std::vector<float> sums;
};

void ReadParticles(void* userData, uint32_t index)
{
    GeometryRead& read = *static_cast<GeometryRead*>(userData);
    const ParticleSystemParticles& ps = read.systems[index]->GetParticles();
    float sum = 0.0f;
    for (size_t i = 0; i < ps.GetParticleCount(); ++i)
        sum += ps.position[i].x + ps.position[i].y + ps.position[i].z + ps.agePercent[i];
    read.sums[index] = sum;
}

class ParticleFrameConcurrency : public ParticleFrameWorld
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

    GeometryFenceDevice m_Device;
};

struct LateUpdateWork
{
    std::vector<Transform*> transforms;
    int frame = 0;
};

// The scripts' LateUpdate: it moves the emitters while their jobs run, which the jobs never read.
void MoveEmitters(void* userData)
{
    LateUpdateWork& work = *static_cast<LateUpdateWork*>(userData);
    for (size_t i = 0; i < work.transforms.size(); ++i)
        work.transforms[i]->SetPosition(Vector3f(float(i), 0.01f * float(work.frame), 0.0f));
}
// The scripts' LateUpdate with wind zones: it registers, moves and drops zones while the jobs run,
// which read only the records taken before them.
struct WindZoneWork
{
    std::vector<WindZoneRecord> zones;
    int frame = 0;
};

void StirWindZones(void* userData)
{
    WindZoneWork& work = *static_cast<WindZoneWork*>(userData);
    WindZoneRecord& moving = work.zones[0];
    moving.position = Vector3f(0.1f * float(work.frame), 0.0f, 0.0f);
    moving.windMain = 1.0f + 0.05f * float(work.frame);
    WindZoneRecord& coming = work.zones[1 + size_t(work.frame) % (work.zones.size() - 1)];
    if (work.frame % 2 == 0)
        RegisterWindZone(&coming);
    else
        UnregisterWindZone(&coming);
}
} // namespace

TEST_F(ParticleFrameConcurrency, WindZonesChangeBesideTheJobsThatPullByThem)
{
    ASSERT_GT(GetWorkerThreadCount(), 0);
    WindZoneWork work;
    work.zones.resize(5);
    for (size_t k = 0; k < work.zones.size(); ++k)
    {
        work.zones[k].mode = int(k % 2);
        work.zones[k].radius = 50.0f;
        work.zones[k].windPulseMagnitude = 0.5f;
        work.zones[k].windPulseFrequency = 2.0f;
    }
    RegisterWindZone(&work.zones[0]);
    std::vector<ParticleSystem*> systems;
    for (int k = 0; k < 16; ++k)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, 100.0f, 500u + uint32_t(k));
        system.GetExternalForcesModule().enabled = true;
        system.GetReadOnlyState().moveWithTransform = (k % 2) == 0;
        system.Play(true);
        systems.push_back(&system);
    }
    for (int frame = 0; frame < 20; ++frame)
    {
        work.frame = frame;
        Frame(0.02f, &StirWindZones, &work);
    }
    ParticleSystem::SyncJobs();
    for (WindZoneRecord& zone : work.zones)
        UnregisterWindZone(&zone);
    for (ParticleSystem* system : systems)
    {
        EXPECT_GT(system->GetParticles().GetParticleCount(), 0u);
        EXPECT_EQ(system->GetState().windSources, nullptr);
    }
}

TEST_F(ParticleFrameConcurrency, HundredSystemsRunBesideLateUpdateAndBeforeTheNextGeometry)
{
    ASSERT_GT(GetWorkerThreadCount(), 0);
    GeometryRead read;
    LateUpdateWork work;
    for (int k = 0; k < kConcurrentSystems; ++k)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, 50.0f + float(k), 1000u + uint32_t(k));
        system.GetReadOnlyState().moveWithTransform = (k % 2) == 0;
        // A few systems with collision run as the group the main thread waits for at once.
        system.GetCollisionModule().enabled = (k % 10) == 0;
        system.Play(true);
        read.systems.push_back(&system);
        work.transforms.push_back(&TransformOf(object));
    }
    read.sums.assign(kConcurrentSystems, 0.0f);

    for (int frame = 0; frame < 20; ++frame)
    {
        work.frame = frame;
        Frame(0.02f + 0.001f * float(frame % 5), &MoveEmitters, &work);
        ASSERT_FALSE(GetParticleSystemManagerPtr()->jobsInFlight);
        // The renderers' preparation: geometry jobs read the synced particles behind a fence the
        // next simulation waits for.
        EnqueueParallelJob(m_Device.geometry, &ReadParticles, &read, kConcurrentSystems, nullptr);
        ParticleSystem::SetRenderFence(m_Device.InsertCPUFence());
    }
    ParticleSystem::SyncJobs();
    EXPECT_EQ(m_Device.waits, 20);
    EXPECT_EQ(GetParticleSystemManagerPtr()->renderFence, 0u);
    for (int k = 0; k < kConcurrentSystems; ++k)
    {
        EXPECT_GT(read.systems[size_t(k)]->GetParticles().GetParticleCount(), 0u) << k;
        EXPECT_NE(read.sums[size_t(k)], 0.0f) << k;
    }
}

namespace
{
// The scripts' LateUpdate destroying the meshes the shapes emit from while the jobs read them.
struct MeshDestroyWork
{
    std::vector<Mesh*> meshes;
};

void DestroyMeshes(void* userData)
{
    for (Mesh* mesh : static_cast<MeshDestroyWork*>(userData)->meshes)
        DestroyObjectWithChecks(mesh, true);
}
} // namespace

TEST_F(ParticleFrameConcurrency, MeshesDestroyedBesideTheJobsStayReadableUntilTheFrameEnds)
{
    ASSERT_GT(GetWorkerThreadCount(), 0);
    const Vector3f corners[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const uint16_t triangle[3] = {0, 1, 2};
    MeshDestroyWork work;
    std::vector<ParticleSystem*> systems;
    for (int k = 0; k < 16; ++k)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(corners, 3);
        mesh->SetIndexData(triangle, 3);
        SubMesh subMesh;
        subMesh.indexCount = 3;
        subMesh.vertexCount = 3;
        mesh->SetSubMeshes(&subMesh, 1);
        work.meshes.push_back(mesh);
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, 2000.0f, 700u + uint32_t(k));
        ShapeModule& shape = system.GetShapeModule();
        shape.enabled = true;
        shape.type = ShapeMesh;
        shape.placementMode = PlacementVertex;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        shape.AwakeFromLoad(system, system.GetReadOnlyState());
        system.Play(true);
        systems.push_back(&system);
    }
    Frame(0.0f);
    Frame(0.02f, &DestroyMeshes, &work);
    ParticleSystem::SyncJobs();
    for (ParticleSystem* system : systems)
    {
        const ParticleSystemParticles& ps = system->GetParticles();
        ASSERT_GT(ps.GetParticleCount(), 0u);
        // Born on a vertex, then moved at most 0.02 s at speed 1.
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
            ASSERT_LE(std::fabs(ps.position[i].x) + std::fabs(ps.position[i].y), 2.0f + 1e-4f) << i;
        EXPECT_EQ(system->GetShapeModule().meshData, nullptr);
        EXPECT_EQ(system->GetShapeModule().mesh, nullptr);
    }
}
