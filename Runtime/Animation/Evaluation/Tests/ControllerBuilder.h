#pragma once
// Controllers described by value and built in code the way a loaded constant is laid out: every
// record and array in one arena, linked by OffsetPtrs. Also the serialized-file writer's sample.
#include <vector>

#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Tests/BlendTreeTestSupport.h"

struct ConditionDesc
{
    uint32_t mode;
    uint32_t parameter;
    float threshold = 0.0f;
};

struct TransitionDesc
{
    int32_t destination;
    std::vector<ConditionDesc> conditions;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitTime = 0.0f;
    bool hasExitTime = false;
    bool fixedDuration = false;
    uint32_t interruption = kInterruptionNone;
    bool ordered = false;
    bool toSelf = false;
};

struct StateDesc
{
    uint32_t id; // name; path and full path are id + 1 and id + 2
    std::vector<TransitionDesc> transitions;
    std::vector<std::vector<BlendNodeDesc>> trees; // per motion set; an empty tree is none
    float speed = 1.0f;
    uint32_t speedParameter = 0;
    uint32_t mirrorParameter = 0;
    uint32_t cycleOffsetParameter = 0;
    float cycleOffset = 0.0f;
    bool mirror = false;
    bool flagA = false;
    bool flagB = true;
    bool flagC = false;
};

struct SelectorTransitionDesc
{
    int32_t destination;
    std::vector<ConditionDesc> conditions;
};

struct SelectorDesc
{
    uint32_t id;
    bool entry;
    std::vector<SelectorTransitionDesc> transitions;
};

struct MachineDesc
{
    std::vector<StateDesc> states;
    std::vector<TransitionDesc> anyState;
    std::vector<SelectorDesc> selectors;
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;
};

struct LayerDesc
{
    uint32_t machine;
    uint32_t motionSet = 0;
    float weight = 1.0f;
    bool syncedTiming = false;
};

struct ParameterDesc
{
    uint32_t id;
    uint32_t type;
};

struct ControllerDesc
{
    std::vector<LayerDesc> layers;
    std::vector<MachineDesc> machines;
    std::vector<ParameterDesc> parameters;
};

namespace controller_builder
{
template <class T, class Desc, class Build>
void BuildList(const std::vector<Desc>& descs, uint32_t& count, OffsetPtr<OffsetPtr<T>>& array,
               pravik::memory::Allocator& arena, Build build)
{
    count = uint32_t(descs.size());
    OffsetPtr<T>* items = arena.AllocateArray<OffsetPtr<T>>(descs.size());
    array = items;
    for (size_t i = 0; i < descs.size(); ++i)
    {
        T* item = arena.AllocateRecord<T>();
        build(descs[i], *item);
        items[i] = item;
    }
}

inline void BuildConditions(const std::vector<ConditionDesc>& descs, uint32_t& count,
                            OffsetPtr<OffsetPtr<ConditionConstant>>& array, pravik::memory::Allocator& arena)
{
    BuildList(descs, count, array, arena,
              [](const ConditionDesc& desc, ConditionConstant& condition) {
                  condition = {desc.mode, desc.parameter, desc.threshold};
              });
}

inline void BuildTransitions(const std::vector<TransitionDesc>& descs, uint32_t& count,
                             OffsetPtr<OffsetPtr<TransitionConstant>>& array,
                             pravik::memory::Allocator& arena)
{
    BuildList(descs, count, array, arena,
              [&arena](const TransitionDesc& desc, TransitionConstant& t)
              {
                  BuildConditions(desc.conditions, t.m_ConditionConstantCount, t.m_ConditionConstantArray,
                                  arena);
                  t.m_DestinationState = desc.destination;
                  t.m_TransitionDuration = desc.duration;
                  t.m_TransitionOffset = desc.offset;
                  t.m_ExitTime = desc.exitTime;
                  t.m_HasExitTime = desc.hasExitTime;
                  t.m_HasFixedDuration = desc.fixedDuration;
                  t.m_InterruptionSource = desc.interruption;
                  t.m_OrderedInterruption = desc.ordered;
                  t.m_CanTransitionToSelf = desc.toSelf;
              });
}

inline void BuildState(const StateDesc& desc, StateConstant& state, pravik::memory::Allocator& arena)
{
    BuildTransitions(desc.transitions, state.m_TransitionConstantCount, state.m_TransitionConstantArray,
                     arena);
    state.m_BlendTreeConstantIndexCount = uint32_t(desc.trees.size());
    int32_t* indices = arena.AllocateArray<int32_t>(desc.trees.size());
    state.m_BlendTreeConstantIndexArray = indices;
    uint32_t treeCount = 0;
    for (const std::vector<BlendNodeDesc>& tree : desc.trees)
        treeCount += tree.empty() ? 0 : 1;
    state.m_BlendTreeConstantCount = treeCount;
    OffsetPtr<BlendTreeConstant>* trees = arena.AllocateArray<OffsetPtr<BlendTreeConstant>>(treeCount);
    state.m_BlendTreeConstantArray = trees;
    uint32_t next = 0;
    for (size_t k = 0; k < desc.trees.size(); ++k)
    {
        indices[k] = desc.trees[k].empty() ? kNoBlendTree : int32_t(next);
        if (!desc.trees[k].empty()) trees[next++] = BuildBlendTree(desc.trees[k], arena);
    }
    state.m_NameID = desc.id;
    state.m_PathID = desc.id + 1;
    state.m_FullPathID = desc.id + 2;
    state.m_TagID = desc.id + 3;
    state.m_SpeedParamID = desc.speedParameter;
    state.m_MirrorParamID = desc.mirrorParameter;
    state.m_CycleOffsetParamID = desc.cycleOffsetParameter;
    state.m_Speed = desc.speed;
    state.m_CycleOffset = desc.cycleOffset;
    state.m_Mirror = desc.mirror;
    state.m_FlagA = desc.flagA;
    state.m_FlagB = desc.flagB;
    state.m_FlagC = desc.flagC;
}

inline void BuildMachine(const MachineDesc& desc, StateMachineConstant& machine,
                         pravik::memory::Allocator& arena)
{
    BuildList(desc.states, machine.m_StateConstantCount, machine.m_StateConstantArray, arena,
              [&arena](const StateDesc& state, StateConstant& built) { BuildState(state, built, arena); });
    BuildTransitions(desc.anyState, machine.m_AnyStateTransitionConstantCount,
                     machine.m_AnyStateTransitionConstantArray, arena);
    BuildList(desc.selectors, machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray,
              arena,
              [&arena](const SelectorDesc& selector, SelectorStateConstant& built)
              {
                  built.m_FullPathID = selector.id;
                  built.m_IsEntry = selector.entry;
                  BuildList(selector.transitions, built.m_TransitionConstantCount,
                            built.m_TransitionConstantArray, arena,
                            [&arena](const SelectorTransitionDesc& t, SelectorTransitionConstant& out)
                            {
                                out.m_Destination = t.destination;
                                BuildConditions(t.conditions, out.m_ConditionConstantCount,
                                                out.m_ConditionConstantArray, arena);
                            });
              });
    machine.m_DefaultState = desc.defaultState;
    machine.m_MotionSetCount = desc.motionSets;
}
} // namespace controller_builder

// The parameters' defaults are those of a new value array; a test sets others through
// m_DefaultValues.
inline ControllerConstant* BuildController(const ControllerDesc& desc, pravik::memory::Allocator& arena)
{
    using namespace controller_builder;
    ControllerConstant* constant = arena.AllocateRecord<ControllerConstant>();
    BuildList(desc.layers, constant->m_LayerCount, constant->m_LayerArray, arena,
              [](const LayerDesc& layer, LayerConstant& built)
              {
                  built.m_StateMachineIndex = layer.machine;
                  built.m_StateMachineMotionSetIndex = layer.motionSet;
                  built.m_DefaultWeight = layer.weight;
                  built.m_SyncedLayerAffectsTiming = layer.syncedTiming;
              });
    BuildList(desc.machines, constant->m_StateMachineCount, constant->m_StateMachineArray, arena,
              [&arena](const MachineDesc& machine, StateMachineConstant& built)
              { BuildMachine(machine, built, arena); });
    ValueArrayConstant* values = CreateValueArrayConstant(0, uint32_t(desc.parameters.size()), arena);
    uint32_t next[16] = {};
    for (size_t i = 0; i < desc.parameters.size(); ++i)
    {
        const ParameterDesc& entry = desc.parameters[i];
        const uint32_t kind = entry.type == kTriggerType ? uint32_t(kBoolType) : entry.type;
        values->m_ValueArray[i] = ValueConstant{entry.id, 0, entry.type, next[kind % 16]++};
    }
    constant->m_Values = values;
    constant->m_DefaultValues = CreateValueArray(*values, arena);
    return constant;
}
