#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class DirectorPlayer;
class Playable;
class PlayerBinding;
struct PlayableFrameInfo;

// One player's place in a phase: the binding, the player, the root playable's port that feeds the
// player, the root, and the graph hash last seen.
struct DirectorPhaseEntry
{
    PlayerBinding* binding;
    DirectorPlayer* player;
    int outputPort;
    Playable* root;
    uint64_t graphHash;
};

typedef void (*DirectorPhaseCallbackFunction)(dynamic_array<DirectorPhaseEntry>& entries);

struct DirectorPhaseCallback
{
    DirectorPhaseCallbackFunction function;
    dynamic_array<DirectorPhaseEntry> entries = dynamic_array<DirectorPhaseEntry>(kMemDirector);
};

// A player kind's request to be called at a phase.
struct DirectorPhaseCallbackRequest
{
    DirectorPhaseCallbackFunction function;
    int phase;
};

// The script methods the engine calls on one script playable class.
struct ScriptPlayableMethods
{
    ScriptingMethodHandle prepareFrame;
    ScriptingMethodHandle processFrame;
    ScriptingMethodHandle onSetTime;
    ScriptingMethodHandle onSetPlayState;
};

// Advances the clocks of the registered bindings once per frame and per fixed step, and at the
// seven frame phases prepares their graphs and calls the players' phase callbacks. Everything here
// belongs to the main thread except the queues, which any thread may push to: registrations made
// while a phase runs and all removals take effect at the start of the next phase run.
class DirectorManager
{
public:
    enum { kPhaseCount = 7 };

    // Resets the unique-identifier counter.
    DirectorManager();
    // Drains the removals, clears, and frees the pooled connection blocks.
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // -1 when the class declares none of the four methods; else its 1-based entry.
    int16_t GetScriptMethodsIndex(ScriptingClassPtr klass);
    // Null for an index that has no entry.
    const ScriptPlayableMethods* GetScriptMethods(int16_t index) const;

    void AddBinding(PlayerBinding* binding);
    void RemoveBinding(PlayerBinding* binding);
    // Refills the connection pool, then advances the frame-time list by each binding's delta.
    void AdvanceFrameTime();
    // Advances the fixed-time list by the fixed delta time.
    void AdvanceFixedTime();
    void RunPhase(int phase);
    // Answers how many playables the walk entered.
    uint32_t PrepareBinding(DirectorPhaseEntry& entry);
    // Takes out at once the bindings that list the player and no other.
    void OnPlayerDestroyed(DirectorPlayer* player);
    // Forgets the script method cache and destroys every script playable.
    void Clear();
    // Lets every bound player release its playables, then clears.
    void OnShutdown();
    bool IsProcessing() const { return m_Processing; }

    const dynamic_array<PlayerBinding*>& GetFrameTimeBindings() const { return m_FrameTimeBindings; }
    const dynamic_array<PlayerBinding*>& GetFixedTimeBindings() const { return m_FixedTimeBindings; }
    const dynamic_array<DirectorPhaseEntry>& GetParallelEntries(int phase) const { return m_ParallelEntries[phase]; }
    const dynamic_array<DirectorPhaseEntry>& GetMainThreadEntries(int phase) const { return m_MainThreadEntries[phase]; }
    const std::vector<DirectorPhaseCallback>& GetPhaseCallbacks(int phase) const { return m_PhaseCallbacks[phase]; }
    const dynamic_array<Playable*>& GetScriptPlayables() const { return m_ScriptPlayables; }

    // The queues (lock-free stacks, drained newest first).
    static void QueueBindingAdd(PlayerBinding* binding);
    static void QueueBindingRemove(PlayerBinding* binding);
    static void QueuePlayableDestruction(Playable* playable);
    static void QueueScriptPlayable(Playable* playable);
    // 1, 2, 3, ... from the manager's creation on.
    static int32_t GenerateUniqueId();

private:
    void DrainQueues();
    void DrainRemovals();
    void DrainPlayableQueues();
    void DestroyPlayables(dynamic_array<Playable*>& doomed);

    dynamic_array<DirectorPhaseEntry> m_ParallelEntries[kPhaseCount];
    dynamic_array<DirectorPhaseEntry> m_MainThreadEntries[kPhaseCount];
    std::vector<DirectorPhaseCallback> m_PhaseCallbacks[kPhaseCount];
    dynamic_array<PlayerBinding*> m_FrameTimeBindings = dynamic_array<PlayerBinding*>(kMemDirector);
    dynamic_array<PlayerBinding*> m_FixedTimeBindings = dynamic_array<PlayerBinding*>(kMemDirector);
    std::map<ScriptingClassPtr, int16_t> m_ScriptClassMethods;
    dynamic_array<ScriptPlayableMethods> m_ScriptPlayableMethods = dynamic_array<ScriptPlayableMethods>(kMemDirector);
    bool m_Processing = false;
    // Playables the parallel entries' walks entered the last time each phase ran.
    uint32_t m_ParallelPrepareSize[kPhaseCount] = {};
    dynamic_array<Playable*> m_ScriptPlayables = dynamic_array<Playable*>(kMemDirector);
};

DirectorManager* GetDirectorManagerPtr();
void SetDirectorManagerPtr(DirectorManager* manager);
DirectorManager& GetDirectorManager();
// Engine start-up and shut-down: the manager and its nine player-loop hooks.
void CreateDirectorManager();
void DestroyDirectorManager();
