#pragma once
#include "Runtime/Objects/Behaviour.h"

// What a player needs of the playable graph it owns: that it can be destroyed. The animation
// code's graph derives from it and is made under the "Director" memory label.
class DirectorPlayableGraph
{
public:
    virtual ~DirectorPlayableGraph() = default;
};

// The abstract behaviour that plays a graph of playables; the animator derives from it. Playing,
// stopping and the graph itself belong to the animation code. Adds no stored fields.
class DirectorPlayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour, 320, "DirectorPlayer")

public:
    explicit DirectorPlayer(MemoryLabel label) : Behaviour(label) {}
    // The graph is gone by now: CleanupBeforeDestroy released it.
    ~DirectorPlayer() override = default;

    void CleanupBeforeDestroy() override;

    DirectorPlayableGraph* GetPlayableGraph() const { return m_PlayableGraph; }
    // Takes ownership of a graph made under kMemDirector, releasing the one held before.
    void AdoptPlayableGraph(DirectorPlayableGraph* graph);
    // Destroys the graph, if any; the player then plays nothing.
    void ReleasePlayableGraph();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    DirectorPlayableGraph* m_PlayableGraph = nullptr;
};
