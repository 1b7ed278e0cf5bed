// The player creature's prey catch scanning a main group of 500 actors every frame, each offered
// to its rules (alive, free, fully shown, smaller by the margin, of a catchable kind, in reach),
// none in reach. Beside it, a plain C++ loop making the same tests over arrays of the same
// positions, sizes, fades and kinds. Goal: the scan within 2x of the loop's, per unit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/ScanBehaviours.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
namespace te = TovraEngine;

constexpr int kPreyCount = 500;
constexpr float kCreatureSize = 2.0f;
constexpr float kSizeMargin = 0.25f;
constexpr float kPreySize = 1.0f;
// Rows of prey around the creature, all beyond the sum of the reaches (2 + 1).
constexpr float kRing = 4.0f;

template <class Record> Record* RecordOf(Game::UnitDataRecord* data) { return static_cast<Record*>(data); }

class BenchPrey : public Game::ActorUnit
{
public:
    bool Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        record = RecordOf<Game::ActorKindRecord>(data);
        this->data = data;
        Setup(1, px, py, pz, rx, ry, rz, rw);
        stateMachine->AddState(Game::UnitState::Idle,
                               qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(this)));
        ChangeState(Game::UnitState::Idle, nullptr);
        stateMachine->Update();
        return true;
    }
    QORVAX_CLASS(BenchPrey, Game::ActorUnit, "ScanBench.dll", "ScanBench", "BenchPrey")
    {
        c.VirtualMethod("Init", &BenchPrey::Init);
    }
};

class BenchCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        record = RecordOf<Game::CreatureRecord>(data);
        this->data = data;
        Setup(1, px, py, pz, rx, ry, rz, rw);
        stateMachine->AddState(Game::UnitState::Idle,
                               qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(this)));
        ChangeState(Game::UnitState::Idle, nullptr);
        stateMachine->Update();
        return true;
    }
    QORVAX_CLASS(BenchCreature, Game::PlayerCreature, "ScanBench.dll", "ScanBench", "BenchCreature")
    {
        c.VirtualMethod("Init", &BenchCreature::Init);
    }
};

void DeclareScanBenchClasses()
{
    qorvax::ClassOf<BenchPrey>();
    qorvax::ClassOf<BenchCreature>();
}

// What the loop reads of each prey.
struct PreyFacts
{
    float x, z, size, reach, fade;
    int kind;
    bool alive, free;
};

template <class T> T* MakeUnit(QorvaxScript* script, const char* name)
{
    Tovra::GameObject* object = CreateGameObject(name, "Transform", nullptr);
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    object->AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return static_cast<T*>(scripting_detail::Kit(behaviour->GetInstance()));
}

struct ScanScene
{
    BenchCreature* creature = nullptr;
    Game::PreyCatchBehaviour* scan = nullptr;
    std::vector<BenchPrey*> prey;
    std::vector<PreyFacts> facts;
    float creatureX = 0.0f, creatureZ = 0.0f, creatureReach = 0.0f;

    ScanScene()
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        script_bench::StartFrameManagers();
        RegisterAllInternalCalls();
        RegisterGameAssembly();
        script_bench::StartScripting("ScanBench.dll", &DeclareScanBenchClasses, {"Game.dll"});

        QorvaxScript* creatureScript =
            CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<BenchCreature>()));
        creature = MakeUnit<BenchCreature>(creatureScript, "Creature");
        auto* creatureRecord = qorvax::New<Game::CreatureRecord>(SkillRow());
        creatureRecord->sizeMargin = kSizeMargin;
        creature->Init(creatureRecord, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        creature->get_View()->SetBaseSize(0.0f);
        creature->get_View()->SetSize(kCreatureSize);
        creatureReach = creature->get_Reach();
        scan = qorvax::New<Game::PreyCatchBehaviour>(static_cast<Game::Unit*>(creature));
        scan->AddCategory(1);

        QorvaxScript* preyScript = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<BenchPrey>()));
        Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
        for (int i = 0; i < kPreyCount; ++i)
        {
            BenchPrey* unit = MakeUnit<BenchPrey>(preyScript, "Prey");
            auto* record = qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>());
            record->actorKind = i % 3;
            const float angle = 2.0f * float(M_PI) * float(i) / float(kPreyCount);
            const float radius = kRing + float(i % 7);
            unit->Init(record, nullptr, radius * std::cos(angle), 0.0f, radius * std::sin(angle), 0.0f, 0.0f, 0.0f,
                       1.0f);
            unit->get_View()->SetBaseSize(0.0f);
            unit->get_View()->SetSize(kPreySize);
            unit->get_View()->SetFade(1.0f);
            const int32_t id = unit->get_gameObject()->GetInstanceID();
            spawner->Register(id, unit);
            spawner->get_MainGroup()->Add(id, unit);
            prey.push_back(unit);
        }
        // The loop's arrays, in the group's key order.
        Game::UnitSpawner::UnitMap* group = spawner->get_MainGroup();
        for (size_t k = 0; k < group->m_Entries.size(); ++k)
        {
            Game::Unit* unit = group->m_Entries[k].value;
            const te::Vector3 at = unit->get_Mover()->GetPosition();
            facts.push_back({at.x, at.z, unit->get_View()->get_TotalSize(), unit->get_Reach(),
                             unit->get_View()->get_Fade(), static_cast<BenchPrey*>(unit)->get_Record()->actorKind,
                             true, true});
        }
    }

    static Game::TextMap* SkillRow()
    {
        auto* row = qorvax::New<Game::TextMap>();
        for (const char* skill : {"skillFirst1", "skillFirst2", "skillFirst3", "skillSecond1", "skillSecond2",
                                  "skillSecond3"})
            row->set_Item(qorvax::StringNew(skill), qorvax::StringNew("0"));
        return row;
    }

    // The prey the behaviour took, by its place in the group; -1 for none. Lets it go again.
    int ScanFrame()
    {
        scan->Update();
        if (!scan->found)
            return -1;
        te::Object* target = creature->get_Targeting()->get_Target();
        int taken = -1;
        Game::UnitSpawner::UnitMap* group = Game::UnitSpawner::get_Instance()->get_MainGroup();
        for (size_t k = 0; k < group->m_Entries.size(); ++k)
            if (group->m_Entries[k].value == target)
                taken = int(k);
        auto* unit = static_cast<Game::Unit*>(target);
        unit->get_Targeting()->SetPartner(nullptr);
        creature->get_Targeting()->SetTarget(nullptr);
        creature->get_StateMachine()->ChangeState(Game::UnitState::Idle, nullptr);
        creature->get_StateMachine()->Update();
        return taken;
    }

    int LoopFrame() const
    {
        const float creatureSize = kCreatureSize;
        for (size_t i = 0; i < facts.size(); ++i)
        {
            const PreyFacts& f = facts[i];
            if (!f.alive || !f.free || f.fade < 0.8f || !(creatureSize >= f.size + kSizeMargin))
                continue;
            if (f.kind == 3 || f.kind == 7)
                continue;
            const float dx = f.x - creatureX, dz = f.z - creatureZ;
            if (std::sqrt(dx * dx + dz * dz) < creatureReach + f.reach)
                return int(i);
        }
        return -1;
    }
};

ScanScene& GetScene()
{
    static ScanScene scene;
    return scene;
}

void CountPerUnit(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kPreyCount);
    state.counters["per_unit"] = benchmark::Counter(
        kPreyCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PreyScanFrame(benchmark::State& state)
{
    ScanScene& scene = GetScene();
    int taken = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(taken += scene.ScanFrame());
    CountPerUnit(state);
}
BENCHMARK(BM_PreyScanFrame);

void BM_PlainLoopFrame(benchmark::State& state)
{
    ScanScene& scene = GetScene();
    int taken = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(taken += scene.LoopFrame());
    CountPerUnit(state);
}
BENCHMARK(BM_PlainLoopFrame);

// Both find nothing in the ring, and both take the same prey once one is moved into reach.
bool BothTakeTheSamePrey()
{
    ScanScene& scene = GetScene();
    const int noneByScan = scene.ScanFrame(), noneByLoop = scene.LoopFrame();
    const int chosen = kPreyCount / 2;
    Game::UnitSpawner::UnitMap* group = Game::UnitSpawner::get_Instance()->get_MainGroup();
    Game::Unit* moved = group->m_Entries[size_t(chosen)].value;
    const te::Vector3 was = moved->get_Mover()->GetPosition();
    moved->get_Mover()->SetPosition(1.0f, 0.0f, 1.0f);
    PreyFacts saved = scene.facts[size_t(chosen)];
    scene.facts[size_t(chosen)].x = 1.0f;
    scene.facts[size_t(chosen)].z = 1.0f;
    const int byScan = scene.ScanFrame(), byLoop = scene.LoopFrame();
    moved->get_Mover()->SetPosition(was.x, was.y, was.z);
    scene.facts[size_t(chosen)] = saved;
    const bool same = noneByScan == -1 && noneByLoop == -1 && byScan == chosen && byLoop == chosen;
    std::printf("check: in the ring the scan takes %d and the loop %d; with prey %d in reach, %d and %d; %s\n",
                noneByScan, noneByLoop, chosen, byScan, byLoop, same ? "the same" : "NOT THE SAME");
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    if (!BothTakeTheSamePrey())
    {
        std::printf("the scan and the loop choose differently: nothing timed\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_PreyScanFrame", "BM_PlainLoopFrame", 2.0, "(per unit: 500 prey a frame)"}});
    return ran ? 0 : 1;
}
