#pragma once
// A player world of script components for the coroutine benchmarks: "Waiter" components that run
// coroutines yielding null for ever ("Forever"), and "Ticker" components with an Update.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "bench/ScriptBenchWorld.h"

namespace coroutine_bench
{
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

inline void DeclareCoroutineBenchClasses()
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

    CoroutineScene(int waiterCount, int tickerCount)
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        time = script_bench::StartFrameManagers();
        script_bench::StartScripting("CoroutineBench.dll", &DeclareCoroutineBenchClasses);
        Make(scripting_detail::Engine(qorvax::ClassOf<Waiter>()), waiterCount, waiters);
        Make(scripting_detail::Engine(qorvax::ClassOf<Ticker>()), tickerCount, tickers);
        GetBehaviourManager()->Update();
    }

    void Make(ScriptingClassPtr klass, int count, std::vector<QorvaxBehaviour*>& out)
    {
        QorvaxScript* script = CreateQorvaxScriptForClass(klass);
        for (int i = 0; i < count; ++i) out.push_back(script_bench::NewScriptedObject(script, "Bench"));
    }

    // The first `count` of `behaviours` (all of them when negative).
    static void SetActive(std::vector<QorvaxBehaviour*>& behaviours, bool active, int count = -1)
    {
        const size_t end = count < 0 ? behaviours.size() : size_t(count);
        for (size_t i = 0; i < end; ++i) behaviours[i]->GetGameObjectPtr()->SetActive(active);
    }

    // Each of the first `count` behaviours starts one coroutine that yields null for ever.
    static void StartForever(std::vector<QorvaxBehaviour*>& behaviours, int count)
    {
        for (int i = 0; i < count; ++i)
            behaviours[size_t(i)]->StartCoroutine_Auto(scripting_detail::Engine(qorvax::New<Forever>()));
    }

    // The frame's parts that these scripts use: time, the Update pass and the delayed calls after it.
    void Frame()
    {
        time->Update();
        GetBehaviourManager()->Update();
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
};
} // namespace coroutine_bench
