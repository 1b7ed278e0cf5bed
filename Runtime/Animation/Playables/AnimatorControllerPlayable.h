#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/StateMachinePlayables.h"
#include "Runtime/Animation/Evaluation/StateMachineRecords.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/IStateMachineBehaviourSender.h"

class AnimationLayerMixerPlayable;
class RuntimeAnimatorController;
struct ClipMuscleConstant;

// Parameter operations answer one of these.
enum AnimatorParameterResult
{
    kParameterOk = 1,
    kParameterTypeMismatch = 2,
    kParameterMissing = 4,
    kParameterNotValid = 8,
    kParameterDrivenByCurve = 16,
    kParameterNoControllerPlayable = 64, // answered by the Animator
};

// Runs a controller's state machines and owns the tree they drive: a layer mixer with one mixer
// per layer, each holding the current and the next state's motion.
class AnimatorControllerPlayable : public AnimationPlayable,
                                   public StateMachinePlayables,
                                   public StateMachineBehaviourSender,
                                   public IStateMachineBehaviourSender
{
public:
    ~AnimatorControllerPlayable() override;

    // A different controller is stored and the state and tree rebuilt.
    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    // The controller's clips, none without a controller.
    const std::vector<AnimationClip*>& GetControllerClips() const;
    bool IsValid() const override { return m_Memory != nullptr; }
    // The Animator's playback speed, handed to the state machines.
    void SetSpeed(float speed) { m_Speed = speed; }

    void PrepareFrame(const PlayableFrameInfo& info, Playable* parent) override;
    // The state machines over dt; the first evaluation starts with time passing or when asked.
    void UpdateStateMachines(float dt, bool startEvaluation);
    const ControllerConstant* GetControllerConstant() const { return m_Constant; }
    // Whether layer `layer` asks for the IK pass.
    bool HasIKPass(int32_t layer) const;
    // The first evaluation has had its root motion applied.
    void EndFirstRootMotion();
    // What state machine `machine` left of its last update (its state event codes); null without
    // a controller state.
    const StateMachineOutput* GetStateMachineOutput(uint32_t machine) const;
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;
    void ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput* output) override;
    void CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& list) override;
    void CollectClips(std::vector<AnimationClip*>& list) override;
    void ReleaseEvaluation() override;
    // Only a change to its own input counts: the playables below the layer mixer are its state
    // machines' to make and replace every frame.
    bool HasChangedInputs() const override { return m_InputsChanged; }
    Object* GetAsset() const override;
    // Once per controller: a copy of each of its script behaviours (one marked shared stays the
    // controller's own), kept until DestroyBehaviours.
    void CreateBehaviours(Animator* animator) override;
    void DestroyBehaviours() override;
    // Rebuilds when the controller's constant changed since the last build.
    void Revalidate();

    AnimatorParameterResult GetFloat(uint32_t id, float& value) const;
    AnimatorParameterResult SetFloat(uint32_t id, float value);
    AnimatorParameterResult GetInteger(uint32_t id, int32_t& value) const;
    AnimatorParameterResult SetInteger(uint32_t id, int32_t value);
    AnimatorParameterResult GetBool(uint32_t id, bool& value) const;
    AnimatorParameterResult SetBool(uint32_t id, bool value);
    AnimatorParameterResult ResetTrigger(uint32_t id);
    AnimatorParameterResult SetTrigger(uint32_t id);

    int32_t GetLayerCount() const;
    // Warns "Invalid Layer Index '%d'" for an index outside a valid controller's layers.
    bool IsValidLayerIndex(int32_t layer) const;
    // which: 0 the current state, 1 the next (only in a transition), 2 the one just left.
    bool GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    bool GotoState(int32_t layer, uint32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);

    // The live memory becomes one relocatable block kept by the playable.
    bool SnapshotMemory();
    // Takes over another memory of the same controller; the state machines rebuild the states'
    // playables from it at their next update. False, with an error, for a memory of another shape.
    bool RestoreMemory(const ControllerMemory& memory);
    const ControllerMemory* GetMemory() const { return m_Memory; }
    size_t GetMemoryBlobSize() const { return m_MemoryBlobSize; }

    AnimationLayerMixerPlayable* GetLayerMixer() const;
    Playable* GetLayerMotionMixer(int32_t layer) const;

    // StateMachinePlayables
    Playable* CreateMixerPlayable() override;
    Playable* CreateClipPlayable(AnimationClip* clip) override;
    Playable* CreatePosePlayable(bool interrupted) override;
    StateClipFields* GetClipFields(Playable* playable) override;
    void DestroySubtree(Playable* playable) override;

    // IStateMachineBehaviourSender
    bool HasBehaviours() const override { return !m_Behaviours.empty(); }
    const std::vector<PPtr<QorvaxBehaviour>>& GetBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourLookup* GetBehaviourLookup() const override;
    const StateMachineBehaviourSenderRecord& GetBehaviourSenderRecord() const { return m_SenderRecord; }

    // StateMachineBehaviourSender: the evaluation goes on while the memory lives.
    bool ContinueEvaluation() override { return IsValid(); }
    bool AcceptsMessages() override { return HasBehaviours(); }
    void SendStateMachineMessage(uint32_t stateMachineID, int32_t layerIndex, int message) override;

private:
    void FreeEvaluationMemory() override;
    void Rebuild();
    void DestroyControllerState();
    void RebuildTree();
    void DestroyStateSubtree(Playable* mixer, int input);
    const ValueConstant* FindParameter(uint32_t id) const;
    template <class T>
    AnimatorParameterResult GetParameter(uint32_t id, uint32_t type, T& value) const;
    template <class T>
    AnimatorParameterResult SetParameter(uint32_t id, uint32_t type, T value);

    RuntimeAnimatorController* m_Controller = nullptr;
    const ControllerConstant* m_Constant = nullptr;
    ControllerEvaluationInput* m_Input = nullptr;
    ControllerMemory* m_Memory = nullptr;
    ControllerWorkspace* m_Workspace = nullptr;
    size_t m_MemoryBlobSize = 0; // 0 while the memory is live records
    float m_Speed = 1.0f;
    std::vector<std::vector<Playable*>> m_MotionSetMixers; // per state machine, per motion set
    std::vector<const ClipMuscleConstant*> m_ClipConstants;
    std::vector<PPtr<QorvaxBehaviour>> m_Behaviours;
    std::vector<bool> m_BehaviourInstantiated; // per entry of m_Behaviours: a copy of ours
    StateMachineBehaviourSenderRecord m_SenderRecord{nullptr, this, this};
};
