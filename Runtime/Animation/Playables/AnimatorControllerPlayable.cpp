#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <cmath>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/ControllerStateBlob.h"
#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/InPlaceAllocator.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"

namespace
{
// Hidden and never saved: a copy made for one Animator at run time.
constexpr int kBehaviourCopyHideFlags = 61;

enum : int
{
    kCurrentStateInput = 0,
    kNextStateInput = 1,
};

// Whether a memory (from a blob or another playable) has the shape the constant evaluates.
const char* FindMemoryShapeError(const ControllerConstant& constant, const ControllerMemory& memory)
{
    if (memory.m_StateMachineCount != constant.m_StateMachineCount) return "state machine count";
    if (memory.m_LayerCount != constant.m_LayerCount) return "layer count";
    for (uint32_t u = 0; u < memory.m_StateMachineCount; ++u)
    {
        const StateMachineMemory* machine = memory.m_StateMachineMemory[u].Get();
        const StateMachineConstant& machineConstant = *constant.m_StateMachineArray[u];
        if (machine == nullptr || machine->m_MotionSetCount != machineConstant.m_MotionSetCount)
            return "motion sets";
        const uint32_t states = machineConstant.m_StateConstantCount;
        if (machine->m_CurrentStateIndex >= states || (machine->m_InTransition && machine->m_NextStateIndex >= states))
            return "state index";
    }
    const ValueArray* values = memory.m_Values.Get();
    uint32_t counts[16] = {};
    for (uint32_t i = 0; i < constant.m_Values->m_Count; ++i)
    {
        const ValueConstant& value = constant.m_Values->m_ValueArray[i];
        const uint32_t kind = value.m_Type == kTriggerType ? uint32_t(kBoolType) : value.m_Type;
        if (kind < 16 && value.m_Index + 1 > counts[kind]) counts[kind] = value.m_Index + 1;
    }
    if (values == nullptr || values->m_FloatCount < counts[kFloatType] || values->m_IntCount < counts[kInt32Type] ||
        values->m_BoolCount < counts[kBoolType])
        return "parameter values";
    return nullptr;
}
} // namespace

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    FreeEvaluationMemory();
}

void AnimatorControllerPlayable::FreeEvaluationMemory()
{
    m_Controller = nullptr;
    DestroyControllerState();
    RebuildTree();
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller) return;
    // The instances answer the old controller's lookup.
    DestroyBehaviours();
    m_Controller = controller;
    Rebuild();
}

void AnimatorControllerPlayable::Revalidate()
{
    const ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetAsset() : nullptr;
    if (constant != m_Constant) Rebuild();
}

void AnimatorControllerPlayable::DestroyControllerState()
{
    DestroyControllerEvaluationInput(m_Input, m_Allocator);
    if (m_MemoryBlobSize != 0)
        m_Allocator.Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, m_Allocator);
    DestroyControllerWorkspace(m_Workspace, m_Allocator);
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_MemoryBlobSize = 0;
    m_Constant = nullptr;
    m_MotionSetMixers.clear();
    m_ClipConstants.clear();
}

void AnimatorControllerPlayable::Rebuild()
{
    DestroyControllerState();
    const ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetAsset() : nullptr;
    if (constant != nullptr)
    {
        // A damaged controller plays nothing rather than reading outside its records.
        if (const char* error = FindControllerConstantError(*constant))
        {
            ErrorString(FormatString("Animator controller cannot be played: %s", error));
            constant = nullptr;
        }
    }
    if (constant != nullptr)
    {
        m_Constant = constant;
        m_Input = CreateControllerEvaluationInput(*constant, m_Allocator);
        m_Memory = CreateControllerMemory(*constant, m_Allocator);
        m_Workspace = CreateControllerWorkspace(*constant, m_Allocator);
        for (AnimationClip* clip : m_Controller->GetAnimationClips())
            m_ClipConstants.push_back(clip != nullptr ? clip->GetRuntimeAsset() : nullptr);
    }
    RebuildTree();
}

void AnimatorControllerPlayable::RebuildTree()
{
    for (int i = GetInputCount() - 1; i >= 0; --i)
    {
        auto* input = AsAnimation(GetInput(i));
        DisconnectTracked(this, i);
        if (input != nullptr) input->DestroySubtree(m_Allocator);
    }
    if (m_Constant == nullptr) return;
    auto* layerMixer = Create<AnimationLayerMixerPlayable>(m_Allocator);
    ConnectTracked(layerMixer, this, 0, GetInputCount() == 0 ? -1 : 0);
    m_MotionSetMixers.assign(m_Constant->m_StateMachineCount, {});
    for (uint32_t u = 0; u < m_Constant->m_StateMachineCount; ++u)
        m_MotionSetMixers[u].assign(m_Constant->m_StateMachineArray[u]->m_MotionSetCount, nullptr);
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i];
        auto* mixer = Create<AnimationMixerPlayable>(m_Allocator);
        ConnectTracked(mixer, layerMixer, 0, -1);
        ConnectTracked(nullptr, mixer, 0, -1); // the current state's motion
        ConnectTracked(nullptr, mixer, 0, -1); // the next state's
        if (layer.m_StateMachineIndex < m_MotionSetMixers.size() &&
            layer.m_StateMachineMotionSetIndex < m_MotionSetMixers[layer.m_StateMachineIndex].size())
            m_MotionSetMixers[layer.m_StateMachineIndex][layer.m_StateMachineMotionSetIndex] = mixer;
    }
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return dynamic_cast<AnimationLayerMixerPlayable*>(GetInput(0));
}

Playable* AnimatorControllerPlayable::GetLayerMotionMixer(int32_t layer) const
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    return layerMixer != nullptr ? layerMixer->GetInput(layer) : nullptr;
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableFrameInfo& info, Playable*)
{
    UpdateStateMachines(float(info.time - info.previousTime), false);
}

void AnimatorControllerPlayable::UpdateStateMachines(float dt, bool startEvaluation)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || m_Memory == nullptr) return;
    Revalidate();
    if (m_Memory == nullptr || m_Memory->m_InPlayback) return;
    if (m_Memory->m_FirstEval == 0 && (dt != 0.0f || startEvaluation)) m_Memory->m_FirstEval = 1;

    for (uint32_t u = 0; u < m_Constant->m_StateMachineCount; ++u)
        m_Workspace->m_StateMachineOutput[u]->m_MotionSetMixers = m_MotionSetMixers[u].data();
    const std::vector<AnimationClip*>& clips = m_Controller->GetAnimationClips();
    StateMachineInput frame{};
    frame.m_DeltaTime = dt;
    frame.m_Speed = m_Speed;
    frame.m_Clips = clips.data();
    frame.m_ClipConstants = m_ClipConstants.data();
    frame.m_ClipCount = uint32_t(std::min(clips.size(), m_ClipConstants.size()));
    frame.m_BehaviourSender = this;
    frame.m_Playables = this;
    if (!EvaluateControllerStateMachines(*m_Constant, *m_Input, *m_Memory, *m_Workspace, frame)) return;
    if (m_Memory == nullptr) return;

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    for (uint32_t i = 0; layerMixer != nullptr && i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i];
        float weight = 1.0f;
        if (i != 0)
        {
            weight = m_Memory->m_LayerWeights[i];
            const uint32_t u = layer.m_StateMachineIndex;
            if (u < m_Constant->m_StateMachineCount)
            {
                const StateMachineMemory& machine = *m_Memory->m_StateMachineMemory[u];
                const uint32_t k = layer.m_StateMachineMotionSetIndex;
                if (k < machine.m_MotionSetCount) weight *= machine.m_MotionSetAutoWeightArray[k];
            }
        }
        layerMixer->SetInputWeight(int(i), weight);
        if (AnimationLayerSettings* settings = layerMixer->GetLayerSettings(int(i)))
            settings->m_Additive = layer.m_LayerBlendingMode == 1;
    }
}

void AnimatorControllerPlayable::Evaluate(const AnimatorEvaluationConstant& constant,
                                          const AnimatorEvaluationState& state, AnimationNodeOutput& output)
{
    if (AnimationPlayable* layerMixer = AnimationInput(*this, 0))
        layerMixer->Evaluate(constant, state, output);
    else
        ResetAnimationNodeOutput(constant, output);
}

void AnimatorControllerPlayable::ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput*)
{
    m_InputsChanged = false;
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (layerMixer == nullptr) return;
    layerMixer->ClearInputsChanged();
    for (int i = 0; i < layerMixer->GetInputCount(); ++i)
    {
        if (AnimationPlayable* mixer = AnimationInput(*layerMixer, i))
            mixer->ResetInputsChanged(constant, layerMixer->GetLayerOutput(i));
        AnimationLayerSettings* settings = layerMixer->GetLayerSettings(i);
        if (settings != nullptr && m_Constant != nullptr && uint32_t(i) < m_Constant->m_LayerCount)
            settings->m_HumanMask = &m_Constant->m_LayerArray[uint32_t(i)]->m_BodyMask;
    }
}

void AnimatorControllerPlayable::CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectControllerPlayables(list);
}

void AnimatorControllerPlayable::ReleaseEvaluation()
{
    Revalidate();
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->ReleaseEvaluation();
}

void AnimatorControllerPlayable::CollectClips(std::vector<AnimationClip*>& list)
{
    // The states' clip playables come and go; the controller's clips are what it may play.
    if (m_Controller != nullptr)
        for (AnimationClip* clip : m_Controller->GetAnimationClips())
            if (clip != nullptr) list.push_back(clip);
}

Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

const ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id) const
{
    const ValueArrayConstant* values = m_Constant->m_Values.Get();
    const int32_t index = FindValueIndex(values, id);
    return index < 0 ? nullptr : &values->m_ValueArray[uint32_t(index)];
}

namespace
{
template <class T> T& ParameterValue(ValueArray& values, uint32_t index);
template <> float& ParameterValue<float>(ValueArray& values, uint32_t index)
{
    return values.m_FloatValues[index];
}
template <> int32_t& ParameterValue<int32_t>(ValueArray& values, uint32_t index)
{
    return values.m_IntValues[index];
}
template <> bool& ParameterValue<bool>(ValueArray& values, uint32_t index)
{
    return values.m_BoolValues[index];
}

bool ParameterTypeMatches(uint32_t stored, uint32_t asked)
{
    if (asked == kBoolType) return stored == kBoolType || stored == kTriggerType;
    return stored == asked;
}
} // namespace

template <class T>
AnimatorParameterResult AnimatorControllerPlayable::GetParameter(uint32_t id, uint32_t type, T& value) const
{
    value = T();
    if (!IsValid()) return kParameterNotValid;
    const ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr) return kParameterMissing;
    if (!ParameterTypeMatches(parameter->m_Type, type)) return kParameterTypeMismatch;
    value = ParameterValue<T>(*m_Memory->m_Values, parameter->m_Index);
    return kParameterOk;
}

template <class T>
AnimatorParameterResult AnimatorControllerPlayable::SetParameter(uint32_t id, uint32_t type, T value)
{
    if (!IsValid()) return kParameterNotValid;
    const ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr) return kParameterMissing;
    if (m_Controller->IsParameterDrivenByCurve(id)) return kParameterDrivenByCurve;
    if (!ParameterTypeMatches(parameter->m_Type, type)) return kParameterTypeMismatch;
    ParameterValue<T>(*m_Memory->m_Values, parameter->m_Index) = value;
    return kParameterOk;
}

AnimatorParameterResult AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    return GetParameter(id, kFloatType, value);
}
AnimatorParameterResult AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    return SetParameter(id, kFloatType, value);
}
AnimatorParameterResult AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    return GetParameter(id, kInt32Type, value);
}
AnimatorParameterResult AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    return SetParameter(id, kInt32Type, value);
}
AnimatorParameterResult AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    return GetParameter(id, kBoolType, value);
}
AnimatorParameterResult AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    return SetParameter(id, kBoolType, value);
}
AnimatorParameterResult AnimatorControllerPlayable::ResetTrigger(uint32_t id)
{
    return SetParameter(id, kBoolType, false);
}
AnimatorParameterResult AnimatorControllerPlayable::SetTrigger(uint32_t id)
{
    return SetParameter(id, kBoolType, true);
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int32_t(m_Constant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::IsValidLayerIndex(int32_t layer) const
{
    if (!IsValid()) return false;
    if (layer >= 0 && layer < GetLayerCount()) return true;
    WarningString(FormatString("Invalid Layer Index '%d'", layer));
    return false;
}

bool AnimatorControllerPlayable::GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const
{
    if (!IsValidLayerIndex(layer)) return false;
    const uint32_t u = m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    if (u >= m_Constant->m_StateMachineCount) return false;
    const StateMachineMemory& machine = *m_Memory->m_StateMachineMemory[u];
    const StateMachineConstant& machineConstant = *m_Constant->m_StateMachineArray[u];
    uint32_t index;
    float time, duration, speedModifier;
    switch (which)
    {
    case 0:
        index = machine.m_CurrentStateIndex;
        time = machine.m_CurrentStatePreviousTime;
        duration = machine.m_CurrentStateDuration;
        speedModifier = machine.m_CurrentStateSpeedModifier;
        break;
    case 1:
        if (!machine.m_InTransition) return false;
        index = machine.m_NextStateIndex;
        time = machine.m_NextStatePreviousTime;
        duration = machine.m_NextStateDuration;
        speedModifier = machine.m_NextStateSpeedModifier;
        break;
    case 2:
        index = machine.m_ExitStateIndex;
        time = 1.0f;
        duration = machine.m_ExitStateDuration;
        speedModifier = machine.m_ExitStateSpeedModifier;
        break;
    default:
        return false;
    }
    if (index >= machineConstant.m_StateConstantCount) return false;
    const StateConstant& state = *machineConstant.m_StateConstantArray[index];
    info = {int32_t(state.m_NameID), int32_t(state.m_PathID), int32_t(state.m_FullPathID), time, duration,
            state.m_Speed, speedModifier, int32_t(state.m_TagID), state.m_FlagC ? 1 : 0};
    return true;
}

bool AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateID, float normalizedTime,
                                           float transitionDuration, float transitionTime)
{
    if (!IsValid()) return false;
    if (layer == -1)
    {
        if (stateID == 0) layer = 0;
        for (uint32_t i = 0; layer == -1 && i < m_Constant->m_LayerCount; ++i)
        {
            const LayerConstant& candidate = *m_Constant->m_LayerArray[i];
            if (candidate.m_StateMachineMotionSetIndex != 0 || candidate.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
                continue;
            if (FindStateIndex(*m_Constant->m_StateMachineArray[candidate.m_StateMachineIndex], stateID) >= 0)
                layer = int32_t(i);
        }
        if (layer == -1) WarningString("Animator.GotoState: State could not be found");
    }
    if (!IsValidLayerIndex(layer)) return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[uint32_t(layer)];
    if (target.m_StateMachineIndex == kNoStateMachine) return false;
    if (target.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (target.m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    StateMachineMemory& machine = *m_Memory->m_StateMachineMemory[target.m_StateMachineIndex];
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        const StateMachineConstant& machineConstant = *m_Constant->m_StateMachineArray[target.m_StateMachineIndex];
        if (machine.m_CurrentStateIndex < machineConstant.m_StateConstantCount)
        {
            const StateConstant& current = *machineConstant.m_StateConstantArray[machine.m_CurrentStateIndex];
            if (current.m_NameID == stateID || current.m_PathID == stateID || current.m_FullPathID == stateID)
                return true;
        }
        normalizedTime = 0.0f;
    }
    machine.m_ActiveGotoState = true;
    m_Input->m_GotoStateRequests[layer] =
        GotoStateRequest{stateID, normalizedTime, transitionDuration, transitionTime, 0.0f, false};
    return true;
}

bool AnimatorControllerPlayable::SnapshotMemory()
{
    if (m_Memory == nullptr || m_MemoryBlobSize != 0) return false;
    size_t size = 0;
    ControllerMemory* blob = CreateControllerStateBlob(*m_Memory, m_Allocator, size);
    if (blob == nullptr) return false;
    DestroyControllerMemory(m_Memory, m_Allocator);
    m_Memory = blob;
    m_MemoryBlobSize = size;
    return true;
}

void AnimatorControllerPlayable::DestroyStateSubtree(Playable* mixer, int input)
{
    if (mixer == nullptr || input >= mixer->GetInputCount()) return;
    Playable* state = mixer->GetInput(input);
    if (state == nullptr) return;
    DisconnectTracked(mixer, input);
    DestroySubtree(state);
}

bool AnimatorControllerPlayable::RestoreMemory(const ControllerMemory& memory)
{
    if (m_Memory == nullptr) return false;
    if (const char* error = FindMemoryShapeError(*m_Constant, memory))
    {
        ErrorString(FormatString("Animator state does not match its controller: %s", error));
        return false;
    }
    ControllerMemory* written = nullptr;
    size_t size = 0;
    if (m_MemoryBlobSize != 0)
    {
        pravik::memory::InPlaceAllocator inPlace(m_Memory, m_MemoryBlobSize);
        written = CreateControllerStateBlob(memory, inPlace, size);
        if (written != nullptr) size = m_MemoryBlobSize;
    }
    if (written == nullptr)
    {
        written = CreateControllerStateBlob(memory, m_Allocator, size);
        if (written == nullptr) return false;
        if (m_MemoryBlobSize != 0)
            m_Allocator.Deallocate(m_Memory);
        else
            DestroyControllerMemory(m_Memory, m_Allocator);
    }
    m_Memory = written;
    m_MemoryBlobSize = size;

    // The states' playables belong to the old state: the machines make them anew from the memory.
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        Playable* mixer = GetLayerMotionMixer(int32_t(i));
        DestroyStateSubtree(mixer, kNextStateInput);
        DestroyStateSubtree(mixer, kCurrentStateInput);
    }
    return true;
}

Playable* AnimatorControllerPlayable::CreateMixerPlayable()
{
    return Create<AnimationMixerPlayable>(m_Allocator);
}

Playable* AnimatorControllerPlayable::CreateClipPlayable(AnimationClip* clip)
{
    auto* playable = Create<AnimationClipPlayable>(m_Allocator);
    playable->SetClip(clip);
    playable->SetPlayState(kPlayStatePaused);
    return playable;
}

Playable* AnimatorControllerPlayable::CreatePosePlayable(bool)
{
    // Whether it stands for a state without motion or for an interrupted one, it holds the layer's
    // result of the frame before.
    auto* pose = Create<AnimationPosePlayable>(m_Allocator);
    pose->RequestCapture();
    return pose;
}

StateClipFields* AnimatorControllerPlayable::GetClipFields(Playable* playable)
{
    auto* clip = dynamic_cast<AnimationClipPlayable*>(playable);
    return clip != nullptr ? &clip->GetFields() : nullptr;
}

void AnimatorControllerPlayable::DestroySubtree(Playable* playable)
{
    if (auto* animation = AsAnimation(playable)) animation->DestroySubtree(m_Allocator);
}

bool AnimatorControllerPlayable::HasIKPass(int32_t layer) const
{
    return m_Constant != nullptr && layer >= 0 && uint32_t(layer) < m_Constant->m_LayerCount &&
           m_Constant->m_LayerArray[uint32_t(layer)]->m_IKPass;
}

void AnimatorControllerPlayable::EndFirstRootMotion()
{
    if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

const StateMachineOutput* AnimatorControllerPlayable::GetStateMachineOutput(uint32_t machine) const
{
    if (m_Workspace == nullptr || machine >= m_Workspace->m_StateMachineCount) return nullptr;
    return m_Workspace->m_StateMachineOutput[machine];
}

void AnimatorControllerPlayable::CreateBehaviours(Animator* animator)
{
    if (m_Controller == nullptr || m_Constant == nullptr || !m_Behaviours.empty()) return;
    ScriptingClassPtr baseClass = GetCoreScriptingClasses().stateMachineBehaviour;
    for (const PPtr<QorvaxBehaviour>& source : m_Controller->GetBehaviours())
    {
        QorvaxBehaviour* behaviour = source.Resolve();
        const QorvaxScriptCache* cache = behaviour != nullptr ? behaviour->GetScriptCache() : nullptr;
        const bool copies = cache != nullptr && behaviour->GetInstance() != nullptr &&
                            behaviour->GetScriptClass() != baseClass && !cache->sharedBetweenAnimators;
        QorvaxBehaviour* kept = behaviour;
        if (copies)
        {
            kept = static_cast<QorvaxBehaviour*>(CloneObject(*behaviour));
            kept->SetHideFlags(kBehaviourCopyHideFlags);
        }
        m_Behaviours.push_back(PPtr<QorvaxBehaviour>(kept));
        m_BehaviourInstantiated.push_back(copies);
    }
    m_SenderRecord.m_Animator = animator;
}

void AnimatorControllerPlayable::DestroyBehaviours()
{
    // Emptied first: a behaviour destroyed here must not be sent messages by its own OnDestroy.
    std::vector<PPtr<QorvaxBehaviour>> behaviours;
    behaviours.swap(m_Behaviours);
    std::vector<bool> instantiated;
    instantiated.swap(m_BehaviourInstantiated);
    for (size_t i = 0; i < behaviours.size(); ++i)
        if (instantiated[i])
            if (QorvaxBehaviour* behaviour = behaviours[i].Resolve()) DestroyObjectWithChecks(behaviour, false);
}

const std::vector<AnimationClip*>& AnimatorControllerPlayable::GetControllerClips() const
{
    static const std::vector<AnimationClip*> none;
    return m_Controller != nullptr ? m_Controller->GetAnimationClips() : none;
}

const StateMachineBehaviourLookup* AnimatorControllerPlayable::GetBehaviourLookup() const
{
    return m_Controller != nullptr ? &m_Controller->GetBehaviourLookup() : nullptr;
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t stateMachineID, int32_t layerIndex, int message)
{
    ::SendStateMachineMessage(m_SenderRecord, stateMachineID, layerIndex, uint32_t(message));
}
