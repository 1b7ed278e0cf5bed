#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Animator/AnimatorAvatarDataSet.h"
#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Support/PeerLinkList.h"
#include "Runtime/Threads/JobTypes.h"

class AnimationClip;
class AnimationPlayable;
class Avatar;
class Renderer;
class RuntimeAnimatorController;

// Plays a controller (or a playable graph given to Play) on its game object and writes the result
// into the hierarchy's transforms and animated properties. Its bindings to the avatar, the
// controller and the scene are built on demand and cleared by any change to them.
class Animator : public DirectorPlayer
{
    DECLARE_OBJECT_CLASS(Animator, DirectorPlayer, 95, "Animator")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingMode : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1, // invisible: state machines, events and root motion only
        kCullCompletely = 2,       // invisible: nothing after the first evaluation
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    explicit Animator(MemoryLabel label);
    ~Animator() override;

    // Message handlers, field renames, the human curve names and the release of every Animator's
    // controller bindings when scripts reload.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void OnGraphTopologyChanged(PlayableFrameInfo& info, Playable* root, int outputPort) override;
    int GetTimeUpdateMode() override;
    // The base operation; a root other than the Animator's controller playable becomes what it
    // plays (its controller playable goes) and the bindings are built for it.
    void Play(Playable* root, ScriptingObjectPtr playerData) override;
    void ReleasePlayables() override;
    void UpdateEvaluationPhase() override;
    void CollectPhaseCallbacks(dynamic_array<DirectorPhaseCallbackRequest>& requests) override;

    // The frame pipeline over the Animators of one phase list: the first pass runs the graphs,
    // events and root motion, the second writes the poses into the scene. Each step is one job
    // group over all Animators, with the main-thread steps between the groups.
    static void UpdateFirstPass(dynamic_array<DirectorPhaseEntry>& entries);
    static void UpdateSecondPass(dynamic_array<DirectorPhaseEntry>& entries);
    static void UpdateAvatars(dynamic_array<DirectorPhaseEntry>& entries, bool first, bool second, bool force);
    // The job groups the passes have run so far (main thread), for profiles and benchmarks.
    static uint64_t GetJobGroupCount();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Bindings.
    // Builds what is missing; true when the avatar data set is ready and controller bindings exist.
    bool EnsureBindings();
    void BuildBindings();
    // Tells the listeners (event 3: the skinned renderers bound to this Animator's skeleton), then
    // releases the data set, the controller bindings and the controller playable's state.
    void ClearBindings();
    void ReleaseControllerBindings();
    static void ReleaseAllControllerBindings();
    bool HasBindings() const { return m_DataSet.m_Ready && m_DataSet.m_PropertyTargets != nullptr; }
    void TransformChanged(int changeMask);
    // The transform that carries the avatar's skeleton: the best match below the Animator's own.
    Transform* FindAvatarRoot();
    // The global pose of an Animator without a transform hierarchy: the one its write job built
    // this frame, else a temporary from the default pose under m_AvatarX, which the caller gives
    // to ReleaseTemporaryPose. Null without a skeleton pose output. Safe on any thread while the
    // pose fence holds the caller's job.
    const SkeletonMatrixPose* ComputeGlobalSkeletonPose(SkeletonMatrixPose*& temporary) const;
    static void ReleaseTemporaryPose(SkeletonMatrixPose* temporary);

    // Culling.
    void RebuildCullingRenderers();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    const dynamic_array<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    void OnAddComponent(Tovra::Component* component);

    // What scripts reach.
    static int32_t StringToHash(const char* name);
    int SetTrigger(int32_t id);
    int ResetTrigger(int32_t id);
    void CrossFade(int32_t layer, int32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    static void ReportParameterError(int result, const char* name);

    // Set in code (no stored controller class exists); the bindings rebuild.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    void SetAvatar(Avatar* avatar);

    const AnimatorAvatarDataSet& GetDataSet() const { return m_DataSet; }
    const AnimatorEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    AnimationPlayable* GetRootPlayable() const { return m_RootPlayable; }
    const std::vector<AnimationClip*>& GetAnimationClips() const { return m_AnimationClips; }
    // Skinning jobs reading the pose go here; the pipeline waits for them before it changes it.
    JobGroupHandle& GetPoseFence() { return m_PoseFence; }
    float4 GetDeltaPosition() const { return m_DeltaPosition; }
    float4 GetDeltaRotation() const { return m_DeltaRotation; }

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

private:
    Transform* GetTransformPtr() const;
    void BuildAvatarDataSet(const AvatarConstant* constant);
    void ReleaseAvatarDataSet();
    void CollectAnimationClips();
    void BuildControllerBindings();
    void CreateControllerBindings(const ControllerValueSet& set);
    // The controller bindings' records, without touching the playables.
    void FreeControllerBindings();
    void FillEvaluationConstant();
    void CreateControllerPlayable();
    void ReleaseControllerPlayable();
    void DestroyControllerPlayable();
    void CollectControllerPlayables();
    // Empties the list; the next pass collects it again.
    void ForgetControllerPlayables();
    // Plays `root`; a controller playable it replaces goes, and with it the controller.
    void SwitchRootPlayable(AnimationPlayable* root);
    void CollectMaterialRenderers();
    void ClearMaterialRenderers();
    void ClearCullingRenderers();
    // The first controller playable of the graph, collected when the list is empty.
    AnimatorControllerPlayable* FirstControllerPlayable();
    static void OnRendererEvent(void* userData, Object* sender, int event);

    // Steps of the frame pipeline (AnimatorUpdate.cpp).
    float AnimatorDeltaTime(float phaseDelta) const;
    void PrepareDeltaTime(float deltaTime);
    void EvaluateGraph();
    static void UpdateGraphJob(void* userData, uint32_t index);
    static void WriteJob(void* userData, uint32_t index);
    // The Animator's transform when the hierarchy below it was written, else null.
    Transform* WritePose();
    // The last write step when the main thread runs it alone: each hierarchy hears of its writes
    // right after them, while its nodes are in cache, when nothing in between could tell.
    static void WriteAndSendChanges(Animator** animators, int count);
    static void RetargetJob(void* userData, uint32_t index);
    static void EvaluateSkeletonJob(void* userData, uint32_t index);
    void UpdateControllerNow(float deltaTime);
    bool HasIKLayer(int32_t layer);
    void RunIKPass(int32_t layer);
    void FireAnimationEvents();
    // The behaviours' state messages of `kinds` (enter 1, exit 2, update 4, move 8, IK 16) for what
    // the state machines did at their last update, to the states of every layer or of `onlyLayer`;
    // true when a behaviour handled one.
    bool SendStateMachineMessages(uint32_t kinds, int32_t onlyLayer = -1);
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    void WriteValues();
    // Puts back what the bindings found in the scene, before they are rebuilt.
    void WriteDefaultPose();
    enum PassFlags : uint32_t
    {
        kPassRootMotion = 2,
        kPassIK = 4,
        kPassFiringEvents = 8,
    };

    AnimatorEvaluationConstant m_EvaluationConstant;
    bool m_Visible = true;
    pravik::memory::PravikAllocator m_ControllerAllocator{kMemAnimation};
    AnimatorAvatarDataSet m_DataSet;
    float m_Speed = 1.0f;
    dynamic_array<Renderer*> m_CullingRenderers{kMemDynamicArray};
    dynamic_array<int> m_MaterialRenderers{kMemDynamicArray}; // instance IDs: they may go first
    PeerLink m_AvatarUserNode;
    PeerLinkList m_ControllerUsers;
    std::vector<AnimatorControllerPlayable*> m_ControllerPlayables;
    // The list above was collected since the graph last changed, even when it found none.
    bool m_ControllerPlayablesCollected = false;
    std::vector<AnimationClip*> m_AnimationClips;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr; // owned
    AnimationPlayable* m_RootPlayable = nullptr;
    JobGroupHandle m_PoseFence;
    uint32_t m_PassFlags = 0;
    // The last write step sent the hierarchy's changes; the second pass's last loop does not.
    bool m_ChangesSentByWrite = false;
    // This frame's root motion; reset by every graph evaluation.
    float4 m_DeltaPosition{0, 0, 0, 0};
    float4 m_DeltaRotation{0, 0, 0, 1};
    float4 m_Velocity{0, 0, 0, 0};
    float4 m_AngularVelocity{0, 0, 0, 0};
    std::vector<AnimationClipEventInfo> m_PendingEvents;
};
