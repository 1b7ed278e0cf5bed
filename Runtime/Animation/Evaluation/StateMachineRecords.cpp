#include "Runtime/Animation/Evaluation/StateMachineRecords.h"

#include <initializer_list>

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             pravik::memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.AllocateRecord<StateMachineMemory>();
    if (memory == nullptr) return nullptr;
    memory->m_TransitionIndex = -1;
    memory->m_TransitionSourceStateIndex = -1;
    memory->m_TransitionType = kTransitionTypeNormal;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray = allocator.AllocateArray<float>(constant.m_MotionSetCount);
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, pravik::memory::Allocator& allocator)
{
    if (memory == nullptr) return;
    if (float* weights = memory->m_MotionSetAutoWeightArray.Get()) allocator.Deallocate(weights);
    allocator.Deallocate(memory);
}

StateMachineOutput* CreateStateMachineOutput(pravik::memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.AllocateRecord<StateMachineOutput>();
    if (output == nullptr) return nullptr;
    output->m_CurrentEventCode = kStateEventNone;
    output->m_NextEventCode = kStateEventNone;
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, pravik::memory::Allocator& allocator)
{
    if (output != nullptr) allocator.Deallocate(output);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t leafCapacity,
                                                   pravik::memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.AllocateRecord<StateMachineWorkspace>();
    if (workspace == nullptr) return nullptr;
    const uint32_t count = constant.m_MotionSetCount;
    const uint32_t nodeCount = GetLargestBlendTreeNodeCount(constant);
    workspace->m_BlendTreeInputs = allocator.AllocateArray<BlendTreeInput*>(count);
    workspace->m_BlendTreeOutputs = allocator.AllocateArray<BlendTreeOutput*>(count);
    workspace->m_BlendTreeWorkspaces = allocator.AllocateArray<BlendTreeWorkspace*>(count);
    if (count != 0 && (workspace->m_BlendTreeInputs == nullptr || workspace->m_BlendTreeOutputs == nullptr ||
                       workspace->m_BlendTreeWorkspaces == nullptr))
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    workspace->m_MotionSetCount = count;
    for (uint32_t k = 0; k < count; ++k)
    {
        workspace->m_BlendTreeInputs[k] = CreateBlendTreeInput(allocator);
        workspace->m_BlendTreeOutputs[k] = CreateBlendTreeOutput(leafCapacity, allocator);
        workspace->m_BlendTreeWorkspaces[k] = CreateBlendTreeWorkspace(nodeCount, allocator);
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, pravik::memory::Allocator& allocator)
{
    if (workspace == nullptr) return;
    for (uint32_t k = 0; k < workspace->m_MotionSetCount; ++k)
    {
        DestroyBlendTreeInput(workspace->m_BlendTreeInputs[k], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutputs[k], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaces[k], allocator);
    }
    for (void* array :
         {static_cast<void*>(workspace->m_BlendTreeInputs), static_cast<void*>(workspace->m_BlendTreeOutputs),
          static_cast<void*>(workspace->m_BlendTreeWorkspaces)})
        if (array != nullptr) allocator.Deallocate(array);
    allocator.Deallocate(workspace);
}
