#include "Runtime/Animation/Bindings/AnimationSetMemory.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/Clips/AnimationClip.h"

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSetClip* clips, uint32_t count, bool boundCurveCounts,
                                             pravik::memory::Allocator& allocator)
{
    auto* memory = new (allocator.AllocateRecord<AnimationSetMemory>()) AnimationSetMemory();
    memory->m_ClipCount = count;
    memory->m_ClipMemory = allocator.AllocateArray<ClipMemory*>(count);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ClipMuscleConstant* muscle = clips[i].m_Clip != nullptr ? clips[i].m_Clip->GetRuntimeAsset() : nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        const uint32_t curves = ClipCurveCount(*muscle);
        const uint32_t bound =
            boundCurveCounts && clips[i].m_CurveCount != kAllClipCurves ? uint32_t(clips[i].m_CurveCount) : curves;
        memory->m_ClipMemory[i] = CreateClipMemory(*muscle->m_Clip, bound, allocator);
        largest = std::max(largest, curves);
    }
    memory->m_ClipOutput.m_Values = allocator.AllocateArray<float>(largest, 4);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, pravik::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_ClipCount; ++i)
        DestroyClipMemory(memory->m_ClipMemory[i], allocator);
    allocator.Deallocate(memory->m_ClipMemory);
    allocator.Deallocate(memory->m_ClipOutput.m_Values);
    allocator.Deallocate(memory);
}
