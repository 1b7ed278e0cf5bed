#pragma once
// Script classes of the coroutine, message and query tests ("ScriptTests.dll"). A ScriptedRoutine is
// an enumerator whose steps are written by the test: each step records "<tag><index>" and yields
// the value its code names.
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/YieldInstructions.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestClasses.h"

class QorvaxBehaviour;

namespace script_tests
{
enum RoutineYield
{
    kYieldNull,
    kYieldSecondsZero,
    kYieldSecondsHalf,
    kYieldFixedUpdate,
    kYieldEndOfFrame,
    kYieldNestedEmpty, // a nested enumerator that ends at once
    kYieldShared,      // the object in SharedYieldValue (a Coroutine, an AsyncOperation, ...)
    kYieldNumber,      // any other value
    kYieldThrow,       // MoveNext throws
    kStopAllThenYieldNull,    // stops every coroutine of StoppingHost(), then yields null
    kStopAllThenYieldSeconds, // the same, then yields WaitForSeconds(0.5)
    kYieldNestedNull,         // a nested enumerator that yields null twice
    kYieldNestedStoppingAll,  // a nested enumerator whose first step is kStopAllThenEnd
    kStopAllThenEnd,          // stops every coroutine of StoppingHost(), then ends
};

// The behaviour whose coroutines kStopAllThen... stop.
inline ::QorvaxBehaviour*& StoppingHost()
{
    static ::QorvaxBehaviour* host = nullptr;
    return host;
}

// What kYieldShared yields; the test keeps it alive.
inline qorvax::Object*& SharedYieldValue()
{
    static qorvax::Object* value = nullptr;
    return value;
}

class ScriptedRoutine : public qorvax::Iterator
{
public:
    static constexpr int kMaxSteps = 8;
    int32_t codes[kMaxSteps];
    int32_t count;
    char tag;

    static ScriptedRoutine* Make(char tag, std::initializer_list<RoutineYield> steps)
    {
        ScriptedRoutine* routine = qorvax::New<ScriptedRoutine>();
        routine->tag = tag;
        routine->count = 0;
        for (RoutineYield step : steps) routine->codes[routine->count++] = step;
        return routine;
    }

    bool MoveNext() override;

    QORVAX_CLASS(ScriptedRoutine, qorvax::Iterator, "ScriptTests.dll", "ScriptTests", "ScriptedRoutine")
    {
        c.VirtualMethod("MoveNext", &ScriptedRoutine::MoveNext);
    }
};

// Not an enumerator at all: no MoveNext to step.
class NotARoutine : public qorvax::Object
{
    QORVAX_CLASS(NotARoutine, qorvax::Object, "ScriptTests.dll", "ScriptTests", "NotARoutine") {}
};

class RoutineTarget : public qorvax::Interface
{
public:
    QORVAX_INTERFACE(RoutineTarget, "ScriptTests.dll", "ScriptTests", "IRoutineTarget") {}
};

// A behaviour whose methods record the values they get.
class CoroutineHost : public TovraEngine::QorvaxBehaviour, public RoutineTarget
{
public:
    void Update() { RecordScriptCall(this, "Update"); }
    void TakeFloat(float value) { ScriptCalls().push_back("TakeFloat " + std::to_string(value)); }
    void TakeDouble(double value) { ScriptCalls().push_back("TakeDouble " + std::to_string(value)); }
    void TakeInt(int32_t value) { ScriptCalls().push_back("TakeInt " + std::to_string(value)); }
    void TakeLong(int64_t value) { ScriptCalls().push_back("TakeLong " + std::to_string(value)); }
    void TakeString(qorvax::String* value) { ScriptCalls().push_back("TakeString " + qorvax::StringToUTF8(value)); }
    void TakeObject(qorvax::Object* value) { ScriptCalls().push_back(value ? "TakeObject set" : "TakeObject null"); }
    void TakeTwo(int32_t, int32_t) { ScriptCalls().push_back("TakeTwo"); }
    void Ping() { RecordScriptCall(this, "Ping"); }
    void Relay(qorvax::String* value) { RecordScriptCall(this, ("Relay " + qorvax::StringToUTF8(value)).c_str()); }
    void Pong() { RecordScriptCall(this, "Pong"); }
    void Fail() { qorvax::RaiseInvalidOperation("Fail was called"); }
    qorvax::IEnumerator* Routine(int32_t steps)
    {
        ScriptCalls().push_back("Routine " + std::to_string(steps));
        ScriptedRoutine* routine = ScriptedRoutine::Make('r', {});
        for (int i = 0; i < steps && i < ScriptedRoutine::kMaxSteps; ++i) routine->codes[routine->count++] = kYieldNull;
        return routine;
    }
    qorvax::IEnumerator* Quick() { return ScriptedRoutine::Make('q', {}); }
    qorvax::IEnumerator* Slow() { return ScriptedRoutine::Make('s', {kYieldNull, kYieldNull, kYieldNull}); }

    QORVAX_CLASS(CoroutineHost, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "CoroutineHost")
    {
        c.Implements(qorvax::type<RoutineTarget>);
        c.Method("Update", &CoroutineHost::Update);
        c.Method("TakeFloat", &CoroutineHost::TakeFloat);
        c.Method("TakeDouble", &CoroutineHost::TakeDouble);
        c.Method("TakeInt", &CoroutineHost::TakeInt);
        c.Method("TakeLong", &CoroutineHost::TakeLong);
        c.Method("TakeString", &CoroutineHost::TakeString);
        c.Method("TakeObject", &CoroutineHost::TakeObject);
        c.Method("TakeTwo", &CoroutineHost::TakeTwo);
        c.Method("Ping", &CoroutineHost::Ping);
        c.Method("Pong", &CoroutineHost::Pong);
        c.Method("Relay", &CoroutineHost::Relay);
        c.Method("Fail", &CoroutineHost::Fail);
        c.Method("Routine", &CoroutineHost::Routine);
        c.Method("Quick", &CoroutineHost::Quick);
        c.Method("Slow", &CoroutineHost::Slow);
    }
};

// Receives messages by name; a second class so that a game object can hold two receivers.
class MessageReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void Ping() { RecordScriptCall(this, "Receiver.Ping"); }
    void OnCollisionStay() { RecordScriptCall(this, "OnCollisionStay"); }
    void OnTriggerStay() { RecordScriptCall(this, "OnTriggerStay"); }
    void OnWillRenderObject() { RecordScriptCall(this, "OnWillRenderObject"); }
    void OnTransformParentChanged() { RecordScriptCall(this, "OnTransformParentChanged"); }
    void OnJointBreak(float force) { ScriptCalls().push_back("OnJointBreak " + std::to_string(force)); }
    void OnApplicationPause(bool paused) { ScriptCalls().push_back(paused ? "OnApplicationPause true" : "OnApplicationPause false"); }
    void OnControllerColliderHit(CoroutineHost* hit) { ScriptCalls().push_back(hit ? "OnControllerColliderHit host" : "OnControllerColliderHit null"); }
    void OnRenderObject() { RecordScriptCall(this, "OnRenderObject"); }
    qorvax::IEnumerator* OnBecameVisible() { return ScriptedRoutine::Make('v', {kYieldNull}); }

    QORVAX_CLASS(MessageReceiver, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "MessageReceiver")
    {
        c.Method("OnWillRenderObject", &MessageReceiver::OnWillRenderObject);
        c.Method("OnTransformParentChanged", &MessageReceiver::OnTransformParentChanged);
        c.Method("OnJointBreak", &MessageReceiver::OnJointBreak);
        c.Method("OnApplicationPause", &MessageReceiver::OnApplicationPause);
        c.Method("OnControllerColliderHit", &MessageReceiver::OnControllerColliderHit);
        c.Method("OnBecameVisible", &MessageReceiver::OnBecameVisible);
        c.Method("OnRenderObject", &MessageReceiver::OnRenderObject);
        c.Method("Ping", &MessageReceiver::Ping);
        c.Method("OnCollisionStay", &MessageReceiver::OnCollisionStay);
        c.Method("OnTriggerStay", &MessageReceiver::OnTriggerStay);
    }
};

// A script reached through the GUI and audio modules' lists.
class ModuleHooked : public TovraEngine::QorvaxBehaviour
{
public:
    void OnGUI() { RecordScriptCall(this, "OnGUI"); }
    void OnAudioFilterRead(qorvax::Array<float>*, int32_t) { RecordScriptCall(this, "OnAudioFilterRead"); }
    QORVAX_CLASS(ModuleHooked, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "ModuleHooked")
    {
        c.Method("OnGUI", &ModuleHooked::OnGUI);
        c.Method("OnAudioFilterRead", &ModuleHooked::OnAudioFilterRead);
    }
};

class DerivedReceiver : public MessageReceiver
{
    QORVAX_CLASS(DerivedReceiver, MessageReceiver, "ScriptTests.dll", "ScriptTests", "DerivedReceiver") {}
};

class DataAsset : public TovraEngine::ScriptableObject
{
public:
    void Awake() { RecordScriptCall(this, "DataAsset.Awake"); }
    QORVAX_CLASS(DataAsset, TovraEngine::ScriptableObject, "ScriptTests.dll", "ScriptTests", "DataAsset")
    {
        c.Method("Awake", &DataAsset::Awake);
    }
};

void DeclareCoroutineTestClasses();
} // namespace script_tests
