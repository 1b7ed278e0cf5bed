// Particle simulation: one system of 100,000 particles under gravity with a constant lifetime,
// stepped by ParticleSystem::Update over 100 frames of 1/60 s, beside a plain structure-of-arrays
// loop doing the same integration on the same data (gravity, ageing, kill by swap, motion). For the
// record, 100 systems of 1,000 particles stepped by the frame update on the job system.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kParticles = 100000;
const int kFrames = 100;
const float kFrameTime = 1.0f / 60.0f;
const float kLifetime = 5.0f;
const int kSmallSystems = 100;
const int kSmallParticles = 1000;
const Vector3f kGravity(0.0f, -9.81f, 0.0f);

// The particles both paths start from: spread out, moving, of every age.
struct StartData
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> agePercent;
};

StartData MakeStartData(int count)
{
    StartData data;
    for (int i = 0; i < count; ++i)
    {
        data.position.push_back(Vector3f(float(i % 100), float(i / 100 % 100), float(i / 10000)));
        data.velocity.push_back(Vector3f(0.1f * float(i % 7), 1.0f + 0.1f * float(i % 5), -0.1f * float(i % 3)));
        data.agePercent.push_back(100.0f * float(i) / float(count));
    }
    return data;
}

GameObject& MakeSystemObject()
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    system->Reset();
    system->GetReadOnlyState().playOnAwake = false;
    gameObject->AddComponentInternal(system);
    gameObject->Activate();
    InitialModule& initial = system->GetInitialModule();
    initial.gravityModifier = 1.0f;
    initial.maxNumParticles = kParticles;
    system->GetEmissionModule().enabled = false;
    system->Play(true);
    system->PrepareUpdate();
    return *gameObject;
}

ParticleSystem& SystemOf(GameObject& gameObject)
{
    return *static_cast<ParticleSystem*>(gameObject.QueryComponentExactClassID(ParticleSystem::kClassID));
}

void FillSystem(ParticleSystem& system, const StartData& data)
{
    ParticleSystemParticles& ps = system.GetParticles();
    ps.Resize(0);
    const size_t first = system.AddParticles(ps, data.position.size());
    system.GetInitialModule().Start(system.GetReadOnlyState(), system.GetState(), ps, Matrix4x4f(), first, 0.0f);
    for (size_t i = 0; i < data.position.size(); ++i)
    {
        ps.position[i] = data.position[i];
        ps.velocity[i] = data.velocity[i];
        ps.agePercent[i] = data.agePercent[i];
        ps.invStartLifetime[i] = 1.0f / kLifetime;
    }
}

void BM_ParticleSystemUpdate(benchmark::State& state)
{
    const StartData data = MakeStartData(kParticles);
    GameObject& object = MakeSystemObject();
    ParticleSystem& system = SystemOf(object);
    size_t alive = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        FillSystem(system, data);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
            system.Update(kFrameTime, false, false, 0);
        alive = system.GetParticles().GetParticleCount();
    }
    state.counters["alive"] = double(alive);
    DestroyObjectWithChecks(&object, true);
}

// The same particles as bare arrays, integrated the plain way.
void BM_PlainArraysLoop(benchmark::State& state)
{
    const StartData data = MakeStartData(kParticles);
    std::vector<Vector3f> position, velocity;
    std::vector<float> age, invLifetime;
    size_t alive = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        position = data.position;
        velocity = data.velocity;
        age = data.agePercent;
        invLifetime.assign(data.position.size(), 1.0f / kLifetime);
        state.ResumeTiming();
        size_t count = position.size();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const Vector3f gravityStep = kGravity * kFrameTime;
            for (size_t i = 0; i < count;)
            {
                velocity[i] += gravityStep;
                age[i] += kFrameTime * 100.0f * invLifetime[i];
                if (age[i] > 100.0f)
                {
                    --count;
                    position[i] = position[count];
                    velocity[i] = velocity[count];
                    age[i] = age[count];
                    invLifetime[i] = invLifetime[count];
                }
                else
                    ++i;
            }
            for (size_t i = 0; i < count; ++i)
                position[i] += velocity[i] * kFrameTime;
        }
        benchmark::DoNotOptimize(position.data());
        alive = count;
    }
    state.counters["alive"] = double(alive);
}

// A frame of exactly kFrameTime for the frame update.
void NextFrame(TimeManager& time)
{
    time.SetTimeScale(kFrameTime / 0.02f);
    time.OnPauseStateChanged();
    time.Update();
}

void BM_HundredSystemsOnJobs(benchmark::State& state)
{
    const StartData data = MakeStartData(kSmallParticles);
    std::vector<GameObject*> objects;
    for (int k = 0; k < kSmallSystems; ++k)
        objects.push_back(&MakeSystemObject());
    TimeManager& time = GetTimeManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (GameObject* object : objects)
            FillSystem(SystemOf(*object), data);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            NextFrame(time);
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
    }
    for (GameObject* object : objects)
        DestroyObjectWithChecks(object, true);
}

BENCHMARK(BM_ParticleSystemUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainArraysLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredSystemsOnJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up as far as particles need it: classes, messages, the time manager and the job system.
void StartParticles()
{
    bench_world::StartEngineClasses();
    // Nothing here collides; gravity then comes from its default.
    PhysicsManager::CleanupClass();
    if (!JobSystemExists())
        CreateJobSystem();
    bench_world::StartTimeManager();
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    StartParticles();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_ParticleSystemUpdate", "BM_PlainArraysLoop", 1.3,
          "100 frames of 1/60 s of 100,000 particles under gravity"}},
        {{"BM_HundredSystemsOnJobs", "BM_PlainArraysLoop",
          "100 systems of 1,000 particles on the job system, wall clock, against one loop over as many"}});
    return ran ? 0 : 1;
}
