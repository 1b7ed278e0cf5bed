#pragma once
#include <cstddef>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Objects/PPtr.h"

class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfoSource;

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
    const AnimatorClipInfoSource* animatorClipInfo = nullptr;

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
void ForEachPassedEvent(const Events& events, float from, float to, bool reverse, Fire fire)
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
