#pragma once
#include <cstdint>

class AnimationClip;
class Playable;
struct StateMachineMemory;

// State event codes, written to a state machine's output and to the clip playables of its states.
enum StateEventCode : uint32_t
{
    kStateEventEntered = 25,
    kStateEventLeft = 26,
    kStateEventPlaying = 28,
    kStateEventNone = 128,
};

// What a state machine writes into a clip playable of one of its states; the clip playable reads
// it when it evaluates and fires events.
struct StateClipFields
{
    float m_ClipLength = 0.0f; // seconds; set by the clip playable from its clip
    uint32_t m_EventCode = kStateEventNone;
    float m_Time = 0.0f; // seconds
    float m_PreviousTime = 0.0f;
    const StateMachineMemory* m_Memory = nullptr;
    bool m_FlagB = false;
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f; // the state's, in seconds
    float m_Speed = 0.0f;    // the state's own
    float m_SpeedModifier = 0.0f;
    float m_TimeScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    uint32_t m_StateIDs[4] = {}; // name, path, full path, tag
    bool m_FlagC = false;
};

// The playables a state machine makes, changes and destroys: a mixer per state and motion set
// holding one clip playable per clip leaf of the state's blend tree, and pose playables that hold
// the pose they start with. The animation playables provide them; a state machine links them with
// the playable graph's own operations.
class StateMachinePlayables
{
public:
    virtual ~StateMachinePlayables() = default;
    virtual Playable* CreateMixerPlayable() = 0;
    // Paused, with event code 128 and time scale 1.
    virtual Playable* CreateClipPlayable(AnimationClip* clip) = 0;
    // `interrupted`: it stands in for a state's motion that a transition interrupted.
    virtual Playable* CreatePosePlayable(bool interrupted) = 0;
    // Null for a playable that is not a clip playable.
    virtual StateClipFields* GetClipFields(Playable* playable) = 0;
    // The playable's inputs first, depth first, then itself; null does nothing.
    virtual void DestroySubtree(Playable* playable) = 0;
};

// Whoever passes state machine behaviour messages on: it also answers whether an evaluation may go
// on after a message (a behaviour may have changed or destroyed the controller).
class StateMachineBehaviourSender
{
public:
    enum : int
    {
        kMessageSubStateMachineEnter = 32,
        kMessageSubStateMachineExit = 64,
    };
    virtual ~StateMachineBehaviourSender() = default;
    virtual bool ContinueEvaluation() = 0;
    virtual bool AcceptsMessages() = 0;
    virtual void SendStateMachineMessage(uint32_t stateMachineID, int32_t layerIndex, int message) = 0;
};
