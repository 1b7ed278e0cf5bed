// Cloth: 20 sheets of 20 x 20 vertices, each pinned along one edge, as Cloth components of skinned
// renderers stepped in the physics manager's cloth scene frame by frame (the skinned vertices
// handed over, the scene's step, the simulated vertices and their normals written back), beside
// the physics kit's cloth solver called directly on the same fabrics with the same settings and
// the same skinned input, its particles copied out and their normals computed. Target: the
// engine within 1.2x of the kit. Before timing, both must leave the same vertices and normals.
// The system registers no cloth class: this program registers it, as the physics tests do.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kCloths = 20;
const int kSide = 20;
const int kVertices = kSide * kSide;
const float kSpacing = 0.05f;
const int kFrames = 60;
const float kFrameTime = 0.02f;

// The sheet in the y = 0 plane, row z = 0 first, and its triangles.
struct Sheet
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    Sheet()
    {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                positions.push_back(Vector3f(float(x) * kSpacing, 0.0f, float(z) * kSpacing));
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x)
            {
                const uint16_t a = uint16_t(z * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide),
                               d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
    }
};

// Skinned vertices as a renderer hands them to its cloth: position then normal, 24 bytes each.
struct SkinnedVertices
{
    static constexpr int kStride = 24;
    std::vector<uint8_t> bytes;
    explicit SkinnedVertices(const std::vector<Vector3f>& positions) : bytes(positions.size() * kStride)
    {
        const Vector3f up(0, 1, 0);
        for (size_t v = 0; v < positions.size(); ++v)
        {
            std::memcpy(&bytes[v * kStride], &positions[v], 12);
            std::memcpy(&bytes[v * kStride + 12], &up, 12);
        }
    }
    // The pinned edge as the skin puts it every frame; the rest as the cloth left it.
    void Repin(const std::vector<Vector3f>& positions)
    {
        for (int x = 0; x < kSide; ++x)
            std::memcpy(&bytes[size_t(x) * kStride], &positions[size_t(x)], 12);
    }
};

struct EngineCloths
{
    std::vector<GameObject*> objects;
    std::vector<Mesh*> meshes;
    std::vector<Cloth*> cloths;
    std::vector<SkinnedVertices> skinned;

    explicit EngineCloths(const Sheet& sheet)
    {
        for (int i = 0; i < kCloths; ++i)
        {
            Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
            Object::AssignNewInstanceID(mesh);
            mesh->SetVertices(sheet.positions.data(), uint32_t(sheet.positions.size()));
            mesh->SetIndexData(sheet.indices.data(), uint32_t(sheet.indices.size()));
            SubMesh subMesh;
            subMesh.indexCount = uint32_t(sheet.indices.size());
            subMesh.vertexCount = uint32_t(sheet.positions.size());
            mesh->SetSubMeshes(&subMesh, 1);
            meshes.push_back(mesh);
            GameObject* gameObject = static_cast<GameObject*>(
                Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->Reset();
            Transform* transform =
                static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            transform->Reset();
            gameObject->AddComponentInternal(transform);
            auto* renderer = static_cast<SkinnedMeshRenderer*>(
                Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            gameObject->AddComponentInternal(renderer);
            renderer->SetMesh(mesh);
            auto* cloth = static_cast<Cloth*>(Object::Produce(Cloth::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            cloth->Reset();
            gameObject->AddComponentInternal(cloth);
            cloth->GetCoefficients().resize_initialized(size_t(kVertices), ClothSkinningCoefficient());
            for (int x = 0; x < kSide; ++x)
                cloth->GetCoefficients()[size_t(x)].maxDistance = 0.0f;
            cloth->Initialize();
            objects.push_back(gameObject);
            cloths.push_back(cloth);
            skinned.emplace_back(sheet.positions);
        }
    }
    ~EngineCloths()
    {
        for (GameObject* gameObject : objects)
            DestroyObjectWithChecks(gameObject, true);
        for (Mesh* mesh : meshes)
            Object::DeleteObjectNow(mesh);
        StopBatchDeleteThread();
    }
    bool Ready() const
    {
        for (const Cloth* cloth : cloths)
            if (cloth->GetKitCloth() == nullptr) return false;
        return true;
    }
    void Frame(PhysicsManager& manager, const Sheet& sheet)
    {
        for (int i = 0; i < kCloths; ++i)
        {
            SkinnedVertices& vertices = skinned[size_t(i)];
            vertices.Repin(sheet.positions);
            cloths[size_t(i)]->UpdateFromSkinnedMesh(vertices.bytes.data(), vertices.bytes.data() + 12, nullptr,
                                                     SkinnedVertices::kStride);
        }
        manager.UpdateClothScene();
        manager.FinishClothUpdate();
    }
};

// The same cloths made and stepped through the kit alone: one fabric and cloth per sheet, the
// engine cloth's settings, the skinned vertices as targets and motion constraints, the particles
// copied out with their normals after every step.
struct KitCloths
{
    struct One
    {
        physkit::PxClothFabric* fabric = nullptr;
        physkit::PxCloth* cloth = nullptr;
        SkinnedVertices skinned;
        dynamic_array<Vector3f> positions{kMemTempAlloc};
        dynamic_array<Vector3f> normals{kMemTempAlloc};
        physkit::PxBounds3 bounds;
        explicit One(const Sheet& sheet) : skinned(sheet.positions) {}
    };
    std::vector<std::unique_ptr<One>> cloths;
    dynamic_array<uint16_t> indices{kMemTempAlloc};
    std::vector<physkit::PxClothParticleMotionConstraint> motion;
    physkit::PxVec3 gravity;
    bool first = true;

    KitCloths(const Sheet& sheet, const physkit::PxCloth& settings)
    {
        physkit::PxPhysics& physics = *PhysicsManager::GetKitPhysics();
        gravity = PhysicsManager::GetClothScene()->getGravity();
        indices.assign(sheet.indices.begin(), sheet.indices.end());
        std::vector<physkit::PxClothParticle> particles(static_cast<size_t>(kVertices));
        for (int v = 0; v < kVertices; ++v)
        {
            const Vector3f& p = sheet.positions[size_t(v)];
            particles[size_t(v)] = {physkit::PxVec3(p.x, p.y, p.z), v < kSide ? 0.0f : 1.0f};
        }
        motion.resize(size_t(kVertices));
        for (int i = 0; i < kCloths; ++i)
        {
            auto one = std::make_unique<One>(sheet);
            physkit::PxClothMeshDesc desc;
            desc.points = {particles.data(), sizeof(physkit::PxClothParticle), physkit::PxU32(kVertices)};
            desc.invMasses = {&particles[0].invWeight, sizeof(physkit::PxClothParticle), physkit::PxU32(kVertices)};
            desc.triangles = {indices.data(), 3 * sizeof(uint16_t), physkit::PxU32(indices.size() / 3)};
            desc.flags = physkit::PxMeshFlag::e16_BIT_INDICES;
            one->fabric = physkit::PxClothFabricCreate(physics, desc, gravity, true);
            one->cloth = physics.createCloth(physkit::PxTransform(), *one->fabric, particles.data(), 0);
            CopySettings(settings, *one->cloth);
            SetVirtualParticles(settings, *one->cloth);
            one->positions.resize_initialized(size_t(kVertices), Vector3f::zero);
            cloths.push_back(std::move(one));
        }
    }
    ~KitCloths()
    {
        for (auto& one : cloths)
        {
            one->cloth->release();
            one->fabric->release();
        }
    }
    static void CopySettings(const physkit::PxCloth& from, physkit::PxCloth& to)
    {
        using Phase = physkit::PxClothFabricPhaseType;
        for (Phase::Enum phase : {Phase::eVERTICAL, Phase::eHORIZONTAL, Phase::eBENDING})
            to.setStretchConfig(phase, from.getStretchConfig(phase));
        to.setTetherConfig(from.getTetherConfig());
        to.setActorFlag(physkit::PxActorFlag::eDISABLE_GRAVITY,
                        (from.getActorFlags() & physkit::PxActorFlag::eDISABLE_GRAVITY) != 0);
        to.setDampingCoefficient(from.getDampingCoefficient());
        to.setInertiaScale(from.getInertiaScale());
        to.setFrictionCoefficient(from.getFrictionCoefficient());
        to.setCollisionMassScale(from.getCollisionMassScale());
        to.setClothFlag(physkit::PxClothFlag::eSWEPT_CONTACT,
                        (from.getClothFlags() & physkit::PxClothFlag::eSWEPT_CONTACT) != 0);
        to.setSolverFrequency(from.getSolverFrequency());
        to.setSleepLinearVelocity(from.getSleepLinearVelocity());
    }
    // One point at the middle of every triangle, as the engine cloth has them.
    void SetVirtualParticles(const physkit::PxCloth& from, physkit::PxCloth& to) const
    {
        const size_t triangles = from.getNbVirtualParticles();
        std::vector<physkit::PxU32> entries(triangles * 4);
        for (size_t t = 0; t < triangles; ++t)
        {
            for (int k = 0; k < 3; ++k) entries[t * 4 + size_t(k)] = indices[t * 3 + size_t(k)];
            entries[t * 4 + 3] = 0;
        }
        to.setVirtualParticles(physkit::PxU32(triangles), entries.data(), from.getNbVirtualParticleWeights(),
                               from.getVirtualParticleWeights());
    }
    void Frame(const Sheet& sheet)
    {
        for (auto& one : cloths)
        {
            one->skinned.Repin(sheet.positions);
            const uint8_t* bytes = one->skinned.bytes.data();
            physkit::PxCloth& cloth = *one->cloth;
            cloth.setTargetPose(physkit::PxTransform());
            for (int v = 0; v < kVertices; ++v)
            {
                Vector3f p;
                std::memcpy(&p, bytes + size_t(v) * SkinnedVertices::kStride, 12);
                motion[size_t(v)] = {physkit::PxVec3(p.x, p.y, p.z), v < kSide ? 0.0f : FLT_MAX};
            }
            if (first)
            {
                // The first frame starts from the skinned pose.
                std::vector<physkit::PxClothParticle> start(static_cast<size_t>(kVertices));
                physkit::PxClothParticleData* data = cloth.lockParticleData();
                std::copy(data->particles, data->particles + kVertices, start.begin());
                data->unlock();
                for (int v = 0; v < kVertices; ++v) start[size_t(v)].pos = motion[size_t(v)].pos;
                cloth.setParticles(start.data(), start.data());
                cloth.setGlobalPose(physkit::PxTransform());
                cloth.clearInterpolation();
            }
            cloth.setMotionConstraints(motion.data());
        }
        first = false;
        for (auto& one : cloths) one->cloth->simulate(kFrameTime, gravity);
        for (auto& one : cloths)
        {
            physkit::PxClothParticleData* data = one->cloth->lockParticleData();
            uint8_t* bytes = one->skinned.bytes.data();
            for (int v = 0; v < kVertices; ++v)
            {
                const physkit::PxVec3& p = data->particles[v].pos;
                one->positions[size_t(v)] = Vector3f(p.x, p.y, p.z);
                std::memcpy(bytes + size_t(v) * SkinnedVertices::kStride, &one->positions[size_t(v)], 12);
            }
            data->unlock();
            Cloth::ComputeNormals(one->positions, indices, one->normals);
            for (int v = 0; v < kVertices; ++v)
                std::memcpy(bytes + size_t(v) * SkinnedVertices::kStride + 12, &one->normals[size_t(v)], 12);
            one->bounds = one->cloth->getWorldBounds(1.0f);
        }
    }
};

PhysicsManager* g_Manager = nullptr;
const Sheet* g_Sheet = nullptr;

void BM_EngineCloths(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto cloths = std::make_unique<EngineCloths>(*g_Sheet);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) cloths->Frame(*g_Manager, *g_Sheet);
        state.PauseTiming();
        cloths.reset();
        state.ResumeTiming();
    }
}

void BM_KitSolverDirectly(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto settings = std::make_unique<EngineCloths>(*g_Sheet);
        auto cloths = std::make_unique<KitCloths>(*g_Sheet, *settings->cloths[0]->GetKitCloth());
        settings.reset();
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) cloths->Frame(*g_Sheet);
        state.PauseTiming();
        cloths.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EngineCloths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitSolverDirectly)->Unit(benchmark::kMillisecond);

// Both leave every cloth's vertices and normals alike after the frames, and the cloths hang.
bool BothStepTheSameCloths()
{
    EngineCloths engine(*g_Sheet);
    if (!engine.Ready())
    {
        std::printf("check: the engine's cloths did not initialise\n");
        return false;
    }
    KitCloths kit(*g_Sheet, *engine.cloths[0]->GetKitCloth());
    for (int frame = 0; frame < kFrames; ++frame)
    {
        engine.Frame(*g_Manager, *g_Sheet);
        kit.Frame(*g_Sheet);
    }
    bool same = true;
    for (int i = 0; i < kCloths; ++i)
        same = same && engine.skinned[size_t(i)].bytes == kit.cloths[size_t(i)]->skinned.bytes;
    float lowest = 0.0f;
    for (const Vector3f& p : kit.cloths[0]->positions) lowest = std::min(lowest, p.y);
    std::printf("check: after %d frames the far edge hangs to y = %.3f; the engine's vertices and normals %s\n",
                kFrames, lowest, same ? "are the kit's" : "DIFFER FROM THE KIT'S");
    return same && lowest < -0.5f * kSpacing * kSide;
}

void RegisterClothClass()
{
    RegisterClassIDCallbacks(Cloth::kClassID, &Cloth::RegisterInClassRegistry, nullptr, nullptr, nullptr);
}

void StartPhysics()
{
    bench_world::StartEngineClasses(&RegisterClothClass);
    if (!JobSystemExists()) CreateJobSystem();
    g_Manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kPhysicsManager, g_Manager);
    g_Manager->AwakeAfterLoad(0);
    if (GetPhysicsModule() == nullptr) CreatePhysicsModule();
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(kFrameTime);
    time->ResetClocks(true);
    SetGlobalManagerSlot(kTimeManager, time);
    // The first fixed step makes the fixed step's time the frame's delta time.
    time->StepFixedClock();
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    StartPhysics();
    const Sheet sheet;
    g_Sheet = &sheet;
    if (!BothStepTheSameCloths())
    {
        std::printf("the engine's cloths and the kit's differ: nothing timed\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_EngineCloths", "BM_KitSolverDirectly", 1.2, "(60 frames of 20 cloths of 400 vertices)"}});
    return ran ? 0 : 1;
}
