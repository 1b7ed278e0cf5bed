// One player-loop frame with nothing in the scene, and one with 1,000 active game objects that
// each carry a behaviour with a per-frame update, on the recording graphics device. Real time
// advances by 1/60 s per frame, so about one fixed step runs per frame. Prints the time per frame
// of the populated scene relative to the empty one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/RatioReporter.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
constexpr int kGameObjectCount = 1000;

uint64_t s_Ticks = 0;
uint64_t BenchTicks()
{
    return s_Ticks;
}
bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

// A script whose update does a little arithmetic on its own state.
class CountingBehaviour : public Behaviour
{
public:
    explicit CountingBehaviour(MemoryLabel label) : Behaviour(label), m_Node(this) {}
    int GetClassID() const override { return kQorvaxBehaviourClassID; }
    void Update() override { m_Value = m_Value * 0.5f + 1.0f; }
    void AddToManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { m_Node.RemoveFromList(); }

private:
    BehaviourListNode m_Node;
    float m_Value = 0.0f;
};

struct Engine
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    RecordingGfxDevice device;
    TimeManager* time;
    InputManager* input;
    DelayedCallManager* calls;

    Engine()
    {
        layer.GetTicks = &BenchTicks;
        layer.GetTimebase = &NanosecondTimebase;
        SetPlatformLayer(&layer);
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        time->Reset();
        input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        input->Reset();
        calls = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kTimeManager, time);
        SetGlobalManagerSlot(kInputManager, input);
        SetGlobalManagerSlot(kDelayedCallManager, calls);
        time->ResetClocks(true);
        SetGfxDevice(&device);
    }
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

void RunFrames(benchmark::State& state)
{
    Engine& engine = GetEngine();
    int frames = 0;
    for (auto _ : state)
    {
        s_Ticks += 16666667;
        PlayerLoop();
        // The recording device keeps every call; drop them now and then.
        if (++frames % 256 == 0)
            engine.device.ClearCalls();
    }
    engine.device.ClearCalls();
}

void BM_EmptyFrame(benchmark::State& state)
{
    RunFrames(state);
}

void BM_FrameWith1000Behaviours(benchmark::State& state)
{
    GetEngine();
    std::vector<GameObject*> gameObjects;
    std::vector<CountingBehaviour*> behaviours;
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->Activate();
        CountingBehaviour* behaviour = NewObjectWithLabel<CountingBehaviour>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(behaviour);
        gameObject->AddComponentInternal(behaviour);
        gameObjects.push_back(gameObject);
        behaviours.push_back(behaviour);
    }
    RunFrames(state);
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        gameObjects[i]->GetComponentContainerInternal().clear();
        behaviours[i]->RemoveFromManager();
        Object::DeleteObjectNow(behaviours[i]);
        Object::DeleteObjectNow(gameObjects[i]);
    }
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FrameWith1000Behaviours);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_FrameWith1000Behaviours", "BM_EmptyFrame", 3.5, "(time per frame relative to an empty frame)"},
        });
    return ran ? 0 : 1;
}
