// A stand-in optional module, built the way a real one is: it registers its lifecycle callbacks
// at static initialisation and is visible to the rest of the program only through IAudio.
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/Tests/TestAudioModuleCalls.h"

TestAudioModuleCalls g_TestAudioModuleCalls;

namespace
{
class TestAudioModule : public IAudio
{
public:
    ~TestAudioModule() override { ++g_TestAudioModuleCalls.destroyed; }
    void SetPause(bool paused) override { g_TestAudioModuleCalls.lastPause = paused; }
    void FixedUpdate() override { ++g_TestAudioModuleCalls.fixedUpdates; }
    void Update() override { ++g_TestAudioModuleCalls.updates; }
};

void CreateTestAudioModule()
{
    SetAudioModule(NewObjectWithLabel<TestAudioModule>(kMemAudio));
}

void TestAudioModuleStage()
{
}

void DestroyTestAudioModule()
{
    DeleteObjectWithLabel(static_cast<TestAudioModule*>(GetAudioModule()), kMemAudio);
    SetAudioModule(nullptr);
}

struct TestAudioModuleRegistration
{
    TestAudioModuleRegistration()
    {
        // Static initialisation only records; nothing is created before start-up runs the list.
        g_TestAudioModuleCalls.slotAtStaticInit = GetAudioModule();
        EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
        callbacks.initialize.Register(CreateTestAudioModule);
        callbacks.stage.Register(TestAudioModuleStage);
        callbacks.shutdown.Register(DestroyTestAudioModule);
    }
} s_TestAudioModuleRegistration;
} // namespace
