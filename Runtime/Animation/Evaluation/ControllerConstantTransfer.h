#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ArenaTransferViews.h"
#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/ControllerConstant.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

// The stored records of a controller constant: every record and array in one arena, each linked
// record and array transferred through the views of ArenaTransferViews.h.

struct ConditionConstantView
{
    ConditionConstant& condition;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(condition.m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(condition.m_EventID, "m_EventID");
        transfer.Transfer(condition.m_EventThreshold, "m_EventThreshold");
    }
};

struct TransitionConstantView
{
    TransitionConstant& transition;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransitionConstant& t = transition;
        OffsetPtrArrayView<ConditionConstant, ConditionConstantView> conditions{
            t.m_ConditionConstantCount, t.m_ConditionConstantArray, state};
        transfer.Transfer(conditions, "m_ConditionConstantArray");
        transfer.Transfer(t.m_DestinationState, "m_DestinationState");
        transfer.Transfer(t.m_FullPathID, "m_FullPathID");
        transfer.Transfer(t.m_ID, "m_ID");
        transfer.Transfer(t.m_UserID, "m_UserID");
        transfer.Transfer(t.m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(t.m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(t.m_ExitTime, "m_ExitTime");
        transfer.Transfer(t.m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(t.m_HasFixedDuration, "m_HasFixedDuration");
        transfer.Align();
        transfer.Transfer(t.m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(t.m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(t.m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct SelectorTransitionConstantView
{
    SelectorTransitionConstant& transition;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(transition.m_Destination, "m_Destination");
        OffsetPtrArrayView<ConditionConstant, ConditionConstantView> conditions{
            transition.m_ConditionConstantCount, transition.m_ConditionConstantArray, state};
        transfer.Transfer(conditions, "m_ConditionConstantArray");
    }
};

struct SelectorStateConstantView
{
    SelectorStateConstant& selector;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        OffsetPtrArrayView<SelectorTransitionConstant, SelectorTransitionConstantView> transitions{
            selector.m_TransitionConstantCount, selector.m_TransitionConstantArray, state};
        transfer.Transfer(transitions, "m_TransitionConstantArray");
        transfer.Transfer(selector.m_FullPathID, "m_FullPathID");
        transfer.Transfer(selector.m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

struct BlendTree1dDataView
{
    BlendTree1dData& data;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ArenaArrayView<float> thresholds{data.m_ThresholdCount, data.m_Thresholds, state};
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

struct NeighbourListView
{
    NeighbourList& list;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ArenaArrayView<uint32_t> children{list.m_Count, list.m_Children, state};
        transfer.Transfer(children, "m_NeighborArray");
    }
};

struct BlendTree2dDataView
{
    BlendTree2dData& data;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ArenaArrayView<float2> positions{data.m_PositionCount, data.m_Positions, state};
        transfer.Transfer(positions, "m_ChildPositionArray");
        ArenaArrayView<float> magnitudes{data.m_MagnitudeCount, data.m_Magnitudes, state};
        transfer.Transfer(magnitudes, "m_ChildMagnitudeArray");
        ArenaArrayView<float2> pairVectors{data.m_PairVectorCount, data.m_PairVectors, state};
        transfer.Transfer(pairVectors, "m_ChildPairVectorArray");
        ArenaArrayView<float> pairFactors{data.m_PairFactorCount, data.m_PairFactors, state};
        transfer.Transfer(pairFactors, "m_ChildPairAvgMagInvArray");
        // Stored inline, one per child.
        SlotArrayView<NeighbourList, NeighbourListView> neighbours{data.m_NeighbourListCount,
                                                                   data.m_NeighbourLists, state};
        transfer.Transfer(neighbours, "m_ChildNeighborListArray");
    }
};

struct BlendTreeDirectDataView
{
    BlendTreeDirectData& data;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ArenaArrayView<uint32_t> parameters{data.m_Count, data.m_ParameterIDs, state};
        transfer.Transfer(parameters, "m_ChildBlendEventIDArray");
        transfer.Transfer(data.m_Normalize, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeView
{
    BlendTreeNode& node;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        BlendTreeNode& n = node;
        transfer.Transfer(n.m_BlendType, "m_BlendType");
        transfer.Transfer(n.m_ParameterXID, "m_BlendEventID");
        transfer.Transfer(n.m_ParameterYID, "m_BlendEventYID");
        ArenaArrayView<uint32_t> children{n.m_ChildCount, n.m_Children, state};
        transfer.Transfer(children, "m_ChildIndices");
        OffsetPtrView<BlendTree1dData, BlendTree1dDataView> data1d{n.m_Data1d, state};
        transfer.Transfer(data1d, "m_Blend1dData");
        OffsetPtrView<BlendTree2dData, BlendTree2dDataView> data2d{n.m_Data2d, state};
        transfer.Transfer(data2d, "m_Blend2dData");
        OffsetPtrView<BlendTreeDirectData, BlendTreeDirectDataView> direct{n.m_DirectData, state};
        transfer.Transfer(direct, "m_BlendDirectData");
        transfer.Transfer(n.m_ClipIndex, "m_ClipID");
        transfer.Transfer(n.m_DurationScale, "m_Duration");
        transfer.Transfer(n.m_Offset, "m_CycleOffset");
        transfer.Transfer(n.m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct BlendTreeConstantView
{
    BlendTreeConstant& tree;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        OffsetPtrArrayView<BlendTreeNode, BlendTreeNodeView> nodes{tree.m_NodeCount, tree.m_Nodes, state};
        transfer.Transfer(nodes, "m_NodeArray");
    }
};

struct StateConstantView
{
    StateConstant& stateConstant;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        StateConstant& s = stateConstant;
        OffsetPtrArrayView<TransitionConstant, TransitionConstantView> transitions{
            s.m_TransitionConstantCount, s.m_TransitionConstantArray, state};
        transfer.Transfer(transitions, "m_TransitionConstantArray");
        ArenaArrayView<int32_t> treeIndices{s.m_BlendTreeConstantIndexCount, s.m_BlendTreeConstantIndexArray,
                                            state};
        transfer.Transfer(treeIndices, "m_BlendTreeConstantIndexArray");
        OffsetPtrArrayView<BlendTreeConstant, BlendTreeConstantView> trees{s.m_BlendTreeConstantCount,
                                                                           s.m_BlendTreeConstantArray, state};
        transfer.Transfer(trees, "m_BlendTreeConstantArray");
        transfer.Transfer(s.m_NameID, "m_NameID");
        transfer.Transfer(s.m_PathID, "m_PathID");
        transfer.Transfer(s.m_FullPathID, "m_FullPathID");
        transfer.Transfer(s.m_TagID, "m_TagID");
        transfer.Transfer(s.m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(s.m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(s.m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(s.m_Speed, "m_Speed");
        transfer.Transfer(s.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(s.m_FlagA, "m_FlagA");
        transfer.Transfer(s.m_FlagB, "m_FlagB");
        transfer.Transfer(s.m_FlagC, "m_FlagC");
        transfer.Transfer(s.m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct StateMachineConstantView
{
    StateMachineConstant& machine;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        StateMachineConstant& m = machine;
        OffsetPtrArrayView<StateConstant, StateConstantView> states{m.m_StateConstantCount,
                                                                    m.m_StateConstantArray, state};
        transfer.Transfer(states, "m_StateConstantArray");
        OffsetPtrArrayView<TransitionConstant, TransitionConstantView> anyState{
            m.m_AnyStateTransitionConstantCount, m.m_AnyStateTransitionConstantArray, state};
        transfer.Transfer(anyState, "m_AnyStateTransitionConstantArray");
        OffsetPtrArrayView<SelectorStateConstant, SelectorStateConstantView> selectors{
            m.m_SelectorStateConstantCount, m.m_SelectorStateConstantArray, state};
        transfer.Transfer(selectors, "m_SelectorStateConstantArray");
        transfer.Transfer(m.m_DefaultState, "m_DefaultState");
        transfer.Transfer(m.m_MotionSetCount, "m_MotionSetCount");
    }
};

struct LayerConstantView
{
    LayerConstant& layer;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        LayerConstant& l = layer;
        transfer.Transfer(l.m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(l.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(l.m_BodyMask.m_Words[0], "m_BodyMaskWord0");
        transfer.Transfer(l.m_BodyMask.m_Words[1], "m_BodyMaskWord1");
        transfer.Transfer(l.m_BodyMask.m_Words[2], "m_BodyMaskWord2");
        transfer.Transfer(l.m_LayerBlendingMode, "m_LayerBlendingMode");
        transfer.Transfer(l.m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(l.m_IKPass, "m_IKPass");
        transfer.Transfer(l.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

struct ValueArrayView
{
    ValueArray& values;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ValueArray& v = values;
        ArenaArrayView<bool> bools{v.m_BoolCount, v.m_BoolValues, state};
        transfer.Transfer(bools, "m_BoolValues");
        transfer.Align();
        ArenaArrayView<int32_t> ints{v.m_IntCount, v.m_IntValues, state};
        transfer.Transfer(ints, "m_IntValues");
        ArenaArrayView<float> floats{v.m_FloatCount, v.m_FloatValues, state};
        transfer.Transfer(floats, "m_FloatValues");
        ArenaArrayView<float4> positions{v.m_PositionCount, v.m_PositionValues, state};
        transfer.Transfer(positions, "m_PositionValues");
        ArenaArrayView<float4> quaternions{v.m_QuaternionCount, v.m_QuaternionValues, state};
        transfer.Transfer(quaternions, "m_QuaternionValues");
        ArenaArrayView<float4> scales{v.m_ScaleCount, v.m_ScaleValues, state};
        transfer.Transfer(scales, "m_ScaleValues");
    }
};

struct ControllerConstantView
{
    ControllerConstant& constant;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ControllerConstant& c = constant;
        OffsetPtrArrayView<LayerConstant, LayerConstantView> layers{c.m_LayerCount, c.m_LayerArray, state};
        transfer.Transfer(layers, "m_LayerArray");
        OffsetPtrArrayView<StateMachineConstant, StateMachineConstantView> machines{
            c.m_StateMachineCount, c.m_StateMachineArray, state};
        transfer.Transfer(machines, "m_StateMachineArray");
        OffsetPtrView<ValueArrayConstant, ValueArrayConstantView> values{c.m_Values, state};
        transfer.Transfer(values, "m_Values");
        OffsetPtrView<ValueArray, ValueArrayView> defaults{c.m_DefaultValues, state};
        transfer.Transfer(defaults, "m_DefaultValues");
    }
};

// Reads or writes a controller constant. A read makes the constant in the arena; when the data is
// damaged (counts past the data, indices outside their lists, blend trees that cannot be walked)
// it logs the error, releases the arena and leaves `constant` null, so nothing damaged is ever
// evaluated. Answers the error, null otherwise.
template <class TransferFunction>
const char* TransferControllerConstant(TransferFunction& transfer, pravik::memory::ChainedAllocator& arena,
                                       ControllerConstant*& constant)
{
    if (constant == nullptr) constant = arena.AllocateRecord<ControllerConstant>();
    if (constant == nullptr) return "its runtime data does not fit in memory";
    ArenaTransferState state{arena};
    ControllerConstantView view{*constant, &state};
    transfer.Transfer(view, "m_Controller");
    if constexpr (!TransferFunction::IsReading())
        return nullptr;
    else
    {
        const char* error = state.error;
        if (error == nullptr && transfer.GetCursor().IsOutOfRange()) error = "its data ends early";
        if (error == nullptr) error = FindControllerConstantError(*constant);
        if (error != nullptr)
        {
            ErrorString(FormatString("The controller's constant could not be read: %s", error));
            arena.ReleaseAll();
            constant = nullptr;
        }
        return error;
    }
}
