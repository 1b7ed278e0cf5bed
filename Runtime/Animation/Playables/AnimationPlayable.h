#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Clips/AnimatorStateInfo.h"
#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Support/PeerLinkList.h"

class AnimationClip;
class AnimationClipPlayable;
class Animator;
class AnimatorControllerPlayable;
class Object;

// A clip that played over an evaluation, with the range of clip time (seconds) whose events fire
// and the state and blend weight the events report.
struct AnimationClipEventInfo
{
    AnimationClip* m_Clip;
    AnimatorStateInfo m_StateInfo;
    AnimatorClipInfo m_ClipInfo;
    float m_Weight;
    float m_Time;
    float m_PreviousTime;
    float m_Speed;
};

// Where a mixer accumulates its inputs' values, with their weight sums and written flags.
struct WeightedValueTarget
{
    ValueArray& values;
    ValueArrayWeights& sums;
    ValueArrayMask& mask;
};

// The playables through which an Animator evaluates: each evaluates into an AnimationNodeOutput
// that its parent combines. Their graphs are prepared on the main thread; the playables a
// controller makes come from its allocator and go with DestroySubtree.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable() : Playable(ScriptingClassPtr(nullptr)) {}

    bool CanPrepareInParallel() const override { return false; }
    bool SetInputConnection(Playable* input, int port) override;
    AnimationPlayable* AsAnimationPlayable() override { return this; }
    virtual AnimationClipPlayable* AsClipPlayable() { return nullptr; }
    // Frees the evaluation memory first, then the base release.
    void ReleaseResources() override;

    // Prepares the evaluation memory for the Animator's avatar and bindings; this playable only.
    virtual void BindEvaluation(const AnimatorEvaluationConstant&) {}
    virtual void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                          AnimationNodeOutput& output) = 0;
    // A mixer's input at `weight`: Evaluate into `scratch`, its values then accumulated into `into`
    // when given. A playable may accumulate its values into `into` directly, leaving scratch's
    // values and flags unwritten; the rest of scratch it fills as Evaluate does.
    virtual void EvaluateWeighted(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                                  AnimationNodeOutput& scratch, const WeightedValueTarget* into, float weight);
    // The base forms below visit every non-null input in index order.
    virtual void ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput* output);
    // Frees the evaluation memory bound for an Animator, in the subtree; a controller playable
    // only revalidates. The playables stay, to be bound again.
    virtual void ReleaseEvaluation();
    // The clips the subtree plays, each once per playable that plays it.
    virtual void CollectClips(std::vector<AnimationClip*>& list);
    // Clip information of the subtree, the weight multiplied by each input weight on the way down.
    virtual void CollectClipInfo(float weight, std::vector<AnimationClipEventInfo>& list);
    virtual void CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& list);
    // Instantiates the state machine behaviours of the subtree's controllers for the Animator.
    virtual void CreateBehaviours(Animator* animator);
    virtual void DestroyBehaviours();
    virtual bool HasChangedInputs() const;
    virtual Object* GetAsset() const { return nullptr; }
    // Links `users` with the asset of every playable of the subtree that has one.
    void CollectDependencies(PeerLinkList& users);
    virtual void SetEventFlags(uint32_t) {}
    // The inputs' subtrees, then this playable, destroyed and given back to the allocator.
    void DestroySubtree(pravik::memory::Allocator& allocator);

    // Connect and disconnect without marking the inputs as changed.
    static bool ConnectTracked(Playable* child, Playable* parent, int childPort, int parentPort);
    static void DisconnectTracked(Playable* playable, int input);

    bool GetInputsChanged() const { return m_InputsChanged; }
    void ClearInputsChanged() { m_InputsChanged = false; }

    template <class T> static T* Create(pravik::memory::Allocator& allocator)
    {
        return new (allocator.Allocate(sizeof(T), alignof(T))) T();
    }

protected:
    static AnimationPlayable* AnimationInput(const Playable& playable, int index);
    // What ReleaseResources frees before the base release.
    virtual void FreeEvaluationMemory() {}

    bool m_InputsChanged = false;
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    bool m_EvaluationMemoryAllocated = false;
    bool m_CaptureRequested = false;
};

// The animation playable `playable` is; null for another playable and for null.
inline AnimationPlayable* AsAnimation(Playable* playable)
{
    return playable != nullptr ? playable->AsAnimationPlayable() : nullptr;
}

// BindEvaluation on the playable and on every animation playable below it, parents first.
void BindEvaluationTree(AnimationPlayable& playable, const AnimatorEvaluationConstant& constant);
// ReleaseResources on the subtree, inputs first.
void ReleaseEvaluationTree(AnimationPlayable& playable);
