#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"

IMPLEMENT_OBJECT_SERIALIZE(TestBehaviour)

namespace
{
LifecycleTrace gTrace;
std::map<int, std::string> gLabels;

void OnApplicationFocus(Object*, int, MessageData& data)
{
    gTrace.events.push_back(data.GetBool() ? "OnApplicationFocus true" : "OnApplicationFocus false");
}

void OnApplicationPause(Object*, int, MessageData& data)
{
    gTrace.events.push_back(data.GetBool() ? "OnApplicationPause true" : "OnApplicationPause false");
}

void OnApplicationQuit(Object*, int, MessageData&)
{
    gTrace.events.push_back("OnApplicationQuit");
}

void OnLabelledObjectDestroyed(void*, Object* sender, int event)
{
    if (event != kWillDestroyEvent) return;
    auto found = gLabels.find(sender->GetInstanceID());
    if (found == gLabels.end()) return;
    gTrace.events.push_back("destroyed " + found->second);
    gLabels.erase(found);
}

int CaptureConsoleLine(int, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char line[2048];
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    gTrace.console.push_back(line);
    // 1: the console prints the line as usual.
    return 1;
}

// An audio module that records what the player asks of it, registered like a real module.
class RecordingAudioModule : public IAudio
{
public:
    void SetPause(bool paused) override { gTrace.events.push_back(paused ? "audio pause" : "audio resume"); }
    void FixedUpdate() override {}
    void Update() override {}
};

void CreateRecordingAudioModule()
{
    SetAudioModule(NewObjectWithLabel<RecordingAudioModule>(kMemAudio));
}

void DestroyRecordingAudioModule()
{
    DeleteObjectWithLabel(static_cast<RecordingAudioModule*>(GetAudioModule()), kMemAudio);
    SetAudioModule(nullptr);
    gTrace.events.push_back("audio module destroyed");
}

void RecordPlayerPaused(bool paused)
{
    gTrace.events.push_back(paused ? "paused callback true" : "paused callback false");
}

void RecordShutdownBegin()
{
    gTrace.events.push_back("shutdown objects begin");
}

void RecordShutdownMiddle()
{
    gTrace.events.push_back("shutdown objects middle");
}

void RecordGraphicsInitialized()
{
    gTrace.events.push_back("graphics initialized");
}

struct RecordingRegistration
{
    RecordingRegistration()
    {
        EngineModuleCallbacks& modules = GetEngineModuleCallbacks();
        modules.initialize.Register(CreateRecordingAudioModule);
        modules.shutdown.Register(DestroyRecordingAudioModule);
        GlobalCallbacks& callbacks = GetGlobalCallbacks();
        callbacks.playerPaused.Register(RecordPlayerPaused);
        callbacks.destroyObjectsAtShutdownBegin.Register(RecordShutdownBegin);
        callbacks.destroyObjectsAtShutdownMiddle.Register(RecordShutdownMiddle);
        callbacks.initializedEngineGraphics.Register(RecordGraphicsInitialized);
    }
} s_RecordingRegistration;
} // namespace

void TestBehaviour::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TestBehaviour, Behaviour, &ProduceHelper<TestBehaviour>, false);
}

void TestBehaviour::InitializeClass()
{
    RegisterMessageHandler(kClassID, kApplicationFocus, &OnApplicationFocus, kMessageParameterBool);
    RegisterMessageHandler(kClassID, kApplicationQuit, &OnApplicationQuit, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kApplicationPause, &OnApplicationPause, kMessageParameterBool);
}

void TestBehaviour::Update()
{
    ++gTrace.behaviourUpdates;
    if (gTrace.behaviourUpdates != gTrace.quitAfterUpdates) return;
    if (InputManager* input = GetInputManager()) input->SetShouldQuit(true);
    gTrace.events.push_back("quit requested");
}

void TestBehaviour::AddToManager()
{
    GetBehaviourManager()->AddBehaviour(m_UpdateNode, 0);
}

void TestBehaviour::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
}

int LifecycleTrace::CountConsole(const std::string& line) const
{
    return int(std::count(console.begin(), console.end(), line));
}

int LifecycleTrace::CountEvents(const std::string& event) const
{
    return int(std::count(events.begin(), events.end(), event));
}

LifecycleTrace& GetLifecycleTrace()
{
    return gTrace;
}

void RegisterTestClasses()
{
    RegisterClassIDCallbacks(TestBehaviour::kClassID, &TestBehaviour::RegisterInClassRegistry,
                             &TestBehaviour::InitializeClass, nullptr, nullptr);
}

void CaptureConsole()
{
    SetConsoleCallback(&CaptureConsoleLine);
}

void LabelForDestruction(Object& object, const std::string& label)
{
    gLabels[object.GetInstanceID()] = label;
    object.AddEventListener(&OnLabelledObjectDestroyed, nullptr);
}
