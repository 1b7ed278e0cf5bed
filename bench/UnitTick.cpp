// 200 units of the game walking on flat ground, each ticked by its own Update: the state machine,
// the mover (the motion's step toward the unit's far target, the turn, the character controller's
// move with the downward pull), the stats, the brain's effects and the death check. Beside it, a
// C++ loop making the same character-controller moves on the same controllers. The clock runs in
// equal steps. Goal: the units' frame within 1.5x of the loop's, per unit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kUnitCount = 200;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kSpeed = 1.0f;
// Far enough along +x that no unit arrives while the benchmark runs.
constexpr float kTargetX = 4000.0f;
constexpr float kLaneSpacing = 3.0f;
// The resting height of a default controller (height 2, centre 0, skin 0.08) on the ground's top at 0.
constexpr float kRestHeight = 1.08f;

// A unit kind that only waits in state 1; its mover walks the move it is given.
class BenchUnit : public Game::Unit
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        data = record;
        Setup(1, px, py, pz, rx, ry, rz, rw);
        stateMachine->AddState(Game::UnitState::Idle,
                               qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(this)));
        ChangeState(Game::UnitState::Idle, nullptr);
        return true;
    }
    QORVAX_CLASS(BenchUnit, Game::Unit, "UnitBench.dll", "UnitBench", "BenchUnit")
    {
        c.VirtualMethod("Init", &BenchUnit::Init);
    }
};

void DeclareUnitBenchClasses()
{
    qorvax::ClassOf<BenchUnit>();
}

struct UnitScene
{
    TimeManager* time = nullptr;
    std::vector<QorvaxBehaviour*> units;
    std::vector<CharacterController*> bodies;

    UnitScene()
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        if (!JobSystemExists()) CreateJobSystem();
        auto* physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kPhysicsManager, physics);
        physics->AwakeAfterLoad(0);
        if (GetPhysicsModule() == nullptr) CreatePhysicsModule();
        time = script_bench::StartFrameManagers();
        time->SetFixedDeltaTime(kFrameTime);
        time->ResetClocks(true);
        // The first fixed step makes the fixed step's time the frame's delta time, every frame.
        time->StepFixedClock();
        RegisterAllInternalCalls();
        RegisterGameAssembly();
        script_bench::StartScripting("UnitBench.dll", &DeclareUnitBenchClasses, {"Game.dll"});

        Tovra::GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        static_cast<Transform*>(ground->QueryTransform())->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        static_cast<BoxCollider*>(ground->QueryComponentDerivedFrom(BoxCollider::kClassID))
            ->SetSize(Vector3f(4.0f * kTargetX, 1.0f, 4.0f * kTargetX));

        QorvaxScript* script =
            CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<BenchUnit>()));
        for (int i = 0; i < kUnitCount; ++i)
        {
            const float z = kLaneSpacing * float(i);
            Tovra::GameObject* object = CreateGameObject("Unit", "Transform", "CharacterController", nullptr);
            static_cast<Transform*>(object->QueryTransform())->SetPosition(Vector3f(0.0f, kRestHeight, z));
            bodies.push_back(static_cast<CharacterController*>(
                object->QueryComponentDerivedFrom(CharacterController::kClassID)));
            auto* behaviour = static_cast<QorvaxBehaviour*>(
                Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->Reset();
            object->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<QorvaxScript>(script));
            behaviour->AwakeAfterLoad(0);
            auto* unit = static_cast<BenchUnit*>(scripting_detail::Kit(behaviour->GetInstance()));
            auto* record = qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>());
            record->speed = kSpeed;
            unit->Init(record, nullptr, 0.0f, kRestHeight, z, 0.0f, 0.0f, 0.0f, 1.0f);
            unit->get_Mover()->MoveTo(kTargetX, 0.0f, z);
            units.push_back(behaviour);
        }
        // The first tick enters state 1 and settles every body on the ground.
        UnitFrame();
    }

    void UseUnits(bool ticking)
    {
        for (QorvaxBehaviour* unit : units)
            unit->SetEnabled(ticking);
    }

    void UnitFrame() { GetBehaviourManager()->Update(); }

    void LoopFrame()
    {
        const float dt = time->GetDeltaTime();
        const Vector3f step(kSpeed * dt, -Game::UnitMover::kDownwardPull * dt, 0.0f);
        for (CharacterController* body : bodies)
            body->Move(step);
    }

    std::vector<Vector3f> Positions() const
    {
        std::vector<Vector3f> at;
        for (CharacterController* body : bodies)
            at.push_back(static_cast<Transform*>(body->GetGameObject().QueryTransform())->GetPosition());
        return at;
    }
};

UnitScene& GetUnitScene()
{
    static UnitScene scene;
    return scene;
}

// Prints the time of one unit's tick, or of one controller's move, beside the frame's.
void CountPerUnit(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kUnitCount);
    state.counters["per_unit"] = benchmark::Counter(
        kUnitCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UnitFrame(benchmark::State& state)
{
    UnitScene& scene = GetUnitScene();
    scene.UseUnits(true);
    for (auto _ : state)
        scene.UnitFrame();
    CountPerUnit(state);
}
BENCHMARK(BM_UnitFrame);

void BM_ControllerLoopFrame(benchmark::State& state)
{
    UnitScene& scene = GetUnitScene();
    scene.UseUnits(false);
    for (auto _ : state)
        scene.LoopFrame();
    CountPerUnit(state);
}
BENCHMARK(BM_ControllerLoopFrame);

// One frame of each moves every body by the same step, on the ground.
bool BothMakeTheSameMoves()
{
    UnitScene& scene = GetUnitScene();
    const auto Moved = [&](bool units)
    {
        scene.UseUnits(units);
        const std::vector<Vector3f> before = scene.Positions();
        if (units)
            scene.UnitFrame();
        else
            scene.LoopFrame();
        const std::vector<Vector3f> after = scene.Positions();
        std::vector<Vector3f> moved;
        for (size_t i = 0; i < after.size(); ++i)
            moved.push_back(after[i] - before[i]);
        return moved;
    };
    const std::vector<Vector3f> byUnits = Moved(true), byLoop = Moved(false);
    const float want = kSpeed * kFrameTime;
    bool same = true;
    for (size_t i = 0; i < byUnits.size(); ++i)
        same = same && std::fabs(byUnits[i].x - want) < 1e-5f && std::fabs(byLoop[i].x - want) < 1e-5f &&
               std::fabs(byUnits[i].y) < 1e-5f && std::fabs(byLoop[i].y) < 1e-5f &&
               std::fabs(byUnits[i].z) < 1e-5f && std::fabs(byLoop[i].z) < 1e-5f;
    std::printf(
        "check: a frame moves the first body by (%.5f, %.5f, %.5f) through its unit and (%.5f, %.5f, %.5f) "
        "in the loop; all %d bodies %s\n",
        byUnits[0].x, byUnits[0].y, byUnits[0].z, byLoop[0].x, byLoop[0].y, byLoop[0].z, kUnitCount,
        same ? "walk one step along x on the ground" : "DO NOT MAKE THE SAME MOVE");
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    if (!BothMakeTheSameMoves())
    {
        std::printf("the units and the loop move the bodies differently: nothing timed\n");
        return 1;
    }
    // Each frame ticks 200 units, so the ratio is per unit.
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_UnitFrame", "BM_ControllerLoopFrame", 1.5, "(per unit: 200 units a frame)"}});
    return ran ? 0 : 1;
}
