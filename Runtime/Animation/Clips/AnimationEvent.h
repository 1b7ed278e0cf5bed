#pragma once
#include <cstddef>

#include "Runtime/Animation/Clips/AnimatorStateInfo.h"
#include "Runtime/Core/EngineString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class AnimationState;
namespace Tovra
{
class Component;
}

// Who fired an event, as its script value tells.
enum AnimationEventSource : int32_t
{
    kAnimationEventSourceNone = 0,
    kAnimationEventSourceLegacy = 1,
    kAnimationEventSourceAnimator = 2,
};

// The fields of the managed AnimationEvent after its object header, in its layout.
struct ScriptingAnimationEvent
{
    float time;
    ScriptingStringPtr functionName;
    ScriptingStringPtr stringParameter;
    ScriptingObjectPtr objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t source;
    ScriptingObjectPtr animationState;
    AnimatorStateInfo animatorStateInfo;
    AnimatorClipInfo animatorClipInfo;
};

// A call, at a time of a clip, of a named function on the script components of the animated
// GameObject, with at most one argument taken from the event.
struct AnimationEvent
{
    float time = 0;
    EngineString functionName;
    EngineString data; // the string argument
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int intParameter = 0; // also the enum argument
    int messageOptions = 0;

    // Set only while the event's function runs.
    AnimationState* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    // Calls functionName on every script component of the target's game object that has it, enabled
    // or not, in component order. False, and nothing called, when the game object is inactive.
    bool Fire(Tovra::Component& target, AnimationState* state, const AnimatorStateInfo* stateInfo,
              const AnimatorClipInfo* clipInfoSource);
    // The script value of the event and its call context.
    void FillScriptingEvent(ScriptingAnimationEvent& out) const;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Calls fire(event) for each event, of events sorted by time, that playback passes going from
// `from` to `to`. Without a wrap the interval is open at from and closed at to; a wrap over the
// loop's end (or, in reverse, its start) includes neither end.
template <class Events, class Fire>
void ForEachPassedEvent(Events& events, float from, float to, bool reverse, Fire fire)
{
    const size_t count = events.size();
    if (from == to || count == 0)
        return;
    if (!reverse && from < to)
    {
        for (size_t i = 0; i < count && events[i].time <= to; ++i)
            if (events[i].time > from)
                fire(events[i]);
    }
    else if (!reverse)
    {
        for (size_t i = 0; i < count; ++i)
            if (events[i].time > from)
                fire(events[i]);
        for (size_t i = 0; i < count && events[i].time < to; ++i)
            fire(events[i]);
    }
    else if (to < from)
    {
        for (size_t i = count; i-- > 0;)
        {
            if (events[i].time < from && events[i].time >= to)
                fire(events[i]);
            if (events[i].time <= to)
                break;
        }
    }
    else
    {
        for (size_t i = count; i-- > 0;)
            if (events[i].time < from)
                fire(events[i]);
        for (size_t i = count; i-- > 0 && events[i].time > to;)
            fire(events[i]);
    }
}
