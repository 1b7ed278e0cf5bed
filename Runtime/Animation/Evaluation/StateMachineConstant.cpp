#include "Runtime/Animation/Evaluation/StateMachineConstant.h"

#include <initializer_list>

namespace
{
void FreeArrays(std::initializer_list<void*> arrays, void* record, pravik::memory::Allocator& allocator)
{
    for (void* array : arrays)
        if (array != nullptr) allocator.Deallocate(array);
    allocator.Deallocate(record);
}
} // namespace

void DestroyStateMachineConstant(StateMachineConstant* constant, pravik::memory::Allocator& allocator)
{
    if (constant == nullptr) return;
    FreeArrays({constant->m_StateConstantArray.Get(), constant->m_AnyStateTransitionConstantArray.Get(),
                constant->m_SelectorStateConstantArray.Get()},
               constant, allocator);
}

void DestroyStateConstant(StateConstant* state, pravik::memory::Allocator& allocator)
{
    if (state == nullptr) return;
    FreeArrays({state->m_TransitionConstantArray.Get(), state->m_BlendTreeConstantIndexArray.Get(),
                state->m_BlendTreeConstantArray.Get()},
               state, allocator);
}

int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        if (state.m_NameID == id || state.m_PathID == id || state.m_FullPathID == id) return int32_t(i);
    }
    return -1;
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount) return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index == kNoBlendTree || uint32_t(index) >= state.m_BlendTreeConstantCount) return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
        for (uint32_t k = 0; k < constant.m_MotionSetCount; ++k)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*constant.m_StateConstantArray[i], k))
                largest = tree->m_NodeCount > largest ? tree->m_NodeCount : largest;
    return largest;
}
