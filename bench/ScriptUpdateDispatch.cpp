// "Update" of 1,000 script components dispatched by the behaviour manager through the method table
// and the invocation layer, beside the runtime's raw Invoke of the same methods on the same managed
// objects and beside plain C++ virtual calls. Goal: the dispatch within 1.5x of raw Invoke per
// behaviour; the ratio to virtual calls is printed for the record.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kBehaviourCount = 1000;

class Spinner : public TovraEngine::QorvaxBehaviour
{
public:
    float angle;
    void Update() { angle = angle * 0.5f + 1.0f; }
    QORVAX_CLASS(Spinner, TovraEngine::QorvaxBehaviour, "Bench.dll", "Bench", "Spinner")
    {
        c.Field("angle", &Spinner::angle);
        c.Method("Update", &Spinner::Update);
    }
};

void DeclareBenchClasses()
{
    qorvax::ClassOf<Spinner>();
}

struct NativeSpinner
{
    virtual ~NativeSpinner() = default;
    virtual void Update() = 0;
};
struct CountingSpinner : NativeSpinner
{
    float angle = 0.0f;
    __attribute__((noinline)) void Update() override { angle = angle * 0.5f + 1.0f; }
};

// The object model, a ready QorvaxManager over the bench assembly and 1,000 active game objects
// each with a bound, registered Spinner component.
struct Scene
{
    QorvaxManager* manager = nullptr;
    QorvaxScript* script = nullptr;
    std::vector<QorvaxBehaviour*> behaviours;

    Scene()
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        InstallComponentRules();
        SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("Bench.dll", &DeclareBenchClasses);
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        manager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->m_AssemblyNames = {"TovraEngine.dll", "Bench.dll"};
        manager->AwakeAfterLoad(0);
        script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<Spinner>()));
        for (int i = 0; i < kBehaviourCount; ++i)
            behaviours.push_back(script_bench::NewScriptedObject(script, "Spinner"));
        // The first pass runs the start check of every behaviour.
        GetBehaviourManager()->Update();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_ScriptUpdateDispatch(benchmark::State& state)
{
    GetScene();
    BaseBehaviourManager* updates = GetBehaviourManager();
    for (auto _ : state)
        updates->Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_ScriptUpdateDispatch);

void BM_RawInvoke(benchmark::State& state)
{
    Scene& scene = GetScene();
    const qorvax::Method* update = qorvax::ClassOf<Spinner>()->GetMethod("Update");
    std::vector<qorvax::Object*> targets;
    for (QorvaxBehaviour* behaviour : scene.behaviours)
        targets.push_back(scripting_detail::Kit(behaviour->GetInstance()));
    qorvax::Exception* exception = nullptr;
    for (auto _ : state)
        for (qorvax::Object* target : targets)
            benchmark::DoNotOptimize(qorvax::Invoke(update, target, nullptr, &exception));
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_RawInvoke);

void BM_VirtualCall(benchmark::State& state)
{
    std::vector<std::unique_ptr<NativeSpinner>> spinners;
    for (int i = 0; i < kBehaviourCount; ++i)
        spinners.push_back(std::make_unique<CountingSpinner>());
    for (auto _ : state)
    {
        for (auto& spinner : spinners)
            spinner->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_VirtualCall);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    // Each run dispatches 1,000 behaviours, so the ratios are per behaviour.
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv, {{"BM_ScriptUpdateDispatch", "BM_RawInvoke", 1.5, "(per behaviour)"}},
                                    {{"BM_ScriptUpdateDispatch", "BM_VirtualCall", "(per behaviour)"}});
    return ran ? 0 : 1;
}
