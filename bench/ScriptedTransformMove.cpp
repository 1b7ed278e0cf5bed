// 1,000 script components each moving its transform every frame: Update, dispatched by the
// behaviour manager, reads `position` and writes `position` and `rotation` through the Transform it
// cached in Start. Beside it, a C++ loop doing the same on the same transforms. Goal: the scripted
// frame within 1.5x of the C++ loop per object.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Transform/Transform.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kMoverCount = 1000;
constexpr float kStep = 0.01f;

class TransformMover : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Transform* cached;
    void Start() { cached = get_transform(); }
    void Update()
    {
        TovraEngine::Vector3 position = cached->get_position();
        position.x += kStep;
        cached->set_position(position);
        cached->set_rotation({0.0f, position.x, 0.0f, 1.0f});
    }
    QORVAX_CLASS(TransformMover, TovraEngine::QorvaxBehaviour, "Bench.dll", "Bench", "TransformMover")
    {
        c.Field("cached", &TransformMover::cached, qorvax::kFieldPrivate);
        c.Method("Start", &TransformMover::Start);
        c.Method("Update", &TransformMover::Update);
    }
};

void DeclareMoverClasses()
{
    qorvax::ClassOf<TransformMover>();
}

// 1,000 active game objects, each with a started TransformMover, and their native transforms.
struct MoverScene
{
    std::vector<Transform*> transforms;

    MoverScene()
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        RegisterAllInternalCalls();
        script_bench::StartScripting("Bench.dll", &DeclareMoverClasses);
        QorvaxScript* script =
            CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<TransformMover>()));
        for (int i = 0; i < kMoverCount; ++i)
        {
            QorvaxBehaviour* behaviour = script_bench::NewScriptedObject(script, "Mover");
            transforms.push_back(static_cast<Transform*>(behaviour->GetGameObject().QueryTransform()));
        }
        // The first pass runs every Start.
        GetBehaviourManager()->Update();
    }
};

MoverScene& GetMoverScene()
{
    static MoverScene scene;
    return scene;
}

void BM_ScriptedTransformMove(benchmark::State& state)
{
    GetMoverScene();
    BaseBehaviourManager* updates = GetBehaviourManager();
    for (auto _ : state)
        updates->Update();
    state.SetItemsProcessed(state.iterations() * kMoverCount);
}
BENCHMARK(BM_ScriptedTransformMove);

void BM_NativeTransformMove(benchmark::State& state)
{
    MoverScene& scene = GetMoverScene();
    for (auto _ : state)
        for (Transform* transform : scene.transforms)
        {
            Vector3f position = transform->GetPosition();
            position.x += kStep;
            transform->SetPosition(position);
            transform->SetRotationNormalized(Quaternionf(0.0f, position.x, 0.0f, 1.0f));
        }
    state.SetItemsProcessed(state.iterations() * kMoverCount);
}
BENCHMARK(BM_NativeTransformMove);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    // Each run moves 1,000 transforms, so the ratio is per object.
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_ScriptedTransformMove", "BM_NativeTransformMove", 1.5, "(per object)"}});
    return ran ? 0 : 1;
}
