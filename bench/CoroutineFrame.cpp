// A frame of 1,000 script components that each run a coroutine yielding null (resumed by the
// delayed-call manager's frame pass), beside the same frame of 1,000 components with an Update.
// Goal: the coroutine frame within 2x of the Update frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "bench/RatioReporter.h"

namespace
{
constexpr int kBehaviourCount = 1000;

// A coroutine that yields null for ever.
class Forever : public qorvax::Iterator
{
public:
    int32_t steps;
    bool MoveNext() override
    {
        ++steps;
        current = nullptr;
        return true;
    }
    QORVAX_CLASS(Forever, qorvax::Iterator, "CoroutineBench.dll", "CoroutineBench", "Forever")
    {
        c.Field("steps", &Forever::steps);
        c.VirtualMethod("MoveNext", &Forever::MoveNext);
    }
};

class Waiter : public TovraEngine::QorvaxBehaviour
{
    QORVAX_CLASS(Waiter, TovraEngine::QorvaxBehaviour, "CoroutineBench.dll", "CoroutineBench", "Waiter") {}
};

class Ticker : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t steps;
    void Update() { ++steps; }
    QORVAX_CLASS(Ticker, TovraEngine::QorvaxBehaviour, "CoroutineBench.dll", "CoroutineBench", "Ticker")
    {
        c.Field("steps", &Ticker::steps);
        c.Method("Update", &Ticker::Update);
    }
};

void DeclareCoroutineBenchClasses()
{
    qorvax::ClassOf<Forever>();
    qorvax::ClassOf<Waiter>();
    qorvax::ClassOf<Ticker>();
}

struct CoroutineScene
{
    TimeManager* time = nullptr;
    std::vector<QorvaxBehaviour*> waiters;
    std::vector<QorvaxBehaviour*> tickers;

    CoroutineScene()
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
        time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        time->Reset();
        SetGlobalManagerSlot(kTimeManager, time);
        time->ResetClocks(true);
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("CoroutineBench.dll", &DeclareCoroutineBenchClasses);
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        auto* manager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->m_AssemblyNames = {"TovraEngine.dll", "CoroutineBench.dll"};
        manager->AwakeAfterLoad(0);
        Make(scripting_detail::Engine(qorvax::ClassOf<Waiter>()), waiters);
        Make(scripting_detail::Engine(qorvax::ClassOf<Ticker>()), tickers);
        GetBehaviourManager()->Update();
    }

    void Make(ScriptingClassPtr klass, std::vector<QorvaxBehaviour*>& out)
    {
        QorvaxScript* script = CreateQorvaxScriptForClass(klass);
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            Tovra::GameObject* gameObject = CreateGameObject("Bench", "Transform", nullptr);
            auto* behaviour = static_cast<QorvaxBehaviour*>(
                Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->Reset();
            gameObject->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<QorvaxScript>(script));
            behaviour->AwakeAfterLoad(0);
            out.push_back(behaviour);
        }
    }

    void SetActive(std::vector<QorvaxBehaviour*>& behaviours, bool active)
    {
        for (QorvaxBehaviour* behaviour : behaviours) behaviour->GetGameObjectPtr()->SetActive(active);
    }

    // The frame's parts that these scripts use: time, the Update pass and the delayed calls after it.
    void Frame()
    {
        time->Update();
        GetBehaviourManager()->Update();
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
};

CoroutineScene& GetCoroutineScene()
{
    static CoroutineScene scene;
    return scene;
}

void BM_CoroutineFrame(benchmark::State& state)
{
    CoroutineScene& scene = GetCoroutineScene();
    scene.SetActive(scene.tickers, false);
    scene.SetActive(scene.waiters, true);
    for (QorvaxBehaviour* waiter : scene.waiters)
        waiter->StartCoroutine_Auto(scripting_detail::Engine(qorvax::New<Forever>()));
    for (auto _ : state) scene.Frame();
    scene.SetActive(scene.waiters, false);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_CoroutineFrame);

void BM_UpdateFrame(benchmark::State& state)
{
    CoroutineScene& scene = GetCoroutineScene();
    scene.SetActive(scene.waiters, false);
    scene.SetActive(scene.tickers, true);
    for (auto _ : state) scene.Frame();
    scene.SetActive(scene.tickers, false);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_UpdateFrame);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_CoroutineFrame", "BM_UpdateFrame", "(goal: at most 2)");
    benchmark::Shutdown();
    return 0;
}
