#pragma once
// A code-built controller with its memory, workspace, evaluation input and one mixer per state
// machine and motion set, evaluated step by step through test playables.
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/TestStatePlayables.h"

class ControllerHarness
{
public:
    // Clip i of the controller lasts clipLengths[i] seconds.
    ControllerHarness(const ControllerDesc& desc, const std::vector<float>& clipLengths)
        : ControllerHarness(static_cast<ControllerConstant*>(nullptr), clipLengths)
    {
        Start(BuildController(desc, arena));
    }
    // A constant that lives elsewhere, for as long as the harness.
    ControllerHarness(ControllerConstant* existing, const std::vector<float>& clipLengths)
    {
        for (size_t i = 0; i < clipLengths.size(); ++i)
        {
            m_ClipConstants.emplace_back(new ClipMuscleConstant);
            ClipMuscleConstantInit(*m_ClipConstants.back());
            m_ClipConstants.back()->m_StopTime = clipLengths[i];
            m_Constants.push_back(m_ClipConstants.back().get());
            m_Clips.push_back(clipHandles[i]);
            playables.SetClipLength(clipHandles[i], clipLengths[i]);
        }
        if (existing != nullptr) Start(existing);
    }
    ~ControllerHarness()
    {
        DestroyControllerEvaluationInput(input, allocator);
        DestroyControllerMemory(memory, allocator);
        DestroyControllerWorkspace(workspace, allocator);
    }

    void Start(ControllerConstant* built)
    {
        constant = built;
        memory = CreateControllerMemory(*constant, allocator);
        workspace = CreateControllerWorkspace(*constant, allocator);
        input = CreateControllerEvaluationInput(*constant, allocator);
        m_Mixers.resize(constant->m_StateMachineCount);
        for (uint32_t u = 0; u < constant->m_StateMachineCount; ++u)
        {
            for (uint32_t k = 0; k < constant->m_StateMachineArray[u]->m_MotionSetCount; ++k)
                m_Mixers[u].push_back(playables.CreateMixerPlayable());
            workspace->m_StateMachineOutput[u]->m_MotionSetMixers = m_Mixers[u].data();
        }
        playables.calls.clear();
    }

    bool Step(float deltaTime, float speed = 1.0f)
    {
        StateMachineInput frame{};
        frame.m_DeltaTime = deltaTime;
        frame.m_Speed = speed;
        frame.m_ClipOverrides = overrides.data();
        frame.m_ClipOverrideCount = uint32_t(overrides.size());
        frame.m_Clips = m_Clips.data();
        frame.m_ClipConstants = m_Constants.data();
        frame.m_ClipCount = uint32_t(m_Clips.size());
        frame.m_BehaviourSender = withSender ? &sender : nullptr;
        frame.m_Playables = &playables;
        return EvaluateControllerStateMachines(*constant, *input, *memory, *workspace, frame);
    }

    StateMachineMemory& Machine(uint32_t u) { return *memory->m_StateMachineMemory[u]; }
    StateMachineOutput& Output(uint32_t u) { return *workspace->m_StateMachineOutput[u]; }
    Playable* Mixer(uint32_t u, uint32_t k = 0) { return m_Mixers[u][k]; }
    // As for a motion set that no layer plays: the machine's output holds no mixer for it.
    void DropMixer(uint32_t u, uint32_t k) { m_Mixers[u][k] = nullptr; }
    // The side's state mixer (0 current, 1 next) of a machine's motion set, or null.
    Playable* Motion(uint32_t u, int side, uint32_t k = 0) { return Mixer(u, k)->GetInput(side); }
    StateClipFields* Clip(uint32_t u, int side, int leaf, uint32_t k = 0)
    {
        Playable* motion = Motion(u, side, k);
        return motion != nullptr ? playables.GetClipFields(motion->GetInput(leaf)) : nullptr;
    }

    int32_t Slot(uint32_t id) const
    {
        const int32_t index = FindValueIndex(constant->m_Values.Get(), id);
        return index < 0 ? -1 : int32_t(constant->m_Values->m_ValueArray[uint32_t(index)].m_Index);
    }
    void SetFloat(uint32_t id, float value) { memory->m_Values->m_FloatValues[Slot(id)] = value; }
    void SetBool(uint32_t id, bool value) { memory->m_Values->m_BoolValues[Slot(id)] = value; }
    bool GetBool(uint32_t id) const { return memory->m_Values->m_BoolValues[Slot(id)]; }
    void RequestGoto(uint32_t layer, uint32_t stateID, float normalizedTime, float duration)
    {
        GotoStateRequest& request = input->m_GotoStateRequests[layer];
        request = GotoStateRequest{stateID, normalizedTime, duration, 0.0f, 0.0f, false};
        Machine(constant->m_LayerArray[layer]->m_StateMachineIndex).m_ActiveGotoState = true;
    }

    pravik::memory::ChainedAllocator arena;
    CountingAllocator allocator;
    TestStatePlayables playables;
    TestBehaviourSender sender;
    TestClipHandles clipHandles;
    bool withSender = true;
    std::vector<AnimationClipOverride> overrides;
    ControllerConstant* constant = nullptr;
    ControllerMemory* memory = nullptr;
    ControllerWorkspace* workspace = nullptr;
    ControllerEvaluationInput* input = nullptr;

private:
    std::vector<std::unique_ptr<ClipMuscleConstant>> m_ClipConstants;
    std::vector<const ClipMuscleConstant*> m_Constants;
    std::vector<AnimationClip*> m_Clips;
    std::vector<std::vector<Playable*>> m_Mixers;
};

// One state: a single clip leaf in each motion set.
inline StateDesc ClipState(uint32_t id, uint32_t clip, std::vector<TransitionDesc> transitions = {})
{
    StateDesc state;
    state.id = id;
    state.transitions = std::move(transitions);
    state.trees = {{BlendLeaf(clip)}};
    return state;
}

inline TransitionDesc ExitTimeTransition(int32_t destination, float exitTime, float duration = 0.0f)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.exitTime = exitTime;
    transition.hasExitTime = true;
    transition.duration = duration;
    return transition;
}

inline TransitionDesc ConditionTransition(int32_t destination, std::vector<ConditionDesc> conditions,
                                          float duration = 0.0f)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = std::move(conditions);
    transition.duration = duration;
    return transition;
}
