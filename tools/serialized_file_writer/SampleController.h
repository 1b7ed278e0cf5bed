#pragma once
// The sample controller's stored records (--controller-records): two layers on one machine (the
// second synchronized), three states with a 1D, a 2D and a direct blend tree, conditions, an exit
// time into a sub-state machine's exit selector, and an ordered any-state transition. The
// controller record tests build and read it from here; the fuzz seed is the file the writer makes.
#include "Runtime/Animation/Evaluation/ControllerConstantTransfer.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

namespace sample_controller
{
enum : uint32_t
{
    kSpeedParameter = 21,
    kJumpParameter = 22,
};

// Clip i of the sample lasts kClipLengths[i] seconds.
inline const std::vector<float> kClipLengths = {1.0f, 0.8f, 0.6f, 1.4f};

inline TransitionDesc SampleTransition(int32_t destination, std::vector<ConditionDesc> conditions,
                                       float duration)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = std::move(conditions);
    transition.duration = duration;
    return transition;
}

inline ControllerDesc SampleControllerDesc()
{
    ControllerDesc desc;
    desc.layers = {LayerDesc{0, 0, 1.0f}, LayerDesc{0, 1, 0.5f, true}};
    StateDesc idle;
    idle.id = 1;
    idle.trees = {{BlendLeaf(0)}, {BlendLeaf(3)}};
    idle.transitions = {SampleTransition(1, {{kConditionModeGreater, kSpeedParameter, 0.1f}}, 0.2f)};
    StateDesc move;
    move.id = 2;
    move.speedParameter = kSpeedParameter;
    move.trees = {{Blend1d(kSpeedParameter, {0.0f, 1.0f}, {1, 2}), BlendLeaf(1), BlendLeaf(2, 0.5f)},
                  {Blend2d(kBlendTypeFreeformCartesian2D, kSpeedParameter, kSpeedParameter,
                           {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}, {1, 2, 3}),
                   BlendLeaf(0), BlendLeaf(1), BlendLeaf(2)}};
    TransitionDesc toExit = SampleTransition(kSelectorStateEncoding, {}, 0.1f);
    toExit.exitTime = 0.9f;
    toExit.hasExitTime = true;
    move.transitions = {toExit};
    StateDesc jump;
    jump.id = 3;
    jump.trees = {{BlendDirect({kSpeedParameter, kSpeedParameter}, true, {1, 2}), BlendLeaf(0), BlendLeaf(3)},
                  {}};
    MachineDesc machine;
    machine.states = {idle, move, jump};
    TransitionDesc any = SampleTransition(2, {{kConditionModeIf, kJumpParameter}}, 0.1f);
    any.interruption = kInterruptionSourceThenDestination;
    any.ordered = true;
    machine.anyState = {any};
    machine.selectors = {
        SelectorDesc{9, false, {{0, {{kConditionModeLess, kSpeedParameter, 0.5f}}}, {1, {}}}}};
    machine.motionSets = 2;
    desc.machines = {machine};
    desc.parameters = {
        {kSpeedParameter, kFloatType}, {kJumpParameter, kTriggerType}, {30, kPositionType}, {31, kInt32Type}};
    return desc;
}

// A constant's stored records, little-endian.
inline dynamic_array<UInt8> WriteControllerRecords(ControllerConstant* constant)
{
    pravik::memory::ChainedAllocator unused;
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    TransferControllerConstant(transfer, unused, constant);
    transfer.CompleteWriting();
    return bytes;
}

inline dynamic_array<UInt8> WriteSampleControllerRecords()
{
    pravik::memory::ChainedAllocator arena;
    return WriteControllerRecords(BuildController(SampleControllerDesc(), arena));
}
} // namespace sample_controller
