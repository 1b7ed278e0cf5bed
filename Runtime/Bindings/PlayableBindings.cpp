// Internal calls of TovraEngine.Experimental.Director.Playable. Each managed playable owns one
// native Playable in its first field; releasing takes it out and queues it for destruction, so a
// second release does nothing and later calls raise "GetRef".
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
Playable* PlayableOf(ScriptingObjectPtr managed)
{
    return static_cast<Playable*>(ScriptingObjectGetNativeRecord(managed));
}

Playable& PlayableOrRaise(ScriptingObjectPtr managed)
{
    return *ScriptingTrackedReferenceOrRaise<Playable>(managed);
}

// The managed object of a link: null for an empty entry and for the player marker.
ScriptingObjectPtr ScriptObjectOfLink(const Playable* link)
{
    return link != nullptr && link != PlayerMarker() ? link->GetScriptObject() : nullptr;
}

ScriptingObjectPtr LinkAt(const Playable& playable, int index, bool inputs)
{
    return ScriptObjectOfLink(inputs ? playable.GetInput(index) : playable.GetOutput(index));
}

void CollectLinks(const Playable& playable, bool inputs, dynamic_array<ScriptingObjectPtr>& objects)
{
    const int count = inputs ? playable.GetInputCount() : playable.GetOutputCount();
    objects.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        objects[i] = LinkAt(playable, i, inputs);
}

ScriptingArrayPtr LinksArray(ScriptingObjectPtr self, bool inputs)
{
    const Playable& playable = PlayableOrRaise(self);
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    CollectLinks(playable, inputs, objects);
    ScriptingArrayPtr array = ScriptingArrayNew(GetCoreScriptingClasses().playable, sizeof(void*), objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        ScriptingArraySetRef(array, i, objects[i]);
    return array;
}

// The null list is refused before the playable is looked at.
void FillLinksList(ScriptingObjectPtr self, ScriptingObjectPtr list, bool inputs)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const Playable& playable = PlayableOrRaise(self);
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    CollectLinks(playable, inputs, objects);
    if (!SetScriptingListValues(list, GetCoreScriptingClasses().playable, objects.data(), objects.size(),
                                sizeof(ScriptingObjectPtr)))
        RaiseArgumentException("The results list must be a generic List.");
}
} // namespace

// internal call: TovraEngine.Experimental.Director.Playable::InstantiateEnginePlayable
void Playable_CUSTOM_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // A managed playable owns one native playable.
    if (PlayableOf(self) != nullptr)
        return;
    ScriptingObjectSetNativeRecord(self, NewObjectWithLabel<Playable>(kMemDirector, self));
}

// Finalisers call this on their own thread: the playable is only queued here.
// internal call: TovraEngine.Experimental.Director.Playable::ReleaseEnginePlayable
void Playable_CUSTOM_ReleaseEnginePlayable(ScriptingObjectPtr self)
{
    Playable* playable = self != nullptr ? PlayableOf(self) : nullptr;
    if (playable == nullptr)
        return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    playable->QueueForDestruction();
}

// internal call: TovraEngine.Experimental.Director.Playable::GenerateUniqueId
int Playable_CUSTOM_GenerateUniqueId()
{
    return DirectorManager::GenerateUniqueId();
}

// An identity that fits the managed integer, unique among live playables.
// internal call: TovraEngine.Experimental.Director.Playable::GetUniqueIDInternal
int Playable_CUSTOM_GetUniqueIDInternal(ScriptingObjectPtr self)
{
    return int(PlayableOrRaise(self).GetIdentity());
}

// internal call: TovraEngine.Experimental.Director.Playable::ConnectInternal
bool Playable_CUSTOM_ConnectInternal(ScriptingObjectPtr source, ScriptingObjectPtr target, int sourceOutputPort, int targetInputPort)
{
    Playable* child = source != nullptr ? PlayableOf(source) : nullptr;
    Playable* parent = target != nullptr ? PlayableOf(target) : nullptr;
    return Playable::Connect(child, parent, sourceOutputPort, targetInputPort);
}

// internal call: TovraEngine.Experimental.Director.Playable::DisconnectInternal
void Playable_CUSTOM_DisconnectInternal(ScriptingObjectPtr target, int inputPort)
{
    Playable::Disconnect(target != nullptr ? PlayableOf(target) : nullptr, inputPort);
}

// internal call: TovraEngine.Experimental.Director.Playable::SetInputWeightInternal
bool Playable_CUSTOM_SetInputWeightInternal(ScriptingObjectPtr self, int index, float weight)
{
    PlayableOrRaise(self).SetInputWeight(index, weight);
    return true;
}

// internal call: TovraEngine.Experimental.Director.Playable::GetInputWeightInternal
float Playable_CUSTOM_GetInputWeightInternal(ScriptingObjectPtr self, int index)
{
    return PlayableOrRaise(self).GetInputWeight(index);
}

// internal call: TovraEngine.Experimental.Director.Playable::get_time
double Playable_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    return PlayableOrRaise(self).GetTime();
}

// internal call: TovraEngine.Experimental.Director.Playable::set_time
void Playable_Set_Custom_PropTime(ScriptingObjectPtr self, double time)
{
    PlayableOrRaise(self).SetTime(time);
}

// internal call: TovraEngine.Experimental.Director.Playable::get_state
int Playable_Get_Custom_PropState(ScriptingObjectPtr self)
{
    return PlayableOrRaise(self).GetPlayState();
}

// internal call: TovraEngine.Experimental.Director.Playable::set_state
void Playable_Set_Custom_PropState(ScriptingObjectPtr self, int state)
{
    PlayableOrRaise(self).SetPlayState(state);
}

// internal call: TovraEngine.Experimental.Director.Playable::get_inputCount
int Playable_Get_Custom_PropInputCount(ScriptingObjectPtr self)
{
    return PlayableOrRaise(self).GetInputCount();
}

// internal call: TovraEngine.Experimental.Director.Playable::get_outputCount
int Playable_Get_Custom_PropOutputCount(ScriptingObjectPtr self)
{
    return PlayableOrRaise(self).GetOutputCount();
}

// internal call: TovraEngine.Experimental.Director.Playable::GetInput
ScriptingObjectPtr Playable_CUSTOM_GetInput(ScriptingObjectPtr self, int index)
{
    return LinkAt(PlayableOrRaise(self), index, true);
}

// internal call: TovraEngine.Experimental.Director.Playable::GetOutput
ScriptingObjectPtr Playable_CUSTOM_GetOutput(ScriptingObjectPtr self, int index)
{
    return LinkAt(PlayableOrRaise(self), index, false);
}

// internal call: TovraEngine.Experimental.Director.Playable::GetInputs
ScriptingArrayPtr Playable_CUSTOM_GetInputs(ScriptingObjectPtr self)
{
    return LinksArray(self, true);
}

// internal call: TovraEngine.Experimental.Director.Playable::GetOutputs
ScriptingArrayPtr Playable_CUSTOM_GetOutputs(ScriptingObjectPtr self)
{
    return LinksArray(self, false);
}

// internal call: TovraEngine.Experimental.Director.Playable::GetInputsInternal
void Playable_CUSTOM_GetInputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillLinksList(self, list, true);
}

// internal call: TovraEngine.Experimental.Director.Playable::GetOutputsInternal
void Playable_CUSTOM_GetOutputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillLinksList(self, list, false);
}

// internal call: TovraEngine.Experimental.Director.Playable::ClearInputs
void Playable_CUSTOM_ClearInputs(ScriptingObjectPtr self)
{
    PlayableOrRaise(self).ClearInputs();
}
