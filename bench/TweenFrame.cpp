// A frame of 1,000 position tweens of the game's tween class (the default curve, EaseOutExpo, over
// 10 s): each component's Update steps its tween, easing the three axes together through the curve
// its delegate names and writing the position. Beside it, one script whose Update moves the same 1,000 transforms with the
// same curve, called directly. The clock stands still (time scale 0), so the tweens never end and
// both sides ease at the same percentage. Goal: the tween frame within 2x of the one script.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tween/EasingCurves.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kTweenCount = 1000;
constexpr float kTweenTime = 10.0f;
const TovraEngine::Vector3 kEnd{5.0f, 2.0f, -3.0f};

// Moves every transform it is given toward kEnd by the tweens' curve, as far as the clock says.
class CurveMover : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::Array<TovraEngine::Transform*>* moved;
    qorvax::Array<TovraEngine::Vector3>* starts;
    float elapsed;

    void Update()
    {
        elapsed = elapsed + TovraEngine::Time::get_deltaTime();
        const float percentage = elapsed / kTweenTime;
        for (int32_t i = 0; i < moved->Length(); ++i)
        {
            const TovraEngine::Vector3 start = (*starts)[i];
            (*moved)[i]->set_position({Game::Easing::EaseOutExpo(start.x, kEnd.x, percentage),
                                       Game::Easing::EaseOutExpo(start.y, kEnd.y, percentage),
                                       Game::Easing::EaseOutExpo(start.z, kEnd.z, percentage)});
        }
    }
    QORVAX_CLASS(CurveMover, TovraEngine::QorvaxBehaviour, "TweenBench.dll", "TweenBench", "CurveMover")
    {
        c.Field("moved", &CurveMover::moved);
        c.Field("starts", &CurveMover::starts);
        c.Field("elapsed", &CurveMover::elapsed);
        c.Method("Update", &CurveMover::Update);
    }
};

void DeclareTweenBenchClasses()
{
    qorvax::ClassOf<CurveMover>();
}

TovraEngine::GameObject* Managed(Tovra::GameObject& gameObject)
{
    return static_cast<TovraEngine::GameObject*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(&gameObject)));
}

// 1,000 objects each with a started position tween, or the same number of bare objects with one
// CurveMover over them; only one of the two kinds is enabled at a time.
struct TweenScene
{
    TimeManager* time = nullptr;
    std::vector<Tovra::GameObject*> tweened;
    Tovra::GameObject* moverObject = nullptr;

    TweenScene()
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        time = script_bench::StartFrameManagers();
        time->SetTimeScale(0.0f);
        RegisterAllInternalCalls();
        RegisterGameAssembly();
        script_bench::StartScripting("TweenBench.dll", &DeclareTweenBenchClasses, {"Game.dll"});

        auto* moved = qorvax::NewArray<TovraEngine::Transform*>(kTweenCount);
        auto* starts = qorvax::NewArray<TovraEngine::Vector3>(kTweenCount);
        for (int i = 0; i < kTweenCount; ++i)
        {
            Tovra::GameObject* object = CreateGameObject("Tweened", "Transform", nullptr);
            TovraEngine::GameObject* target = Managed(*object);
            const TovraEngine::Vector3 start{float(i % 40), float(i / 40), 0.0f};
            target->get_transform()->set_position(start);
            (*moved)[i] = target->get_transform();
            (*starts)[i] = start;
            Game::TweenComponentCopy::TweenPositionTo(target, kEnd, kTweenTime);
            tweened.push_back(object);
        }
        QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<CurveMover>()));
        QorvaxBehaviour* behaviour = script_bench::NewScriptedObject(script, "Curve Mover");
        moverObject = behaviour->GetGameObjectPtr();
        auto* mover = static_cast<CurveMover*>(scripting_detail::Kit(behaviour->GetInstance()));
        mover->moved = moved;
        mover->starts = starts;
        // The first pass runs every Start: the tweens begin.
        Frame();
    }

    void UseTweens(bool tweens)
    {
        for (Tovra::GameObject* object : tweened) object->SetActive(tweens);
        moverObject->SetActive(!tweens);
    }

    void Frame()
    {
        time->Update();
        GetBehaviourManager()->Update();
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
};

TweenScene& GetTweenScene()
{
    static TweenScene scene;
    return scene;
}

void BM_TweenFrame(benchmark::State& state)
{
    TweenScene& scene = GetTweenScene();
    scene.UseTweens(true);
    for (auto _ : state)
        scene.Frame();
    if (Game::TweenComponentCopy::CountTweens() != kTweenCount)
        state.SkipWithError("the tweens did not all run");
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}
BENCHMARK(BM_TweenFrame);

void BM_ScriptedCurveFrame(benchmark::State& state)
{
    TweenScene& scene = GetTweenScene();
    scene.UseTweens(false);
    for (auto _ : state)
        scene.Frame();
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}
BENCHMARK(BM_ScriptedCurveFrame);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    // Each frame moves 1,000 transforms, so the ratio is per tween.
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv, {{"BM_TweenFrame", "BM_ScriptedCurveFrame", 2.0, "(per tween)"}});
    return ran ? 0 : 1;
}
