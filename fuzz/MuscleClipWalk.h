#pragma once
// Walks an accepted muscle clip whole: the clip sampled whole and curve by curve, its root motion
// evaluated, every dense sample, constant and human curve index read, so that a clip a loader
// accepted never leads a sampler outside its arrays.
#include <cstdint>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/ClipRootMotion.h"

inline void CheckMuscleClip(bool condition)
{
    if (!condition) __builtin_trap();
}

inline void WalkAcceptedMuscleClip(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    const uint32_t curveCount = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    for (int32_t index : constant.m_IndexArray)
        CheckMuscleClip(index >= -1 && index < int64_t(curveCount));
    if (clip == nullptr)
        return;
    pravik::memory::PravikAllocator allocator;
    ClipMemory* memory = CreateClipMemory(*clip, curveCount, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    volatile float sum = 0;
    float previous = -0.25f;
    for (float t : {0.0f, 0.5f, 100.0f, -3.0f})
    {
        EvaluateClip(*clip, *memory, t, *output);
        for (uint32_t c = 0; c < curveCount; ++c)
            sum = sum + EvaluateClipCurve(*clip, t, *memory, c);
        const ClipTimeInfo info = {t, previous, 0, 0.0f, 1.0f, false, 0.0f};
        MotionOutput motion;
        MotionOutputReset(motion);
        EvaluatePreviousTransforms(constant, info, motion, *memory);
        xform root;
        EvaluateClipRootMotion(constant, info, output->m_Values, motion, root, *memory);
        EvaluateGenericRootMotion(constant, info, motion, *memory);
        previous = t;
    }
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
    for (uint32_t i = 0; i < clip->m_DenseClip.m_SampleArraySize; ++i)
        sum = sum + clip->m_DenseClip.m_SampleArray[i];
    for (uint32_t i = 0; i < clip->m_ConstantClip.m_DataSize; ++i)
        sum = sum + clip->m_ConstantClip.m_Data[i];
    if (const ValueArrayConstant* binding = clip->m_Binding.Get())
        for (uint32_t i = 0; i < binding->m_Count; ++i)
            sum = sum + float(binding->m_ValueArray[i].m_ID);
}
