// The Animators' frame pipeline: both passes over a phase list, each step one job group over all
// Animators, the steps that call scripts on the main thread between the groups.
#include "Runtime/Animation/Animator/Animator.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "Runtime/Animation/Animator/RootMotionData.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Bindings/AnimatorOptimizedPose.h"
#include "Runtime/Animation/Bindings/AnimatorPropertyTargets.h"
#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/AvatarKernels.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/RotationVector.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Scripts called from the pipeline may destroy objects only deferred.
class DisallowDestroyImmediateInPass
{
public:
    DisallowDestroyImmediateInPass() : m_Previous(GetDisallowDestroyImmediate()) { SetDisallowDestroyImmediate(true); }
    ~DisallowDestroyImmediateInPass() { SetDisallowDestroyImmediate(m_Previous); }
    DisallowDestroyImmediateInPass(const DisallowDestroyImmediateInPass&) = delete;
    DisallowDestroyImmediateInPass& operator=(const DisallowDestroyImmediateInPass&) = delete;

private:
    bool m_Previous;
};

// Restores pass flags also when a script throws through.
class AnimatorPassFlag
{
public:
    AnimatorPassFlag(uint32_t& flags, uint32_t flag) : m_Flags(flags), m_Flag(flag) { m_Flags |= m_Flag; }
    ~AnimatorPassFlag() { m_Flags &= ~m_Flag; }
    AnimatorPassFlag(const AnimatorPassFlag&) = delete;
    AnimatorPassFlag& operator=(const AnimatorPassFlag&) = delete;

private:
    uint32_t& m_Flags;
    uint32_t m_Flag;
};

float PhaseDeltaTime(const dynamic_array<DirectorPhaseEntry>& entries)
{
    if (entries.empty() || entries[0].binding == nullptr)
        return 0.0f;
    const PlayableFrameInfo& info = entries[0].binding->GetFrameInfo();
    return float(info.time - info.previousTime);
}

uint64_t s_JobGroupCount = 0;

// The calling thread's processor time: unlike the wall clock it does not grow while the thread is
// descheduled, so a loaded machine does not make a step look large enough to wake helpers for.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) * 1e-3;
}

// About 50 microseconds of pause instructions: an Animator a worker runs takes a few.
constexpr unsigned kSpinsBeforeYield = 2000;
// Waking a sleeping worker costs the waking thread tens of microseconds on a loaded machine, the
// worker starts later still, and a helper descheduled while it holds an Animator holds up the
// whole step: a step wakes one helper for each this much of its work.
constexpr double kMicrosecondsPerHelper = 1000.0;
// Reading processor time is a system call of a microsecond or more on some machines, a share of a
// whole step of a hundred small Animators: a step measures one run in this many. The step's size
// still counts at once; only a change in what one Animator costs is seen a few frames late.
constexpr unsigned kRunsPerMeasurement = 8;

// A step's Animators, each run by the first thread that takes it. The record lives until the
// main thread and every helper job have let go of it.
struct AnimatorStep
{
    JobFunc* function;
    Animator** animators;
    int count;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<int> holders{1};
};

bool RunNextAnimator(AnimatorStep& step)
{
    const int i = step.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= step.count)
        return false;
    step.function(step.animators, uint32_t(i));
    step.finished.fetch_add(1, std::memory_order_release);
    return true;
}

void LetGoOfStep(AnimatorStep* step)
{
    if (step->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteObjectWithLabel(step, kMemAnimation);
}

void HelpWithStep(void* userData, uint32_t)
{
    auto* step = static_cast<AnimatorStep*>(userData);
    while (RunNextAnimator(*step))
    {
    }
    LetGoOfStep(step);
}

// Whether a component below `transform` hears its changes (a nested Animator's root does).
bool AnyDescendantHearsChanges(const Transform& transform)
{
    for (const Transform* child : transform.GetChildren())
        if (child->HasTransformChangedReceivers() || AnyDescendantHearsChanges(*child))
            return true;
    return false;
}

// One group of `Step` over the Animators. The main thread takes Animators from the start while
// the group's helper jobs take them as their workers wake, as many helpers as the step's work
// pays for (none for a step that took less than kMicrosecondsPerHelper when last measured). The step
// is over when every Animator has run, not when every job has: a worker that wakes late, or is
// descheduled before it takes one, finds the list taken instead of holding up the main thread,
// and its job ends without touching an Animator. A step that the calling thread runs alone goes
// through `Alone`, when given, which takes the Animators in order.
template <JobFunc* Step, void (*Alone)(Animator**, int) = nullptr>
void RunAnimatorJobGroup(std::vector<Animator*>& animators)
{
    // What one Animator of this step took on the main thread when it was last measured.
    static double s_MicrosecondsPerAnimator = 0.0;
    static unsigned s_Runs = 0;
    if (animators.empty())
        return;
    ++s_JobGroupCount;
    const int count = int(animators.size());
    const double work = s_MicrosecondsPerAnimator * count;
    const int helpers = std::min({count - 1, GetWorkerThreadCount(), int(work / kMicrosecondsPerHelper)});
    const bool measure = s_Runs++ % kRunsPerMeasurement == 0;
    const double start = measure ? ThreadMicroseconds() : 0.0;
    if constexpr (Alone != nullptr)
        if (helpers <= 0)
        {
            Alone(animators.data(), count);
            if (measure)
                s_MicrosecondsPerAnimator = (ThreadMicroseconds() - start) / count;
            return;
        }
    // Helper jobs may hold the record past the step; a step without them keeps it on this stack.
    AnimatorStep local;
    AnimatorStep* step = helpers > 0 ? NewObjectWithLabel<AnimatorStep>(kMemAnimation) : &local;
    step->function = Step;
    step->animators = animators.data();
    step->count = count;
    if (helpers > 0)
    {
        step->holders.fetch_add(helpers, std::memory_order_relaxed);
        JobGroupHandle group;
        EnqueueParallelJob(group, &HelpWithStep, step, helpers, nullptr);
    }
    int ran = 0;
    while (RunNextAnimator(*step))
        ++ran;
    if (measure && ran > 0)
        s_MicrosecondsPerAnimator = (ThreadMicroseconds() - start) / ran;
    // Only Animators that workers are running are left.
    for (unsigned spins = 0; step->finished.load(std::memory_order_acquire) != step->count; ++spins)
    {
        if (spins < kSpinsBeforeYield)
            SpinYield();
        else
            std::this_thread::yield();
    }
    if (step != &local)
        LetGoOfStep(step);
}
} // namespace

void Animator::CollectPhaseCallbacks(dynamic_array<DirectorPhaseCallbackRequest>& requests)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    requests.push_back({&Animator::UpdateFirstPass, physics ? 0 : 3});
    requests.push_back({&Animator::UpdateSecondPass, physics ? 1 : 4});
}

uint64_t Animator::GetJobGroupCount()
{
    return s_JobGroupCount;
}

void Animator::UpdateFirstPass(dynamic_array<DirectorPhaseEntry>& entries)
{
    UpdateAvatars(entries, true, false, false);
}

void Animator::UpdateSecondPass(dynamic_array<DirectorPhaseEntry>& entries)
{
    UpdateAvatars(entries, false, true, false);
}

float Animator::AnimatorDeltaTime(float phaseDelta) const
{
    if (m_UpdateMode == kUpdateUnscaledTime)
        if (const TimeManager* time = GetTimeManagerPtr())
            return float(time->GetUnscaledDeltaTime());
    return phaseDelta;
}

void Animator::UpdateAvatars(dynamic_array<DirectorPhaseEntry>& entries, bool first, bool second, bool force)
{
    const float phaseDelta = PhaseDeltaTime(entries);
    std::vector<Animator*> animators;
    animators.reserve(entries.size());
    if (first)
    {
        for (DirectorPhaseEntry& entry : entries)
        {
            auto* animator = static_cast<Animator*>(entry.player);
            if (entry.root == nullptr || animator == nullptr)
                continue;
            auto* root = static_cast<AnimationPlayable*>(entry.root);
            if (root != animator->m_RootPlayable)
            {
                // The bindings were made for the graph it played.
                animator->SwitchRootPlayable(root);
                animator->ClearBindings();
            }
            if (!animator->IsActiveAndEnabled() && !force)
                continue;
            if (!animator->EnsureBindings())
                continue;
            if (animator->m_CullingMode == kCullCompletely && !animator->m_DataSet.m_AvatarMemory->m_FirstEval &&
                !animator->m_Visible)
                continue;
            animators.push_back(animator);
        }
        for (Animator* animator : animators)
        {
            animator->PrepareDeltaTime(animator->AnimatorDeltaTime(phaseDelta));
            WaitForJobGroup(animator->m_PoseFence);
            animator->m_DataSet.m_AvatarMemory->m_SkeletonPoseOutputReady = false;
            if (force)
                animator->UpdateControllerNow(animator->m_DataSet.m_AvatarInput->m_DeltaTime);
        }
        RunAnimatorJobGroup<&Animator::UpdateGraphJob>(animators);
        {
            const DisallowDestroyImmediateInPass disallow;
            for (Animator* animator : animators)
            {
                if (animator->HasBindings())
                    animator->FireAnimationEvents();
                if (animator->HasBindings())
                    animator->SendStateMachineMessages(kStateMessageEnter | kStateMessageExit | kStateMessageUpdate);
            }
        }
        for (Animator* animator : animators)
        {
            if (!animator->HasBindings())
                continue;
            animator->ApplyRootMotion();
            for (AnimatorControllerPlayable* playable : animator->m_ControllerPlayables)
                playable->EndFirstRootMotion();
        }
    }
    if (second)
    {
        animators.clear();
        std::vector<Animator*> humans;
        int32_t layerCount = 0;
        for (DirectorPhaseEntry& entry : entries)
        {
            auto* animator = static_cast<Animator*>(entry.player);
            if (animator == nullptr || (!animator->IsActiveAndEnabled() && !force))
                continue;
            if (!animator->EnsureBindings() || !animator->m_Visible)
                continue;
            // A graph without controller playables is walked once, not every frame.
            if (animator->m_ControllerPlayables.empty() && !animator->m_ControllerPlayablesCollected)
                animator->CollectControllerPlayables();
            for (const AnimatorControllerPlayable* playable : animator->m_ControllerPlayables)
                layerCount = std::max(layerCount, playable->GetLayerCount());
            AvatarWorkspace& workspace = *animator->m_DataSet.m_AvatarWorkspace;
            if (animator->m_EvaluationConstant.m_IsHuman)
            {
                workspace.m_FirstIKPass = true;
                workspace.m_EvaluateSkeleton = true;
                humans.push_back(animator);
            }
            workspace.m_Write = true;
            animators.push_back(animator);
        }
        RunAnimatorJobGroup<&Animator::RetargetJob>(humans);
        RunAnimatorJobGroup<&Animator::EvaluateSkeletonJob>(humans);
        RunAnimatorJobGroup<&Animator::WriteJob>(humans);
        for (int32_t layer = 0; layer < layerCount && !humans.empty(); ++layer)
        {
            for (Animator* animator : humans)
            {
                if (!animator->HasBindings())
                    continue;
                const bool ik = animator->HasIKLayer(layer);
                if (ik)
                    animator->RunIKPass(layer);
                if (!animator->HasBindings())
                    continue;
                AvatarWorkspace& workspace = *animator->m_DataSet.m_AvatarWorkspace;
                workspace.m_FirstIKPass = false;
                workspace.m_EvaluateSkeleton = ik;
                workspace.m_Write = ik;
            }
            RunAnimatorJobGroup<&Animator::EvaluateSkeletonJob>(humans);
            RunAnimatorJobGroup<&Animator::WriteJob>(humans);
        }
        RunAnimatorJobGroup<&Animator::WriteJob, &Animator::WriteAndSendChanges>(animators);
        const DisallowDestroyImmediateInPass disallow;
        for (Animator* animator : animators)
        {
            const bool changesSent = std::exchange(animator->m_ChangesSentByWrite, false);
            Tovra::GameObject* gameObject = animator->GetGameObjectPtr();
            if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !animator->HasBindings())
                continue;
            animator->WriteValues();
            // The write jobs' deferred changes reach the transforms' listeners here, unless the
            // write step sent them already.
            if (Transform* transform = changesSent ? nullptr : animator->GetTransformPtr();
                transform != nullptr && animator->HasBindings())
                transform->SendPendingChanges();
            if (phaseDelta != 0.0f)
                animator->m_DataSet.m_AvatarMemory->m_FirstEval = false;
        }
    }
}

void Animator::PrepareDeltaTime(float deltaTime)
{
    m_DataSet.m_AvatarInput->m_DeltaTime = deltaTime;
}

void Animator::UpdateGraphJob(void* userData, uint32_t index)
{
    Animator& animator = *static_cast<Animator**>(userData)[index];
    if (!animator.HasBindings())
        return;
    animator.EvaluateGraph();
    if (animator.m_RootPlayable != nullptr && (animator.m_PassFlags & kPassFiringEvents) == 0)
        animator.m_RootPlayable->CollectClipInfo(1.0f, animator.m_PendingEvents);
}

void Animator::EvaluateGraph()
{
    m_DeltaPosition = {0, 0, 0, 0};
    m_DeltaRotation = {0, 0, 0, 1};
    m_Velocity = {0, 0, 0, 0};
    m_AngularVelocity = {0, 0, 0, 0};
    AnimatorAvatarDataSet& data = m_DataSet;
    AvatarOutput& output = *data.m_AvatarOutput;
    AnimationPlayable* playable = m_ControllerPlayable != nullptr ? m_ControllerPlayable : m_RootPlayable;
    if (playable == nullptr)
        return;

    // The graph evaluates into the Animator's own output; the written-value flags are scratch.
    AnimationNodeOutput view{output.m_Values, data.m_WrittenMask, output.m_MotionOutput, output.m_HumanPose,
                             output.m_HumanPoseBase};
    AnimatorEvaluationState state;
    state.m_DeltaTime = data.m_AvatarInput->m_DeltaTime;
    playable->ResetInputsChanged(m_EvaluationConstant, &view);
    ResetAnimationNodeOutput(m_EvaluationConstant, view);
    playable->Evaluate(m_EvaluationConstant, state, view);
    CompleteAnimationNodeOutput(m_EvaluationConstant, state, view);

    const AvatarConstant& constant = *data.m_AvatarConstant;
    if (data.m_HumanSkeleton)
        AvatarHumanRootMotion(constant, *data.m_AvatarInput, *data.m_AvatarMemory, *data.m_AvatarWorkspace, output);
    if (output.m_MotionOutput != nullptr)
    {
        const MotionOutput& motion = *output.m_MotionOutput;
        m_DeltaPosition = MotionTranslationDelta(motion);
        m_DeltaRotation = QuaternionFromRotationVector(
            float4{motion.m_AngularVelocity.x * motion.m_DeltaTime, motion.m_AngularVelocity.y * motion.m_DeltaTime,
                   motion.m_AngularVelocity.z * motion.m_DeltaTime, 0.0f});
        m_Velocity = motion.m_LinearVelocity;
        m_AngularVelocity = motion.m_AngularVelocity;
        AvatarRootUpdate(constant, *data.m_AvatarInput, output, *data.m_AvatarMemory);
    }
}

void Animator::UpdateControllerNow(float deltaTime)
{
    if (m_ControllerPlayable == nullptr)
        return;
    m_ControllerPlayable->UpdateStateMachines(deltaTime, !IsActiveAndEnabled());
    BindEvaluationTree(*m_ControllerPlayable, m_EvaluationConstant);
}

void Animator::RetargetJob(void* userData, uint32_t index)
{
    Animator& animator = *static_cast<Animator**>(userData)[index];
    if (!animator.HasBindings())
        return;
    // Layers past the first retarget over the base pose the first one left.
    const ControllerConstant* controller =
        animator.m_Controller.Resolve() != nullptr && animator.m_ControllerPlayable != nullptr
            ? animator.m_ControllerPlayable->GetControllerConstant()
            : nullptr;
    const bool last = controller == nullptr || controller->m_LayerCount == 1;
    AnimatorAvatarDataSet& data = animator.m_DataSet;
    AvatarRetarget(*data.m_AvatarConstant, *data.m_AvatarInput, *data.m_AvatarOutput, *data.m_AvatarMemory,
                   *data.m_AvatarWorkspace, last ? 1 : 0);
}

void Animator::EvaluateSkeletonJob(void* userData, uint32_t index)
{
    Animator& animator = *static_cast<Animator**>(userData)[index];
    if (!animator.HasBindings())
        return;
    AnimatorAvatarDataSet& data = animator.m_DataSet;
    AvatarWorkspace& workspace = *data.m_AvatarWorkspace;
    if (!workspace.m_EvaluateSkeleton)
        return;
    AvatarSkeletonIK(*data.m_AvatarConstant, *data.m_AvatarInput, *data.m_AvatarOutput, *data.m_AvatarMemory,
                     workspace, workspace.m_FirstIKPass ? 1 : 0);
    AvatarSkeletonOutput(*data.m_AvatarConstant, *data.m_AvatarInput, *data.m_AvatarOutput, *data.m_AvatarMemory,
                         workspace);
}

bool Animator::HasIKLayer(int32_t layer)
{
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        if (playable->IsValid() && playable->HasIKPass(layer))
            return true;
    return false;
}

void Animator::RunIKPass(int32_t layer)
{
    const AnimatorPassFlag ik(m_PassFlags, kPassIK);
    const DisallowDestroyImmediateInPass disallow;
    if (GetGameObject().WillHandleMessage(kAnimatorIK))
    {
        MessageData data;
        data.SetData(int(layer), kAnimatorIK.parameterClassID);
        SendMessageToGameObject(kAnimatorIK, data);
    }
    // Only the states of the layer whose pass this is: a behaviour hears OnStateIK once a frame.
    SendStateMachineMessages(kStateMessageIK, layer);
}

void Animator::WriteJob(void* userData, uint32_t index)
{
    static_cast<Animator**>(userData)[index]->WritePose();
}

Transform* Animator::WritePose()
{
    if (!HasBindings())
        return nullptr;
    AvatarWorkspace& workspace = *m_DataSet.m_AvatarWorkspace;
    if (!workspace.m_Write)
        return nullptr;
    workspace.m_Write = false;
    AnimatorAvatarDataSet& data = m_DataSet;
    const AvatarOutput& output = *data.m_AvatarOutput;
    if (!m_HasTransformHierarchy)
    {
        // Skinned meshes read the global pose; only the skinned-mesh roots are transforms.
        if (output.m_SkeletonMatrixPose == nullptr)
            return nullptr;
        AnimatorBinder::BuildGlobalSkeletonPose(*data.m_AvatarConstant, *data.m_PropertyTargets, *output.m_Values,
                                                data.m_AvatarMemory->m_AvatarX, *output.m_SkeletonMatrixPose);
        if (data.m_SkinnedMeshRoots != nullptr)
            AnimatorBinder::ApplySkinnedMeshRoots(*data.m_SkinnedMeshRoots, *output.m_SkeletonMatrixPose);
        data.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
        return nullptr;
    }
    if (data.m_HumanSkeleton && data.m_SkeletonBindings != nullptr && output.m_SkeletonPose != nullptr)
        AnimatorBinder::ApplySkeletonPose(*data.m_SkeletonBindings, *output.m_SkeletonPose, 1);
    Transform* transform = GetTransformPtr();
    AnimatorBinder::ApplyTransformValues(*data.m_PropertyTargets, *output.m_Values, transform);
    return transform;
}

void Animator::WriteAndSendChanges(Animator** animators, int count)
{
    bool valuesWritten = false;
    for (int i = 0; i < count; ++i)
    {
        Animator& animator = *animators[i];
        Transform* transform = animator.WritePose();
        if (!animator.HasBindings())
            continue;
        const AnimatorPropertyTargets& targets = *animator.m_DataSet.m_PropertyTargets;
        valuesWritten = valuesWritten || targets.m_FloatCount != 0 || targets.m_ReferenceCount != 0;
        // Sent now, what the hierarchy hears is what the pass's last loop would have sent it when
        // nothing that runs before that could tell: no component below the Animator hears
        // transform changes, the root has none pending (its Animator would hear them), and no
        // Animator up to this one writes floats or references, whose setters may run scripts.
        if (transform == nullptr || valuesWritten || transform->GetPendingChangeMask() != 0 ||
            !animator.GetGameObject().IsActiveInHierarchy())
            continue;
        if (AnyDescendantHearsChanges(*transform))
            continue;
        transform->SendPendingChanges();
        animator.m_ChangesSentByWrite = true;
    }
}

void Animator::WriteDefaultPose()
{
    if (!HasBindings())
        return;
    const AnimatorAvatarDataSet& data = m_DataSet;
    const AnimatorPropertyTargets& targets = *data.m_PropertyTargets;
    AnimatorBinder::ApplyFloatValues(targets, *data.m_AvatarOutput->m_Values);
    if (!HasBindings())
        return;
    AnimatorBinder::ApplyReferenceValues(targets, *data.m_AvatarOutput->m_Values);
    if (!HasBindings())
        return;
    const AnimatorSkeletonBindings* skeleton = data.m_SkeletonBindings;
    if (skeleton != nullptr && skeleton->m_DefaultPose != nullptr && data.m_HumanSkeleton)
        AnimatorBinder::ApplySkeletonPose(*skeleton, *skeleton->m_DefaultPose, 0);
    AnimatorBinder::ApplyTransformValues(targets, *data.m_DefaultValues, nullptr);
    if (Transform* transform = GetTransformPtr())
        transform->SendPendingChanges();
}

void Animator::FireAnimationEvents()
{
    if (m_RootPlayable == nullptr || (m_PassFlags & kPassFiringEvents) != 0)
        return;
    const AnimatorPassFlag firing(m_PassFlags, kPassFiringEvents);
    std::vector<AnimationClipEventInfo> pending;
    pending.swap(m_PendingEvents);
    for (const AnimationClipEventInfo& info : pending)
    {
        if (!HasBindings())
            break;
        info.m_Clip->FireAnimationEvents(info.m_PreviousTime, info.m_Time, *this, &info.m_StateInfo, &info.m_ClipInfo,
                                         info.m_Speed < 0.0f);
    }
    // The buffer goes back for the next graph job to fill without allocating, unless something
    // collected events while these fired.
    pending.clear();
    if (m_PendingEvents.empty())
        m_PendingEvents.swap(pending);
}

void Animator::ApplyRootMotion()
{
    const AnimatorPassFlag moving(m_PassFlags, kPassRootMotion);
    Tovra::GameObject& gameObject = GetGameObject();
    bool sent = false;
    if (gameObject.WillHandleMessage(kAnimatorMove))
    {
        // The script takes over: whatever it does to the transform is what the next frame starts from.
        const DisallowDestroyImmediateInPass disallow;
        MessageData none;
        SendMessageToGameObject(kAnimatorMove, none);
        sent = true;
    }
    if (!HasBindings())
        return;
    {
        const DisallowDestroyImmediateInPass disallow;
        // A behaviour handling OnStateMove takes over as a script's OnAnimatorMove does.
        sent = SendStateMachineMessages(kStateMessageMove) || sent;
    }
    if (!HasBindings())
        return;
    Transform* transform = GetTransformPtr();
    if (!sent && transform != nullptr)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        const AnimatorPropertyTargets& targets = *m_DataSet.m_PropertyTargets;
        if (AnimatorBinder::RootHasTransformValue(targets, m_ApplyRootMotion))
            AnimatorBinder::ApplyRootTransform(targets, *m_DataSet.m_AvatarOutput->m_Values);
    }
    if (transform != nullptr && HasBindings())
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        xform& avatarX = m_DataSet.m_AvatarMemory->m_AvatarX;
        avatarX.t = {position.x, position.y, position.z, 0.0f};
        avatarX.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    }
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_PassFlags & kPassRootMotion) == 0)
        return;
    const xform& avatarX = m_DataSet.m_AvatarMemory->m_AvatarX;
    const Quaternionf rotation = Normalize(Quaternionf(avatarX.q.x, avatarX.q.y, avatarX.q.z, avatarX.q.w));
    const MotionOutput* motion = m_DataSet.m_AvatarOutput->m_MotionOutput;
    RootMotionData record;
    record.deltaPosition = Vector3f(m_DeltaPosition.x, m_DeltaPosition.y, m_DeltaPosition.z);
    record.targetRotation = rotation;
    record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    MessageData data;
    data.SetRecord(&record, kAnimatorMoveBuiltin.parameterClassID);
    SendMessageToGameObject(kAnimatorMoveBuiltin, data);
    if (record.didApply)
        return;
    const bool still = m_Velocity.x == 0.0f && m_Velocity.y == 0.0f && m_Velocity.z == 0.0f &&
                       m_AngularVelocity.x == 0.0f && m_AngularVelocity.y == 0.0f && m_AngularVelocity.z == 0.0f;
    if (m_EvaluationConstant.m_HasRootMotion && still)
        return;
    if (Transform* transform = GetTransformPtr())
        transform->SetPositionAndRotation(Vector3f(avatarX.t.x, avatarX.t.y, avatarX.t.z), rotation);
}

void Animator::WriteValues()
{
    const AnimatorPropertyTargets& targets = *m_DataSet.m_PropertyTargets;
    const ValueArray& values = *m_DataSet.m_AvatarOutput->m_Values;
    AnimatorBinder::ApplyFloatValues(targets, values);
    if (HasBindings())
        AnimatorBinder::ApplyReferenceValues(*m_DataSet.m_PropertyTargets, *m_DataSet.m_AvatarOutput->m_Values);
}
