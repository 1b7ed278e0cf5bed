// Culling a directional light's shadow casters for one camera: the engine's caster jobs over
// 10,000 renderers beside a single-threaded brute-force loop over the same nodes that asks of each
// node, one after another, the same questions with the engine's scalar tests (usable, inside the
// light's caster planes, within its layer's distance, a shadow caster of this light), which must
// keep the same casters in the same order. Target: the jobs in at most half the loop's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kCasters = 10000;

// Renderers spread over a play field around and below the camera, one in five not casting, over
// eight layers; a sun turned down and aside.
struct CasterScene
{
    std::vector<std::unique_ptr<bench_world::NodeRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    Camera* camera = nullptr;
    SharedLightData* light = nullptr;

    CasterScene()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-120.0f, 120.0f), height(0.0f, 20.0f), size(0.2f, 3.0f);
        for (int i = 0; i < kCasters; ++i)
        {
            renderers.push_back(std::make_unique<bench_world::NodeRenderer>());
            renderers.back()->m_CastShadows = random() % 5 != 0;
            SceneNode node;
            node.renderer = renderers.back().get();
            node.layer = int(random() % 8);
            nodes.push_back(node);
            const float e = size(random);
            const float x = spread(random), y = height(random), z = spread(random);
            bounds.push_back(AABB(Vector3f(x, y, z), Vector3f(e, e, e)));
        }
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        Transform* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(camera);
        transform->SetPositionAndRotation(Vector3f(0.0f, 25.0f, -60.0f),
                                          AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f));
        gameObject->Activate();
        camera->SetFar(300.0f);
        light = SharedLightData::Create(kMemDefault);
        light->m_Type = kLightDirectional;
        light->m_Shadows.m_Type = 1;
        light->m_CullingMask = BitField(0xFFFFFFFFu);
        const Quaternionf sun =
            AxisAngleToQuaternion(Vector3f(0, 1, 0), -0.5f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.9f);
        light->m_LocalToWorld = Matrix4x4f::MakeTranslationRotation(Vector3f(0, 50, 0), sun);
        light->m_WorldToLocal = Matrix4x4f::MakeInverseTranslationRotation(Vector3f(0, 50, 0), sun);
    }
};

CasterScene* g_Scene = nullptr;

// One camera's cull up to its light's caster record, then the engine's caster jobs.
struct CasterCull
{
    CullResults results;

    explicit CasterCull(const CasterScene& scene)
    {
        SceneCullingParameters& parameters = results.parameters;
        scene.camera->CalculateCullingParameters(parameters);
        parameters.cullLights = true;
        parameters.nodeLists.lists[kDynamicNodeList] =
            SceneNodeList{const_cast<SceneNode*>(scene.nodes.data()), const_cast<AABB*>(scene.bounds.data()), kCasters};
        results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(*scene.camera, scene.camera->GetPosition(), nullptr, -1, parameters, *results.shadowCullData);
        ActiveLight active;
        scene.light->AddRef();
        active.light = scene.light;
        active.isOnScreen = 1;
        active.isShadowCandidate = 1;
        active.type = scene.light->m_Type;
        results.activeLights.lights.push_back(active);
        results.lightShadowCasters.reserve(1);
        results.AllocateLightShadowCasters(0, 1);
    }
    int Cull()
    {
        CullDirectionalShadowCasters(1, results.parameters, results);
        results.WaitForJobs();
        return results.lightShadowCasters[0].casterCounts[kDynamicNodeList];
    }
    IndexList Casters() const { return results.lightShadowCasters[0].GetCasters(kDynamicNodeList); }
};

// Every node through every test, in order, by the caster record's planes and the camera's data.
int BruteForceCasters(const CasterScene& scene, const LightShadowCasters& record, const ShadowCullData& shadow,
                      std::vector<int>& out)
{
    const SceneCullingParameters& p = record.parameters;
    int count = 0;
    for (int i = 0; i < kCasters; ++i)
    {
        const SceneNode& node = scene.nodes[size_t(i)];
        const AABB& box = scene.bounds[size_t(i)];
        if (IsSceneNodeUsable(node, p) && AABBInsidePlanes(box, p.cullingPlanes, p.cullingPlaneCount) &&
            PassesLayerCullDistance(p, node.layer, box) && IsShadowCaster(node, box, shadow, false, p.cullingMask))
            out[size_t(count++)] = i;
    }
    return count;
}

void BM_CasterJobs(benchmark::State& state)
{
    CasterCull cull(*g_Scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(cull.Cull());
}

void BM_BruteForceCasters(benchmark::State& state)
{
    CasterCull cull(*g_Scene);
    cull.Cull();
    std::vector<int> out(kCasters);
    const LightShadowCasters& record = cull.results.lightShadowCasters[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(BruteForceCasters(*g_Scene, record, *cull.results.shadowCullData, out));
}

BENCHMARK(BM_CasterJobs)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BruteForceCasters)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// Both keep the same casters in the same order, and some but not all.
bool BothCullsAgree()
{
    CasterCull cull(*g_Scene);
    cull.Cull();
    const IndexList casters = cull.Casters();
    const std::vector<int> engine(casters.indices, casters.indices + casters.size);
    std::vector<int> loop(kCasters);
    loop.resize(size_t(BruteForceCasters(*g_Scene, cull.results.lightShadowCasters[0], *cull.results.shadowCullData, loop)));
    std::printf("check: %d renderers: %zu casters from the jobs, %zu from the loop, %s (%d caster planes)\n", kCasters,
                engine.size(), loop.size(), engine == loop ? "the same" : "DIFFERENT",
                cull.results.lightShadowCasters[0].parameters.cullingPlaneCount);
    return engine == loop && !loop.empty() && loop.size() < size_t(kCasters) * 4 / 5;
}

QualitySettings* StartCulling()
{
    RunInitCallbacks();
    bench_world::StartEngineClasses();
    InitBuiltinShaderParamNames();
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.getScreenWidth = [] { return 1334; };
    services.getScreenHeight = [] { return 750; };
    static RecordingGfxDevice device;
    SetGfxDevice(&device);
    CreateRenderManager();
    // Stable-fit shadows out to 80 units.
    QualitySettings* quality = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
    quality->Reset();
    QualitySetting& level = const_cast<QualitySetting&>(quality->GetCurrent());
    level.shadowProjection = 1;
    level.shadowDistance = 80.0f;
    level.shadows = 2;
    SetGlobalManagerSlot(kQualitySettings, quality);
    return quality;
}
} // namespace

int main(int argc, char** argv)
{
    StartCulling();
    CreateJobSystem();
    std::printf("workers: %d\n", GetWorkerThreadCount());
    CasterScene scene;
    g_Scene = &scene;
    bool ran = false;
    if (!BothCullsAgree())
        std::printf("the caster jobs and the brute-force loop differ: nothing timed\n");
    else
        ran = RunBenchmarksAndPrintRatios(argc, argv,
                                          {{"BM_CasterJobs", "BM_BruteForceCasters", 0.5, "(10,000 renderers)"}});
    scene.light->Release();
    DestroyJobSystem();
    return ran ? 0 : 1;
}
