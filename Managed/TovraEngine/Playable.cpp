#include "Managed/TovraEngine/Playable.h"

#include <string>

namespace TovraEngine::Experimental::Director
{
namespace
{
std::string PortText(int32_t index, int32_t count, const char* what)
{
    return "Port index " + std::to_string(index) + " is out of range: the playable has " + std::to_string(count) +
           " " + what + ".";
}
} // namespace

void Playable::ctor()
{
    ctorInstantiate(true);
}

void Playable::ctorInstantiate(bool instantiate)
{
    m_Ptr.value = 0;
    m_UniqueId = GenerateUniqueId();
    if (instantiate)
        InstantiateEnginePlayable(this);
}

void Playable::Dispose()
{
    Dispose(true);
    qorvax::GCSuppressFinalize(this);
}

void Playable::Dispose(bool)
{
    ReleaseEnginePlayable(this);
    m_Ptr.value = 0;
}

// The base finaliser does nothing, so a release that raises has nothing left to run.
void Playable::Finalize()
{
    Dispose(false);
}

bool Playable::SameNode(Playable* a, Playable* b)
{
    const bool aValid = a != nullptr && HasNativeNode(a);
    const bool bValid = b != nullptr && HasNativeNode(b);
    if (!aValid || !bValid)
        return aValid == bValid;
    return GetUniqueIDInternal(a) == GetUniqueIDInternal(b);
}

bool Playable::Equals(qorvax::Object* other)
{
    Playable* playable = other != nullptr && other->GetClass()->IsSubclassOf(qorvax::ClassOf<Playable>())
                             ? static_cast<Playable*>(other)
                             : nullptr;
    return SameNode(this, playable);
}

bool Playable::RequireValid(Playable* playable, const char* name)
{
    if (SameNode(playable, nullptr))
        qorvax::RaiseNullReference(("The playable '" + std::string(name) + "' is null or has been disposed.").c_str());
    return true;
}

bool Playable::CheckPortIndex(int32_t index, bool acceptAny)
{
    if (index == -1 && acceptAny)
        return true;
    if (index < 0)
        qorvax::RaiseByName("System", "IndexOutOfRangeException", "Port index must not be negative.");
    const int32_t count = int32_t(GetInputs()->Length());
    if (index >= count)
        qorvax::RaiseByName("System", "IndexOutOfRangeException", PortText(index, count, "inputs"));
    return true;
}

// A source's port is one of its outputs: checking it against its inputs would refuse output 0 of
// every playable without inputs.
bool Playable::CheckOutputPortIndex(int32_t index)
{
    if (index == -1)
        return true;
    if (index < 0)
        qorvax::RaiseByName("System", "IndexOutOfRangeException", "Port index must not be negative.");
    const int32_t count = get_outputCount();
    if (index >= count)
        qorvax::RaiseByName("System", "IndexOutOfRangeException", PortText(index, count, "outputs"));
    return true;
}

bool Playable::Connect(Playable* source, Playable* target)
{
    return Connect(source, target, -1, -1);
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    RequireValid(source, "source");
    if (!SameNode(source, nullptr))
        source->CheckOutputPortIndex(sourceOutputPort);
    if (target == nullptr)
        qorvax::RaiseNullReference("The playable 'target' is null.");
    target->CheckPortIndex(targetInputPort, true);
    return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
}

void Playable::Disconnect(Playable* target, int32_t inputPort)
{
    RequireValid(target, "target");
    target->CheckPortIndex(inputPort, false);
    DisconnectInternal(target, inputPort);
}

float Playable::GetInputWeight(int32_t index)
{
    CheckPortIndex(index);
    return GetInputWeightInternal(index);
}

void Playable::SetInputWeight(int32_t index, float weight)
{
    CheckPortIndex(index);
    SetInputWeightInternal(index, weight);
}

void Playable::GetInputs(qorvax::List<Playable*>* inputs)
{
    if (inputs != nullptr)
        inputs->Clear();
    GetInputsInternal(inputs);
}

void Playable::GetOutputs(qorvax::List<Playable*>* outputs)
{
    if (outputs != nullptr)
        outputs->Clear();
    GetOutputsInternal(outputs);
}

// Internal-call wrappers.

int32_t Playable::GenerateUniqueId()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Experimental.Director.Playable::GenerateUniqueId()");
    return s_Call();
}

void Playable::InstantiateEnginePlayable(Playable* playable)
{
    static qorvax::InternalCall<void(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::InstantiateEnginePlayable(TovraEngine.Experimental.Director.Playable)");
    s_Call(playable);
}

void Playable::ReleaseEnginePlayable(Playable* playable)
{
    static qorvax::InternalCall<void(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::ReleaseEnginePlayable(TovraEngine.Experimental.Director.Playable)");
    s_Call(playable);
}

int32_t Playable::GetUniqueIDInternal(Playable* playable)
{
    static qorvax::InternalCall<int32_t(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetUniqueIDInternal(TovraEngine.Experimental.Director.Playable)");
    return s_Call(playable);
}

bool Playable::ConnectInternal(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    static qorvax::InternalCall<bool(Playable*, Playable*, int32_t, int32_t)> s_Call(
        "TovraEngine.Experimental.Director.Playable::ConnectInternal(TovraEngine.Experimental.Director.Playable,"
        "TovraEngine.Experimental.Director.Playable,int,int)");
    return s_Call(source, target, sourceOutputPort, targetInputPort);
}

void Playable::DisconnectInternal(Playable* target, int32_t inputPort)
{
    static qorvax::InternalCall<void(Playable*, int32_t)> s_Call(
        "TovraEngine.Experimental.Director.Playable::DisconnectInternal(TovraEngine.Experimental.Director.Playable,int)");
    s_Call(target, inputPort);
}

bool Playable::SetInputWeightInternal(int32_t index, float weight)
{
    static qorvax::InternalCall<bool(Playable*, int32_t, float)> s_Call(
        "TovraEngine.Experimental.Director.Playable::SetInputWeightInternal(int,single)");
    return s_Call(this, index, weight);
}

float Playable::GetInputWeightInternal(int32_t index)
{
    static qorvax::InternalCall<float(Playable*, int32_t)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetInputWeightInternal(int)");
    return s_Call(this, index);
}

void Playable::GetInputsInternal(qorvax::List<Playable*>* inputs)
{
    static qorvax::InternalCall<void(Playable*, qorvax::List<Playable*>*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetInputsInternal(object)");
    s_Call(this, inputs);
}

void Playable::GetOutputsInternal(qorvax::List<Playable*>* outputs)
{
    static qorvax::InternalCall<void(Playable*, qorvax::List<Playable*>*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetOutputsInternal(object)");
    s_Call(this, outputs);
}

double Playable::get_time()
{
    static qorvax::InternalCall<double(Playable*)> s_Call("TovraEngine.Experimental.Director.Playable::get_time()");
    return s_Call(this);
}

void Playable::set_time(double time)
{
    static qorvax::InternalCall<void(Playable*, double)> s_Call(
        "TovraEngine.Experimental.Director.Playable::set_time(double)");
    s_Call(this, time);
}

PlayState Playable::get_state()
{
    static qorvax::InternalCall<PlayState(Playable*)> s_Call("TovraEngine.Experimental.Director.Playable::get_state()");
    return s_Call(this);
}

void Playable::set_state(PlayState state)
{
    static qorvax::InternalCall<void(Playable*, PlayState)> s_Call(
        "TovraEngine.Experimental.Director.Playable::set_state(TovraEngine.Experimental.Director.PlayState)");
    s_Call(this, state);
}

int32_t Playable::get_inputCount()
{
    static qorvax::InternalCall<int32_t(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::get_inputCount()");
    return s_Call(this);
}

int32_t Playable::get_outputCount()
{
    static qorvax::InternalCall<int32_t(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::get_outputCount()");
    return s_Call(this);
}

Playable* Playable::GetInput(int32_t index)
{
    static qorvax::InternalCall<Playable*(Playable*, int32_t)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetInput(int)");
    return s_Call(this, index);
}

Playable* Playable::GetOutput(int32_t index)
{
    static qorvax::InternalCall<Playable*(Playable*, int32_t)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetOutput(int)");
    return s_Call(this, index);
}

qorvax::Array<Playable*>* Playable::GetInputs()
{
    static qorvax::InternalCall<qorvax::Array<Playable*>*(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetInputs()");
    return s_Call(this);
}

qorvax::Array<Playable*>* Playable::GetOutputs()
{
    static qorvax::InternalCall<qorvax::Array<Playable*>*(Playable*)> s_Call(
        "TovraEngine.Experimental.Director.Playable::GetOutputs()");
    return s_Call(this);
}

void Playable::ClearInputs()
{
    static qorvax::InternalCall<void(Playable*)> s_Call("TovraEngine.Experimental.Director.Playable::ClearInputs()");
    s_Call(this);
}
} // namespace TovraEngine::Experimental::Director

QORVAX_DESCRIBE_CLASS(TovraEngine::Experimental::Director::FrameData);
QORVAX_DESCRIBE_CLASS(TovraEngine::Experimental::Director::Playable);
