#include "Runtime/Animation/Evaluation/ControllerConstant.h"

#include "Runtime/Serialize/FieldRenameRegistry.h"

namespace
{
const StateMachineConstant& StateMachineOf(const ControllerConstant& constant, uint32_t index)
{
    return *constant.m_StateMachineArray[index];
}

template <class T> void FreeIfPresent(T* block, pravik::memory::Allocator& allocator)
{
    if (block != nullptr) allocator.Deallocate(block);
}
template <class T> bool AllPresent(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count)
{
    if (count == 0) return true;
    const OffsetPtr<T>* items = array.Get();
    if (items == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (items[i].IsNull()) return false;
    return true;
}

bool IsDestination(const StateMachineConstant& machine, int32_t destination)
{
    if (destination == kNoDestination) return true;
    if (destination < 0) return false;
    if (destination < kSelectorStateEncoding) return uint32_t(destination) < machine.m_StateConstantCount;
    return uint32_t(destination - kSelectorStateEncoding) < machine.m_SelectorStateConstantCount;
}

const char* FindTransitionError(const StateMachineConstant& machine,
                                const OffsetPtr<OffsetPtr<TransitionConstant>>& list, uint32_t count)
{
    if (!AllPresent(list, count)) return "a transition is missing";
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *list[i];
        if (!AllPresent(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount))
            return "a transition's condition is missing";
        if (!IsDestination(machine, transition.m_DestinationState))
            return "a transition leads to a state that does not exist";
    }
    return nullptr;
}

const char* FindStateMachineError(const StateMachineConstant& machine)
{
    if (!AllPresent(machine.m_StateConstantArray, machine.m_StateConstantCount) ||
        !AllPresent(machine.m_SelectorStateConstantArray, machine.m_SelectorStateConstantCount))
        return "a state is missing";
    if (machine.m_StateConstantCount != 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return "the default state does not exist";
    if (const char* error = FindTransitionError(machine, machine.m_AnyStateTransitionConstantArray,
                                                machine.m_AnyStateTransitionConstantCount))
        return error;
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i];
        if (const char* error = FindTransitionError(machine, state.m_TransitionConstantArray,
                                                    state.m_TransitionConstantCount))
            return error;
        if (state.m_BlendTreeConstantIndexCount != 0 && state.m_BlendTreeConstantIndexArray.IsNull())
            return "a state's blend tree list is missing";
        if (!AllPresent(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount))
            return "a state's blend tree is missing";
        for (uint32_t k = 0; k < state.m_BlendTreeConstantIndexCount; ++k)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[k];
            if (tree != kNoBlendTree && (tree < 0 || uint32_t(tree) >= state.m_BlendTreeConstantCount))
                return "a state names a blend tree that does not exist";
        }
        for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
            if (const char* error = FindBlendTreeError(*state.m_BlendTreeConstantArray[t])) return error;
    }
    for (uint32_t i = 0; i < machine.m_SelectorStateConstantCount; ++i)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[i];
        if (!AllPresent(selector.m_TransitionConstantArray, selector.m_TransitionConstantCount))
            return "a selector transition is missing";
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (!AllPresent(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount))
                return "a selector transition's condition is missing";
            if (!IsDestination(machine, transition.m_Destination))
                return "a selector transition leads to a state that does not exist";
        }
    }
    return nullptr;
}

const char* FindValuesError(const ValueArrayConstant& values)
{
    if (values.m_Count != 0 && values.m_ValueArray.IsNull()) return "its parameter list is missing";
    // Bools and triggers share one array.
    uint32_t counts[10] = {};
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const uint32_t type = values.m_ValueArray[i].m_Type;
        if (type < 10) ++counts[type == kTriggerType ? kBoolType : type];
    }
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        const uint32_t type = value.m_Type == kTriggerType ? uint32_t(kBoolType) : value.m_Type;
        if (type < 10 && counts[type] != 0 && value.m_Index >= counts[type])
            return "a parameter's slot lies outside its values";
    }
    return nullptr;
}
} // namespace

const char* FindControllerConstantError(const ControllerConstant& constant)
{
    if (!AllPresent(constant.m_LayerArray, constant.m_LayerCount) ||
        !AllPresent(constant.m_StateMachineArray, constant.m_StateMachineCount))
        return "a layer or state machine is missing";
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        // A motion set per layer that shares the machine: a larger count is one no data can back.
        const uint32_t layerCount = constant.m_LayerCount > 1 ? constant.m_LayerCount : 1;
        if (StateMachineOf(constant, i).m_MotionSetCount > layerCount)
            return "a state machine has more motion sets than the controller has layers";
        if (const char* error = FindStateMachineError(StateMachineOf(constant, i))) return error;
    }
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex == kNoStateMachine) continue;
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return "a layer names a state machine that does not exist";
        if (layer.m_StateMachineMotionSetIndex >=
            StateMachineOf(constant, layer.m_StateMachineIndex).m_MotionSetCount)
            return "a layer names a motion set its state machine does not have";
    }
    if (const ValueArrayConstant* values = constant.m_Values.Get()) return FindValuesError(*values);
    return nullptr;
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant,
                                         pravik::memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.AllocateRecord<ControllerMemory>();
    if (memory == nullptr) return nullptr;
    memory->m_LayerCount = constant.m_LayerCount;
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    memory->m_StateMachineMemory =
        allocator.AllocateArray<OffsetPtr<StateMachineMemory>>(constant.m_StateMachineCount);
    memory->m_LayerWeights = allocator.AllocateArray<float>(constant.m_LayerCount);
    // A controller without parameters still gets its (empty) values: evaluations read them.
    const ValueArrayConstant noValues{};
    memory->m_Values =
        CreateValueArray(constant.m_Values.IsNull() ? noValues : *constant.m_Values, allocator);
    if (const ValueArray* defaults = constant.m_DefaultValues.Get();
        defaults != nullptr && !memory->m_Values.IsNull())
        CopyValueArray(*defaults, *memory->m_Values);
    if (float* weights = memory->m_LayerWeights.Get())
        for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
            weights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
        for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
            machines[i] = CreateStateMachineMemory(StateMachineOf(constant, i), allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, pravik::memory::Allocator& allocator)
{
    if (memory == nullptr) return;
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            DestroyStateMachineMemory(machines[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    FreeIfPresent(memory->m_LayerWeights.Get(), allocator);
    FreeIfPresent(memory->m_StateMachineMemory.Get(), allocator);
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               pravik::memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.AllocateRecord<ControllerWorkspace>();
    if (workspace == nullptr) return nullptr;
    const uint32_t count = constant.m_StateMachineCount;
    workspace->m_StateMachineCount = count;
    workspace->m_StateMachineWorkspace = allocator.AllocateArray<StateMachineWorkspace*>(count);
    workspace->m_StateMachineOutput = allocator.AllocateArray<StateMachineOutput*>(count);

    const ValueArrayConstant* values = constant.m_Values.Get();
    uint32_t boolCount = 0;
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
        if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
            ++boolCount;
    workspace->m_TriggerResetFlags = allocator.AllocateArray<bool>(boolCount, 1);

    uint32_t largestMotionSetCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t motionSets = StateMachineOf(constant, i).m_MotionSetCount;
        largestMotionSetCount = motionSets > largestMotionSetCount ? motionSets : largestMotionSetCount;
    }
    workspace->m_MotionSetWeights = allocator.AllocateArray<float>(largestMotionSetCount);

    for (uint32_t i = 0; i < count && workspace->m_StateMachineWorkspace != nullptr &&
                         workspace->m_StateMachineOutput != nullptr;
         ++i)
    {
        const StateMachineConstant& machine = StateMachineOf(constant, i);
        workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(allocator);
        StateMachineWorkspace* machineWorkspace =
            CreateStateMachineWorkspace(machine, GetLargestBlendTreeNodeCount(machine), allocator);
        if (machineWorkspace != nullptr)
        {
            machineWorkspace->m_Values = values;
            machineWorkspace->m_TriggerResetFlags = workspace->m_TriggerResetFlags;
        }
        workspace->m_StateMachineWorkspace[i] = machineWorkspace;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, pravik::memory::Allocator& allocator)
{
    if (workspace == nullptr) return;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    FreeIfPresent(workspace->m_MotionSetWeights, allocator);
    FreeIfPresent(workspace->m_TriggerResetFlags, allocator);
    FreeIfPresent(workspace->m_StateMachineWorkspace, allocator);
    FreeIfPresent(workspace->m_StateMachineOutput, allocator);
    allocator.Deallocate(workspace);
}

ControllerEvaluationInput* CreateControllerEvaluationInput(const ControllerConstant& constant,
                                                           pravik::memory::Allocator& allocator)
{
    ControllerEvaluationInput* input = allocator.AllocateRecord<ControllerEvaluationInput>();
    if (input == nullptr) return nullptr;
    input->m_Value = 1.0f;
    input->m_GotoStateRequests = allocator.AllocateArray<GotoStateRequest>(constant.m_LayerCount);
    return input;
}

void DestroyControllerEvaluationInput(ControllerEvaluationInput* input, pravik::memory::Allocator& allocator)
{
    if (input == nullptr) return;
    FreeIfPresent(input->m_GotoStateRequests, allocator);
    allocator.Deallocate(input);
}

void DestroyControllerConstantArrays(ControllerConstant* constant, pravik::memory::Allocator& allocator)
{
    if (constant == nullptr) return;
    FreeConstantPart(constant->m_LayerArray.Get(), allocator);
    FreeConstantPart(constant->m_StateMachineArray.Get(), allocator);
    allocator.Deallocate(constant);
}

void FreeConstantPart(void* block, pravik::memory::Allocator& allocator)
{
    FreeIfPresent(block, allocator);
}

void RegisterControllerConstantRenames()
{
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterStateConstantRenames()
{
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
}
