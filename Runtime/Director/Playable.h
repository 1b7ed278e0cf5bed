#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class AnimationPlayable;
class DirectorPlayer;
struct PlayableFrameInfo;

// 1 is playing (the state at construction); any other value is not playing.
typedef int32_t PlayState;
enum : PlayState
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
};

// The reserved output target of a port bound to a player: distinct from null and from every
// playable, and never dereferenced.
Playable* PlayerMarker();

// A node of the playable graph: ordered inputs with weights, ordered output ports, a play state,
// and the script object standing for it (none for the engine's own playables). Graph changes,
// script callbacks and destruction belong to the main thread; PrepareFrame of playables without
// script methods may run on workers.
class Playable
{
public:
    // With a script object: a strong handle keeps it alive, its class's script methods are looked
    // up and the playable is queued for the manager's list of script playables.
    explicit Playable(ScriptingObjectPtr scriptObject = nullptr);
    // The same with a new object of the managed class, made without running a constructor; none
    // for no class.
    explicit Playable(ScriptingClassPtr managedClass);
    // Returns the connections block to the pool.
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool CanPrepareInParallel() const { return m_ScriptMethodsIndex == -1; }
    virtual void PrepareFrame(const PlayableFrameInfo& info, Playable* parent);
    // Passes the time on to every input.
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    // Stores the state and passes it on to every input.
    virtual void SetPlayState(PlayState state);
    virtual PlayState GetPlayState() const { return m_PlayState; }
    virtual void ProcessFrame(int outputPort, const PlayableFrameInfo& info, DirectorPlayer* player, intptr_t extra);
    // Passed on to every input; a kind that acts on the three values overrides it.
    virtual void ForwardToInputs(int32_t a, int32_t b, int32_t c);
    virtual void ReleaseResources();
    virtual bool SetInputConnection(Playable* input, int port);
    virtual bool SetOutputConnection(Playable* target, int port);
    // The animation playable this is, or null: graph walks ask it of every input each frame, and a
    // type query per input costs more than the walk.
    virtual AnimationPlayable* AsAnimationPlayable() { return nullptr; }

    // Child's output port to the parent's input port (-1: append an input / output 0). A parent
    // input set before the child's output refuses stays set.
    static bool Connect(Playable* child, Playable* parent, int childOutputPort, int parentInputPort);
    // Empties the input entry (its weight and the count stay) and the child's port that fed it.
    static void Disconnect(Playable* playable, int inputIndex);
    // Disconnects every input and drops the entries; the output ports stay.
    void ClearInputs();

    // A negative weight or an index outside the inputs is ignored.
    void SetInputWeight(int index, float weight);
    // -1 outside the inputs. Inline, as GetInput: graph walks ask for both of every input each frame.
    float GetInputWeight(int index) const
    {
        return index >= 0 && index < GetInputCount() ? m_Connections->inputs[index].weight : -1.0f;
    }
    int GetInputCount() const { return int(m_Connections->inputs.size()); }
    int GetOutputCount() const { return int(m_Connections->outputs.size()); }
    // Null outside the range.
    Playable* GetInput(int index) const
    {
        return index >= 0 && index < GetInputCount() ? m_Connections->inputs[index].playable : nullptr;
    }
    Playable* GetOutput(int index) const;
    int GetConnectionsSizeClass() const { return m_Connections->sizeClass; }

    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject; }
    int16_t GetScriptMethodsIndex() const { return m_ScriptMethodsIndex; }
    // Unique among live playables; identities of destroyed playables are reused.
    uint32_t GetIdentity() const { return m_Identity; }

    // Queues the playable for destruction at the manager's next phase run; only the first call
    // queues, so releasing twice is harmless. Safe from any thread (finalisers release playables).
    void QueueForDestruction();
    // Marks a playable about to be destroyed; then ClearLinksToDestroying empties every input and
    // output entry of the other live playables that points at a marked one, so that no link
    // outlives its playable (scripts may release a playable without disconnecting it).
    void MarkDestroying() { m_Destroying = true; }
    bool IsDestroying() const { return m_Destroying; }
    static void ClearLinksToDestroying();
    // Takes the script object's link to this playable away (the script object keeps living).
    void DetachScriptObject();

private:
    void AttachScriptObject(ScriptingObjectPtr scriptObject);
    void CallScriptTime(double time);
    void CallScriptPlayState(PlayState state);

    ScriptingObjectPtr m_ScriptObject = nullptr;
    PlayableConnections* m_Connections = nullptr;
    PlayState m_PlayState = kPlayStatePlaying;
    int16_t m_ScriptMethodsIndex = -1; // -1 none, 0 not looked up, n entry n of the manager's table
    ScriptingGCHandle m_ScriptObjectHandle = 0;
    uint32_t m_Identity = 0;
    std::atomic<bool> m_QueuedForDestruction{false};
    bool m_Destroying = false;
    bool m_Propagating = false; // passing a time or state on to the inputs
};
