#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"
#include "Runtime/Animation/Evaluation/ClipSampling.h"

// What sampling the clips of an Animator's value set needs: per clip entry its clip memory (null
// for an entry without a clip or a muscle clip) and one output sized for the largest curve count.
// The Animator's clip playables sample into that output in turn (one job evaluates a graph), so no
// evaluation allocates one; playables of the same clip share its memory.
struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput m_ClipOutput = {nullptr};
};

// With `boundCurveCounts` each clip memory copies as many constants as the entry binds (the whole
// clip for an entry without a count); otherwise the whole clip.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSetClip* clips, uint32_t count, bool boundCurveCounts,
                                             pravik::memory::Allocator& allocator);
// Null does nothing.
void DestroyAnimationSetMemory(AnimationSetMemory* memory, pravik::memory::Allocator& allocator);
