#pragma once
// The managed node of the engine's playable graph: the native playable it owns, its process-wide
// identifier, the port checks made before any native call, equality by the native node, and the
// hooks the engine looks up by name on a playable's class and calls every frame and on state
// changes (empty here; scripts' playables override them).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine::Experimental::Director
{
enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};
QORVAX_ENUM(PlayState, "TovraEngine.dll", "TovraEngine.Experimental.Director", "PlayState")
{
    c.Value("Paused", PlayState::Paused);
    c.Value("Playing", PlayState::Playing);
}

// The clock record of one frame: 28 bytes, the three doubles right after the integer.
#pragma pack(push, 4)
struct FrameData
{
    int32_t updateId;
    double time;
    double lastTime;
    double timeScale;

    QORVAX_STRUCT(FrameData, "TovraEngine.dll", "TovraEngine.Experimental.Director", "FrameData")
    {
        c.Field("updateId", &FrameData::updateId);
        c.Field("time", &FrameData::time);
        c.Field("lastTime", &FrameData::lastTime);
        c.Field("timeScale", &FrameData::timeScale);
    }
};
#pragma pack(pop)
static_assert(sizeof(FrameData) == 28, "the native form is 28 bytes");

// Disposable by name only: an interface base would move the native address out of the first
// field, where the engine reads it.
class Playable : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr; // zero when there is no native playable
    int32_t m_UniqueId;

    void ctor();
    // The native playable is made only when asked for.
    void ctorInstantiate(bool instantiate);
    virtual void Dispose();
    virtual void Dispose(bool disposing);
    void Finalize();

    int32_t GetUniqueID() { return m_UniqueId; }
    static bool Connect(Playable* source, Playable* target);
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void Disconnect(Playable* target, int32_t inputPort);
    float GetInputWeight(int32_t index);
    void SetInputWeight(int32_t index, float weight);
    void GetInputs(qorvax::List<Playable*>* inputs);
    void GetOutputs(qorvax::List<Playable*>* outputs);

    double get_time();
    void set_time(double time);
    PlayState get_state();
    void set_state(PlayState state);
    int32_t get_inputCount();
    int32_t get_outputCount();
    Playable* GetInput(int32_t index);
    Playable* GetOutput(int32_t index);
    qorvax::Array<Playable*>* GetInputs();
    qorvax::Array<Playable*>* GetOutputs();
    void ClearInputs();

    virtual void PrepareFrame(FrameData) {}
    virtual void ProcessFrame(FrameData, qorvax::Object*) {}
    virtual void OnSetTime(float) {}
    virtual void OnSetPlayState(PlayState) {}

    // An object that is no playable compares as null.
    bool Equals(qorvax::Object* other) override;
    static bool op_Equality(Playable* x, Playable* y) { return SameNode(x, y); }
    static bool op_Inequality(Playable* x, Playable* y) { return !SameNode(x, y); }
    static bool op_Implicit(Playable* exists) { return !SameNode(exists, nullptr); }

private:
    static bool HasNativeNode(Playable* playable) { return playable->m_Ptr.value != 0; }
    // Both null or released: equal; else equal when the engine's identities are.
    static bool SameNode(Playable* a, Playable* b);
    static bool RequireValid(Playable* playable, const char* name);
    // -1 passes when any port is accepted; others must name an input (or, for a source, an output).
    bool CheckPortIndex(int32_t index, bool acceptAny);
    bool CheckPortIndex(int32_t index) { return CheckPortIndex(index, false); }
    bool CheckOutputPortIndex(int32_t index);

    static int32_t GenerateUniqueId();
    static void InstantiateEnginePlayable(Playable* playable);
    static void ReleaseEnginePlayable(Playable* playable);
    static int32_t GetUniqueIDInternal(Playable* playable);
    static bool ConnectInternal(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void DisconnectInternal(Playable* target, int32_t inputPort);
    bool SetInputWeightInternal(int32_t index, float weight);
    float GetInputWeightInternal(int32_t index);
    void GetInputsInternal(qorvax::List<Playable*>* inputs);
    void GetOutputsInternal(qorvax::List<Playable*>* outputs);

public:
    QORVAX_CLASS(Playable, qorvax::Object, "TovraEngine.dll", "TovraEngine.Experimental.Director", "Playable")
    {
        c.Field("m_Ptr", &Playable::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_UniqueId", &Playable::m_UniqueId, qorvax::kFieldPrivate);
        c.Constructor(&Playable::ctor);
        c.Method(".ctor", &Playable::ctorInstantiate);
        c.VirtualMethod("Dispose", static_cast<void (Playable::*)()>(&Playable::Dispose));
        c.VirtualMethod("Dispose", static_cast<void (Playable::*)(bool)>(&Playable::Dispose));
        c.Finalizer(&Playable::Finalize);
        c.Method("GetUniqueID", &Playable::GetUniqueID);
        c.Method("Connect", static_cast<bool (*)(Playable*, Playable*)>(&Playable::Connect));
        c.Method("Connect", static_cast<bool (*)(Playable*, Playable*, int32_t, int32_t)>(&Playable::Connect));
        c.Method("Disconnect", &Playable::Disconnect);
        c.Method("GetInputWeight", &Playable::GetInputWeight);
        c.Method("SetInputWeight", &Playable::SetInputWeight);
        c.Method("GetInputs", static_cast<void (Playable::*)(qorvax::List<Playable*>*)>(&Playable::GetInputs));
        c.Method("GetOutputs", static_cast<void (Playable::*)(qorvax::List<Playable*>*)>(&Playable::GetOutputs));
        c.Method("GetInputs", static_cast<qorvax::Array<Playable*>* (Playable::*)()>(&Playable::GetInputs));
        c.Method("GetOutputs", static_cast<qorvax::Array<Playable*>* (Playable::*)()>(&Playable::GetOutputs));
        c.Property("time", &Playable::get_time, &Playable::set_time);
        c.Property("state", &Playable::get_state, &Playable::set_state);
        c.Property("inputCount", &Playable::get_inputCount);
        c.Property("outputCount", &Playable::get_outputCount);
        c.Method("GetInput", &Playable::GetInput);
        c.Method("GetOutput", &Playable::GetOutput);
        c.Method("ClearInputs", &Playable::ClearInputs);
        c.VirtualMethod("PrepareFrame", &Playable::PrepareFrame);
        c.VirtualMethod("ProcessFrame", &Playable::ProcessFrame);
        c.VirtualMethod("OnSetTime", &Playable::OnSetTime);
        c.VirtualMethod("OnSetPlayState", &Playable::OnSetPlayState);
        c.VirtualMethod("Equals", &Playable::Equals);
        c.Method("op_Equality", &Playable::op_Equality);
        c.Method("op_Inequality", &Playable::op_Inequality);
        c.Method("op_Implicit", &Playable::op_Implicit);
        c.Method("SameNode", &Playable::SameNode);
        c.Method("CheckPortIndex", static_cast<bool (Playable::*)(int32_t, bool)>(&Playable::CheckPortIndex));
        c.Method("CheckPortIndex", static_cast<bool (Playable::*)(int32_t)>(&Playable::CheckPortIndex));
    }
};
} // namespace TovraEngine::Experimental::Director

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Experimental::Director::FrameData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Experimental::Director::Playable);
