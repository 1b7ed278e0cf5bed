#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class DirectorPlayer;
class Playable;

// A player's binding of a root playable: the clock and frame information its graph is run with.
// Main thread, except AdvanceTime, which the manager's time jobs call for their own binding.
class PlayerBinding
{
public:
    enum TimeUpdateMode
    {
        kTimeUpdateGameTime = 0,
        kTimeUpdateDeltaTime = 1,
        kTimeUpdateUnscaledTime = 2,
        kTimeUpdateManual = 3, // never registered with the manager; only its player advances it
    };

    static PlayerBinding* Create();

    // Connects the root's output port 0 to the player and prepares the graph once; a null root or
    // player logs and binds nothing.
    void Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObjectPtr playerData);
    void Register();
    // Queued: the manager takes the binding out at its next phase run.
    void Unregister();
    // Unregisters; the memory goes when the manager drains its removals.
    void Destroy();
    void SetTimeUpdateMode(int mode);
    // Stored only while not registered.
    void SetEvaluationPhase(int phase);
    void SetTime(double time);
    void AdvanceTime(float delta);

    int GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    int GetEvaluationPhase() const { return m_EvaluationPhase; }
    bool IsRegistered() const { return m_Registered; }
    bool IsDestroyed() const { return m_Destroyed; }
    PlayableFrameInfo& GetFrameInfo() { return m_FrameInfo; }
    const PlayableFrameInfo& GetFrameInfo() const { return m_FrameInfo; }
    int GetPlayerCount() const { return int(m_Players.size()); }
    DirectorPlayer* GetPlayer(int i) const { return m_Players[i]; }
    Playable* GetRootPlayable(int i) const { return m_RootPlayables[i]; }
    uint64_t GetGraphHash(int i) const { return m_GraphHashes[i]; }
    int GetOutputPort(int i) const { return m_OutputPorts[i]; }
    // The manager forgets roots that are destroyed.
    void ClearRootPlayable(int i) { m_RootPlayables[i] = nullptr; }

    // A binding sits in the manager's removal queue at most once; the drain clears the mark.
    void ClearRemovalQueued() { m_RemovalQueued = false; }
    static void Free(PlayerBinding* binding);

private:
    PlayerBinding() = default;
    void QueueRemoval();

    int m_TimeUpdateMode = kTimeUpdateGameTime;
    dynamic_array<DirectorPlayer*> m_Players = dynamic_array<DirectorPlayer*>(kMemDirector);
    dynamic_array<Playable*> m_RootPlayables = dynamic_array<Playable*>(kMemDirector);
    dynamic_array<uint64_t> m_GraphHashes = dynamic_array<uint64_t>(kMemDirector);
    dynamic_array<int> m_OutputPorts = dynamic_array<int>(kMemDirector);
    PlayableFrameInfo m_FrameInfo;
    int m_EvaluationPhase = 2;
    bool m_Registered = false;
    bool m_Destroyed = false;
    bool m_RemovalQueued = false;
    ScriptingGCHandle m_PlayerDataHandle = 0;
};
