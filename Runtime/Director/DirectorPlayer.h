#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Playable;
class PlayerBinding;
struct PlayableFrameInfo;

// The abstract behaviour that plays one root playable through its binding; the animator derives
// from it. A plain player runs the graph's ProcessFrame pass at phase 2. Stores nothing of its own.
class DirectorPlayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour, 320, "DirectorPlayer")

public:
    explicit DirectorPlayer(MemoryLabel label) : Behaviour(label) {}
    // The binding is gone by now: CleanupBeforeDestroy destroyed it.
    ~DirectorPlayer() override = default;

    // Start-up and shut-down of the class: the director manager.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    virtual void CollectPhaseCallbacks(dynamic_array<DirectorPhaseCallbackRequest>& requests);
    virtual void OnGraphTopologyChanged(PlayableFrameInfo& info, Playable* root, int outputPort);
    virtual int GetTimeUpdateMode() { return 1; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Replaces the binding with one of the root playable; the player data reaches scripts'
    // ProcessFrame.
    virtual void Play(Playable* root, ScriptingObjectPtr playerData);
    virtual void Stop();
    virtual void ReleasePlayables() {}
    virtual void UpdateEvaluationPhase();

    PlayerBinding* GetBinding() const { return m_Binding; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    PlayerBinding* m_Binding = nullptr;
};
