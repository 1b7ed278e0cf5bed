#pragma once
// Walks an accepted muscle clip whole: every key stream sampled, every dense sample, constant and
// human curve index read, so that a clip a loader accepted never leads a sampler outside its
// arrays.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"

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
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip->m_StreamedClip, memory, allocator);
    std::vector<float> values(clip->m_StreamedClip.m_CurveCount);
    for (float t : {0.0f, 0.5f, 100.0f})
        StreamedClipSampleAll(clip->m_StreamedClip, memory, t, values.data());
    ReleaseStreamedClipMemory(memory, allocator);
    volatile float sum = 0;
    for (uint32_t i = 0; i < clip->m_DenseClip.m_SampleArraySize; ++i)
        sum = sum + clip->m_DenseClip.m_SampleArray[i];
    for (uint32_t i = 0; i < clip->m_ConstantClip.m_DataSize; ++i)
        sum = sum + clip->m_ConstantClip.m_Data[i];
    if (const ValueArrayConstant* binding = clip->m_Binding.Get())
        for (uint32_t i = 0; i < binding->m_Count; ++i)
            sum = sum + float(binding->m_ValueArray[i].m_ID);
}
