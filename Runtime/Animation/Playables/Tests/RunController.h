#pragma once
// A two-layer controller built in code, and its layer 0 timeline computed in seconds: idle (clip
// 0) and walk (clip 1) on layer 0 fade into each other over kRunFade seconds when kRunSpeed
// crosses 0.5; layer 1 plays one state over a given clip, overriding at kRunWaveWeight.
#include <cstdint>

#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"

enum : uint32_t
{
    kRunSpeed = 61,
    // State names; their full path identifiers are the name's + 2.
    kRunIdle = 10,
    kRunWalk = 20,
    kRunWave = 30,
};
inline constexpr double kRunFade = 0.26;      // seconds, both ways
inline constexpr double kRunWaveWeight = 0.5; // layer 1

inline ControllerDesc RunController(int32_t waveClip)
{
    TransitionDesc toWalk = ConditionTransition(1, {{kConditionModeGreater, kRunSpeed, 0.5f}}, float(kRunFade));
    TransitionDesc toIdle = ConditionTransition(0, {{kConditionModeLess, kRunSpeed, 0.5f}}, float(kRunFade));
    toWalk.fixedDuration = toIdle.fixedDuration = true;
    MachineDesc locomotion;
    locomotion.states = {ClipState(kRunIdle, 0, {toWalk}), ClipState(kRunWalk, 1, {toIdle})};
    MachineDesc gestures;
    gestures.states = {ClipState(kRunWave, waveClip)};
    ControllerDesc desc;
    desc.machines = {locomotion, gestures};
    desc.layers = {LayerDesc{0}, LayerDesc{1, 0, float(kRunWaveWeight)}};
    desc.parameters = {{kRunSpeed, kFloatType}};
    return desc;
}

// Layer 0's machine in seconds: a condition starts a fade at progress 0; the fade ends when its
// progress reaches 1, and the next step the new state holds the mixer's first input alone. Times
// are normalised by the clip lengths of idle and walk.
struct RunTimeline
{
    double lengths[2];
    int current = 0, next = -1, side0 = 0, side1 = -1;
    double time = 0.0, nextTime = 0.0, progress = 0.0;
    bool inTransition = false, swapPending = false;

    void Step(double dt, double speed)
    {
        if (swapPending)
        {
            side0 = side1;
            side1 = -1;
            swapPending = false;
        }
        time += dt / lengths[current];
        if (!inTransition)
        {
            const int target = current == 0 ? (speed > 0.5 ? 1 : -1) : (speed < 0.5 ? 0 : -1);
            if (target >= 0)
            {
                inTransition = true;
                next = side1 = target;
                progress = 0.0;
                nextTime = 0.0;
            }
        }
        else
        {
            progress += dt / kRunFade;
            nextTime += dt / lengths[next];
        }
        if (inTransition && progress >= 1.0)
        {
            current = next;
            time = nextTime;
            inTransition = false;
            swapPending = true;
        }
    }

    // The mixer's inputs: `side0` at `time` with weight 1 - w and `side1` (when not -1) with w at
    // `Side1Time()`; after a fade ended, side 1 alone until the swap.
    double Side1Weight() const { return inTransition ? progress : 1.0; }
    double Side0Weight() const { return side1 < 0 ? 1.0 : (inTransition ? 1.0 - progress : 0.0); }
    double Side1Time() const { return inTransition ? nextTime : time; }
};
