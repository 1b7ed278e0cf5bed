#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

struct ClipMuscleConstant;

// Sampling a muscle clip into one float per curve, in the clip's curve index space: streamed
// curves, then dense curves, then constant curves.

// One sampler's state for one clip: the streamed keys in force and how many constant curves a
// whole-clip evaluation copies (the bound curves past the streamed and dense ones).
struct ClipMemory
{
    StreamedClipMemory m_StreamedCache;
    uint32_t m_ConstantCopyCount;
};

// One value per curve of the clip; null for a clip without curves.
struct ClipOutput
{
    float* m_Values;
};

// The constant copy count is held inside the clip's constant curves, so a bound count that is too
// large or too small for the clip never reads past them.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t boundCurveCount, pravik::memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, pravik::memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, pravik::memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, pravik::memory::Allocator& allocator);

// Streamed, dense and constant curves of the muscle clip's curves (0 without curves).
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);

// Every streamed and dense curve at `time`, then the memory's constant copy count of constants.
void EvaluateClip(const Clip& clip, ClipMemory& memory, float time, ClipOutput& output);
// One curve at `time`; the index below the clip's curve count.
float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve);
