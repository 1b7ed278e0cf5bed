#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include <new>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/Motion.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

bool AnimationPlayable::SetInputConnection(Playable* input, int port)
{
    const bool connected = Playable::SetInputConnection(input, port);
    m_InputsChanged = true;
    return connected;
}

void AnimationPlayable::ReleaseResources()
{
    FreeEvaluationMemory();
    m_EvaluationMemoryAllocated = false;
    Playable::ReleaseResources();
}

AnimationPlayable* AnimationPlayable::AnimationInput(const Playable& playable, int index)
{
    return AsAnimation(playable.GetInput(index));
}

void AnimationPlayable::EvaluateWeighted(const AnimatorEvaluationConstant& constant,
                                         const AnimatorEvaluationState& state, AnimationNodeOutput& scratch,
                                         const WeightedValueTarget* into, float weight)
{
    Evaluate(constant, state, scratch);
    if (into != nullptr)
        AccumulateWeightedValues(into->values, into->sums, into->mask, *scratch.m_Values, *scratch.m_Weights, weight);
}

void AnimationPlayable::ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput* output)
{
    m_InputsChanged = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->ResetInputsChanged(constant, output);
}

void AnimationPlayable::ReleaseEvaluation()
{
    FreeEvaluationMemory();
    m_EvaluationMemoryAllocated = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->ReleaseEvaluation();
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& list)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->CollectClips(list);
}

void AnimationPlayable::CollectDependencies(PeerLinkList& users)
{
    if (auto* motion = dynamic_cast<Motion*>(GetAsset()))
        motion->AddUser(users);
    else if (auto* controller = dynamic_cast<RuntimeAnimatorController*>(GetAsset()))
        PeerLinkList::LinkLists(controller->GetUserList(), users);
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->CollectDependencies(users);
}

void AnimationPlayable::CollectClipInfo(float weight, std::vector<AnimationClipEventInfo>& list)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectClipInfo(weight * GetInputWeight(i), list);
}

void AnimationPlayable::CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& list)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->CollectControllerPlayables(list);
}

void AnimationPlayable::CreateBehaviours(Animator* animator)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->CreateBehaviours(animator);
}

void AnimationPlayable::DestroyBehaviours()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->DestroyBehaviours();
}

bool AnimationPlayable::HasChangedInputs() const
{
    if (m_InputsChanged) return true;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i); input != nullptr && input->HasChangedInputs())
            return true;
    return false;
}

void AnimationPlayable::DestroySubtree(pravik::memory::Allocator& allocator)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i)) input->DestroySubtree(allocator);
    this->~AnimationPlayable();
    allocator.Deallocate(this);
}

bool AnimationPlayable::ConnectTracked(Playable* child, Playable* parent, int childPort, int parentPort)
{
    const bool connected = Playable::Connect(child, parent, childPort, parentPort);
    if (auto* animation = AsAnimation(child)) animation->m_InputsChanged = false;
    if (auto* animation = AsAnimation(parent)) animation->m_InputsChanged = false;
    return connected;
}

void AnimationPlayable::DisconnectTracked(Playable* playable, int input)
{
    Playable::Disconnect(playable, input);
    if (auto* animation = AsAnimation(playable)) animation->m_InputsChanged = false;
}

void BindEvaluationTree(AnimationPlayable& playable, const AnimatorEvaluationConstant& constant)
{
    playable.BindEvaluation(constant);
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (auto* input = AsAnimation(playable.GetInput(i))) BindEvaluationTree(*input, constant);
}

void ReleaseEvaluationTree(AnimationPlayable& playable)
{
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (auto* input = AsAnimation(playable.GetInput(i))) ReleaseEvaluationTree(*input);
    playable.ReleaseResources();
}
