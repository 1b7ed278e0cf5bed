#include "Runtime/Director/Playable.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
alignas(16) unsigned char s_PlayerMarkerStorage[16];

// Every live playable by identity - 1, so that destruction can find the links others hold to it.
// Main thread.
dynamic_array<Playable*> s_LivePlayables(kMemDirector);
dynamic_array<uint32_t> s_FreeIdentities(kMemDirector);

uint32_t TakeIdentity(Playable* playable)
{
    if (!s_FreeIdentities.empty())
    {
        const uint32_t identity = s_FreeIdentities.back();
        s_FreeIdentities.pop_back();
        s_LivePlayables[identity - 1] = playable;
        return identity;
    }
    s_LivePlayables.push_back(playable);
    return uint32_t(s_LivePlayables.size());
}

void ReleaseIdentity(uint32_t identity)
{
    s_LivePlayables[identity - 1] = nullptr;
    s_FreeIdentities.push_back(identity);
    // With no playable left the tables give their memory back: the player's allocators close
    // before the statics go.
    if (s_FreeIdentities.size() == s_LivePlayables.size())
    {
        s_LivePlayables.clear_dealloc();
        s_FreeIdentities.clear_dealloc();
    }
}

const ScriptPlayableMethods* ScriptMethodsOf(int16_t index)
{
    const DirectorManager* manager = GetDirectorManagerPtr();
    return index > 0 && manager != nullptr ? manager->GetScriptMethods(index) : nullptr;
}
} // namespace

Playable* PlayerMarker()
{
    return reinterpret_cast<Playable*>(s_PlayerMarkerStorage);
}

Playable::Playable(ScriptingObjectPtr scriptObject)
{
    AttachScriptObject(scriptObject);
}

Playable::Playable(ScriptingClassPtr managedClass)
{
    ScriptingObjectPtr object = managedClass != nullptr ? ScriptingObjectNew(managedClass) : nullptr;
    if (object != nullptr)
        ScriptingObjectSetNativeRecord(object, this);
    AttachScriptObject(object);
}

void Playable::AttachScriptObject(ScriptingObjectPtr scriptObject)
{
    m_ScriptObject = scriptObject;
    m_Connections = GetPlayableConnectionPool().Take(0);
    m_Connections->outputs.push_back(nullptr);
    m_Identity = TakeIdentity(this);
    if (scriptObject == nullptr)
        return;
    m_ScriptObjectHandle = ScriptingGCHandleNew(scriptObject);
    DirectorManager* manager = GetDirectorManagerPtr();
    m_ScriptMethodsIndex = manager != nullptr ? manager->GetScriptMethodsIndex(ScriptingObjectGetClass(scriptObject)) : 0;
    DirectorManager::QueueScriptPlayable(this);
}

Playable::~Playable()
{
    GetPlayableConnectionPool().Return(m_Connections);
    ReleaseIdentity(m_Identity);
}

void Playable::ReleaseResources()
{
    if (m_ScriptObjectHandle != 0)
        ScriptingGCHandleFree(m_ScriptObjectHandle);
    m_ScriptObjectHandle = 0;
}

void Playable::DetachScriptObject()
{
    if (m_ScriptObject != nullptr && ScriptingObjectGetNativeRecord(m_ScriptObject) == this)
        ScriptingObjectSetNativeRecord(m_ScriptObject, nullptr);
}

void Playable::QueueForDestruction()
{
    if (!m_QueuedForDestruction.exchange(true, std::memory_order_acq_rel))
        DirectorManager::QueuePlayableDestruction(this);
}

void Playable::ClearLinksToDestroying()
{
    for (Playable* live : s_LivePlayables)
    {
        if (live == nullptr || live->m_Destroying)
            continue;
        for (PlayableInput& input : live->m_Connections->inputs)
            if (input.playable != nullptr && input.playable != PlayerMarker() && input.playable->m_Destroying)
                input.playable = nullptr;
        for (Playable*& output : live->m_Connections->outputs)
            if (output != nullptr && output != PlayerMarker() && output->m_Destroying)
                output = nullptr;
    }
}

bool Playable::SetInputConnection(Playable* input, int port)
{
    dynamic_array<PlayableInput>& inputs = m_Connections->inputs;
    if (port == -1)
    {
        if (inputs.size() + 1 >= m_Connections->Capacity())
            m_Connections = GetPlayableConnectionPool().GrowForAppend(m_Connections);
        m_Connections->inputs.push_back({1.0f, input});
        return true;
    }
    if (port < -1 || size_t(port) >= inputs.size() || inputs[port].playable == PlayerMarker())
        return false;
    inputs[port].playable = input;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int port)
{
    const int index = port == -1 ? 0 : port;
    dynamic_array<Playable*>& outputs = m_Connections->outputs;
    if (index < 0 || size_t(index) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (outputs[index] != nullptr && outputs[index] != PlayerMarker())
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 index));
        return false;
    }
    outputs[index] = target;
    return true;
}

bool Playable::Connect(Playable* child, Playable* parent, int childOutputPort, int parentInputPort)
{
    if (parent != nullptr && parent != PlayerMarker() && !parent->SetInputConnection(child, parentInputPort))
        return false;
    if (child != nullptr && !child->SetOutputConnection(parent, childOutputPort))
        return false;
    return true;
}

void Playable::Disconnect(Playable* playable, int inputIndex)
{
    if (playable == nullptr)
        return;
    dynamic_array<PlayableInput>& inputs = playable->m_Connections->inputs;
    if (inputIndex < 0 || size_t(inputIndex) >= inputs.size())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", inputIndex));
        return;
    }
    Playable* child = inputs[inputIndex].playable;
    inputs[inputIndex].playable = nullptr;
    if (child == nullptr || child == PlayerMarker())
        return;
    // The port that fed this parent, not always port 0.
    for (Playable*& output : child->m_Connections->outputs)
        if (output == playable)
        {
            output = nullptr;
            break;
        }
}

void Playable::ClearInputs()
{
    for (int i = 0; i < GetInputCount(); ++i)
        Disconnect(this, i);
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    PlayableConnections* fresh = pool.Take(0);
    fresh->outputs.assign(m_Connections->outputs.begin(), m_Connections->outputs.end());
    pool.Return(m_Connections);
    m_Connections = fresh;
}

void Playable::SetInputWeight(int index, float weight)
{
    if (weight < 0.0f || index < 0 || index >= GetInputCount())
        return;
    m_Connections->inputs[index].weight = weight;
}

Playable* Playable::GetOutput(int index) const
{
    return index >= 0 && index < GetOutputCount() ? m_Connections->outputs[index] : nullptr;
}

void Playable::PrepareFrame(const PlayableFrameInfo& info, Playable*)
{
    const ScriptPlayableMethods* methods = ScriptMethodsOf(m_ScriptMethodsIndex);
    if (methods == nullptr || methods->prepareFrame.IsNull())
        return;
    PlayableFrameData data = MakePlayableFrameData(info);
    ScriptingInvocation invocation(methods->prepareFrame);
    invocation.object = m_ScriptObject;
    invocation.AddStruct(&data);
    invocation.InvokeDefault();
}

void Playable::ProcessFrame(int, const PlayableFrameInfo& info, DirectorPlayer*, intptr_t)
{
    DirectorManager* manager = GetDirectorManagerPtr();
    if (m_ScriptMethodsIndex == 0 && m_ScriptObject != nullptr && manager != nullptr)
        m_ScriptMethodsIndex = manager->GetScriptMethodsIndex(ScriptingObjectGetClass(m_ScriptObject));
    const ScriptPlayableMethods* methods = ScriptMethodsOf(m_ScriptMethodsIndex);
    if (methods == nullptr || methods->processFrame.IsNull())
        return;
    PlayableFrameData data = MakePlayableFrameData(info);
    ScriptingInvocation invocation(methods->processFrame);
    invocation.object = m_ScriptObject;
    invocation.AddStruct(&data);
    invocation.AddObject(info.playerData);
    invocation.InvokeDefault();
}

void Playable::CallScriptTime(double time)
{
    const ScriptPlayableMethods* methods = ScriptMethodsOf(m_ScriptMethodsIndex);
    if (methods == nullptr || methods->onSetTime.IsNull())
        return;
    ScriptingInvocation invocation(methods->onSetTime);
    invocation.object = m_ScriptObject;
    invocation.AddFloat(float(time));
    invocation.InvokeDefault();
}

void Playable::CallScriptPlayState(PlayState state)
{
    const ScriptPlayableMethods* methods = ScriptMethodsOf(m_ScriptMethodsIndex);
    if (methods == nullptr || methods->onSetPlayState.IsNull())
        return;
    ScriptingInvocation invocation(methods->onSetPlayState);
    invocation.object = m_ScriptObject;
    invocation.AddEnum(state);
    invocation.InvokeDefault();
}

// A playable already passing a value on is not entered again: scripts can build cycles.
void Playable::SetTime(double time)
{
    if (m_Propagating)
        return;
    m_Propagating = true;
    CallScriptTime(time);
    for (size_t i = 0; i < m_Connections->inputs.size(); ++i)
        if (Playable* input = m_Connections->inputs[i].playable; input != nullptr && input != PlayerMarker())
            input->SetTime(time);
    m_Propagating = false;
}

void Playable::ForwardToInputs(int32_t a, int32_t b, int32_t c)
{
    // A graph that loops back reaches each playable once.
    if (m_Propagating)
        return;
    m_Propagating = true;
    for (size_t i = 0; i < m_Connections->inputs.size(); ++i)
        if (Playable* input = m_Connections->inputs[i].playable; input != nullptr && input != PlayerMarker())
            input->ForwardToInputs(a, b, c);
    m_Propagating = false;
}

void Playable::SetPlayState(PlayState state)
{
    if (m_Propagating)
        return;
    m_Propagating = true;
    m_PlayState = state;
    CallScriptPlayState(state);
    for (size_t i = 0; i < m_Connections->inputs.size(); ++i)
        if (Playable* input = m_Connections->inputs[i].playable; input != nullptr && input != PlayerMarker())
            input->SetPlayState(state);
    m_Propagating = false;
}
