#pragma once
#include <cstdint>

class Playable;
struct PlayableFrameInfo;

typedef void (*PlayableVisitCallback)(const PlayableFrameInfo& info, Playable* playable, Playable* parent,
                                      intptr_t a, intptr_t b, intptr_t c);

// The state of one traversal: what it calls, and what it learnt of the graph.
struct PlayableGraphVisitor
{
    PlayableVisitCallback callback = nullptr;
    bool parallel = true;
    uint64_t graphHash = 0;
    // Playables entered, whatever their weight: what the walk cost.
    uint32_t entered = 0;
    bool followPlaying = false;
    bool cycleReported = false;
};

// A depth-first, pre-order walk from `root`: the callback reaches every playable whose path weight
// (the product of the input weights from the root) is above 0. Inputs are entered when their
// weight is above 0, or, with followPlaying, when they are playing. The graph hash mixes in which
// playable sits at which input position along every followed path, never the weights. A playable
// already on the path is not entered again (one error per traversal).
void VisitPlayableGraph(PlayableGraphVisitor& visitor, const PlayableFrameInfo& info, Playable* root, intptr_t a,
                        intptr_t b, intptr_t c);

// One input's share of the hash: its 1-based position rotates the scrambled pointer value.
uint64_t PlayableGraphHashTerm(const Playable* input, int position);

// The PrepareFrame pass's callback: Playable::PrepareFrame with the parent.
void PrepareFrameVisit(const PlayableFrameInfo& info, Playable* playable, Playable* parent, intptr_t, intptr_t,
                       intptr_t);
