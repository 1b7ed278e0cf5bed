#include "Runtime/Director/PlayableGraphVisitor.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Director/Playable.h"

namespace
{
// A playable on the current path, linked from the deepest up, on the walk's own stack.
struct PlayablePathLink
{
    Playable* playable;
    const PlayablePathLink* parent;
};

bool IsOnPath(const PlayablePathLink* path, const Playable* playable)
{
    for (; path != nullptr; path = path->parent)
        if (path->playable == playable)
            return true;
    return false;
}

void Visit(PlayableGraphVisitor& visitor, const PlayableFrameInfo& info, Playable* playable,
           const PlayablePathLink* path, intptr_t a, intptr_t b, intptr_t c, float weight)
{
    if (playable == nullptr || playable == PlayerMarker())
        return;
    if (IsOnPath(path, playable))
    {
        if (!visitor.cycleReported)
            ErrorString("A playable graph has a cycle: a playable is its own input; the graph is not walked "
                        "around it again");
        visitor.cycleReported = true;
        return;
    }
    ++visitor.entered;
    if (visitor.parallel && !playable->CanPrepareInParallel())
        visitor.parallel = false;
    Playable* parent = path != nullptr ? path->playable : nullptr;
    if (weight > 0.0f)
        visitor.callback(info, playable, parent, a, b, c);
    const PlayablePathLink link{playable, path};
    for (int i = 0; i < playable->GetInputCount(); ++i)
    {
        Playable* input = playable->GetInput(i);
        const float inputWeight = playable->GetInputWeight(i);
        visitor.graphHash ^= PlayableGraphHashTerm(input, i + 1);
        const bool followed = input != nullptr && input != PlayerMarker() && visitor.followPlaying &&
                              input->GetPlayState() == kPlayStatePlaying;
        if (followed || inputWeight > 0.0f)
            Visit(visitor, info, input, &link, a, b, c, inputWeight * weight);
    }
}
} // namespace

uint64_t PlayableGraphHashTerm(const Playable* input, int position)
{
    if (input == nullptr)
        return 0;
    const uint64_t scrambled = uint64_t(reinterpret_cast<uintptr_t>(input)) * 0x106689D45497FDB5ull;
    const unsigned rotation = unsigned(position) & 63u;
    return rotation == 0 ? scrambled : (scrambled << rotation) | (scrambled >> (64u - rotation));
}

void VisitPlayableGraph(PlayableGraphVisitor& visitor, const PlayableFrameInfo& info, Playable* root, intptr_t a,
                        intptr_t b, intptr_t c)
{
    visitor.graphHash = 0;
    visitor.entered = 0;
    visitor.parallel = true;
    Visit(visitor, info, root, nullptr, a, b, c, 1.0f);
}

void PrepareFrameVisit(const PlayableFrameInfo& info, Playable* playable, Playable* parent, intptr_t, intptr_t,
                       intptr_t)
{
    playable->PrepareFrame(info, parent);
}
