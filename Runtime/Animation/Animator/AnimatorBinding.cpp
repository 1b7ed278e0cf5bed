// The Animator's bindings: the avatar data set, the controller bindings of a value set in the
// scene, and the controller playable the Animator plays.
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HierarchyAvatar.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Evaluation/ParameterNames.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Rendering/Animation/RendererAnimationBinding.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

bool Animator::EnsureBindings()
{
    if (!HasBindings())
        BuildBindings();
    if (!HasBindings())
        return false;
    if (m_ControllerPlayable != nullptr && m_Controller.Resolve() != nullptr)
        m_ControllerPlayable->SetSpeed(m_Speed);
    return true;
}

void Animator::BuildBindings()
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();
    const AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar.Resolve())
    {
        constant = avatar->GetAsset();
        avatar->GetUserList().AddLink(m_AvatarUserNode);
    }
    BuildAvatarDataSet(constant);
    BuildControllerBindings();
    CreateControllerPlayable();
    CollectMaterialRenderers();
}

void Animator::BuildAvatarDataSet(const AvatarConstant* constant)
{
    Transform* root = GetTransformPtr();
    if (root == nullptr)
        return;
    AnimatorAvatarDataSet& data = m_DataSet;
    pravik::memory::Allocator& allocator = data.m_AvatarAllocator;
    if (constant == nullptr)
    {
        constant = CreateHierarchyAvatarConstant(*root, allocator);
        data.m_OwnsDefaultAvatar = true;
    }
    data.m_AvatarConstant = constant;
    data.m_HumanSkeleton = AvatarHumanWithSkeleton(*constant) != nullptr;
    data.m_AvatarMemory = CreateAvatarMemory(*constant, allocator);
    data.m_AvatarInput = CreateAvatarInput(*constant, allocator);
    data.m_AvatarWorkspace = CreateAvatarWorkspace(*constant, allocator);
    data.m_AvatarOutput = CreateAvatarOutput(*constant, m_HasTransformHierarchy, m_ApplyRootMotion, allocator);
    // An avatar's skeleton may sit below the Animator's own transform.
    Transform& skeletonRoot = data.m_OwnsDefaultAvatar ? *root : *FindAvatarRoot();
    if (m_HasTransformHierarchy)
        data.m_SkeletonBindings = AnimatorBinder::BindSkeletonTransforms(skeletonRoot, *constant, allocator);
    else
        data.m_SkinnedMeshRoots = AnimatorBinder::BindSkinnedMeshRoots(skeletonRoot, *constant, allocator);

    const Vector3f position = root->GetPosition();
    const Quaternionf rotation = root->GetRotation();
    const Vector3f scale = root->GetWorldScaleDiagonal();
    data.m_AvatarMemory->m_AvatarX = xform{{position.x, position.y, position.z, 0.0f},
                                           {rotation.x, rotation.y, rotation.z, rotation.w},
                                           {scale.x, scale.y, scale.z, 1.0f}};
    data.m_Ready = true;
}

void Animator::ReleaseAvatarDataSet()
{
    AnimatorAvatarDataSet& data = m_DataSet;
    pravik::memory::Allocator& allocator = data.m_AvatarAllocator;
    if (data.m_OwnsDefaultAvatar)
        DestroyHierarchyAvatarConstant(const_cast<AvatarConstant*>(data.m_AvatarConstant), allocator);
    DestroyAvatarInput(data.m_AvatarInput, allocator);
    if (data.m_AvatarOutput != nullptr)
    {
        DestroyValueArray(data.m_AvatarOutput->m_Values, data.m_BindingAllocator);
        DestroyValueArrayWeights(data.m_AvatarOutput->m_Weights, data.m_BindingAllocator);
    }
    DestroyAvatarOutput(data.m_AvatarOutput, allocator);
    DestroyAvatarMemory(data.m_AvatarMemory, allocator);
    DestroyAvatarWorkspace(data.m_AvatarWorkspace, allocator);
    AnimatorBinder::ReleaseSkeletonTransforms(data.m_SkeletonBindings, allocator);
    AnimatorBinder::ReleaseSkinnedMeshRoots(data.m_SkinnedMeshRoots, allocator);
    data.m_AvatarConstant = nullptr;
    data.m_AvatarInput = nullptr;
    data.m_AvatarOutput = nullptr;
    data.m_AvatarMemory = nullptr;
    data.m_AvatarWorkspace = nullptr;
    data.m_SkeletonBindings = nullptr;
    data.m_SkinnedMeshRoots = nullptr;
    data.m_OwnsDefaultAvatar = false;
    data.m_HumanSkeleton = false;
    data.m_Ready = false;
}

void Animator::CollectAnimationClips()
{
    m_AnimationClips.clear();
    if (m_RootPlayable != nullptr)
        m_RootPlayable->CollectClips(m_AnimationClips);
    else if (RuntimeAnimatorController* controller = m_Controller.Resolve())
        m_AnimationClips = controller->GetAnimationClips();
}

void Animator::BuildControllerBindings()
{
    ReleaseControllerBindings();
    CollectAnimationClips();
    AnimatorAvatarDataSet& data = m_DataSet;
    const ControllerValueSet* set = nullptr;
    m_ControllerUsers.Clear();
    if (RuntimeAnimatorController* controller = m_Controller.Resolve())
    {
        set = controller->GetAnimationSetBindings();
        PeerLinkList::LinkLists(controller->GetUserList(), m_ControllerUsers);
    }
    else if (m_RootPlayable != nullptr)
    {
        data.m_OwnedValueSet = AnimatorBinder::BuildValueSet(m_AnimationClips, nullptr, data.m_BindingAllocator);
        set = data.m_OwnedValueSet;
        // The graph's clips tell this Animator when they change or go.
        m_RootPlayable->CollectDependencies(m_ControllerUsers);
    }
    if (set != nullptr && data.m_Ready)
        CreateControllerBindings(*set);
    FillEvaluationConstant();
}

void Animator::CreateControllerBindings(const ControllerValueSet& set)
{
    AnimatorAvatarDataSet& data = m_DataSet;
    pravik::memory::Allocator& allocator = data.m_BindingAllocator;
    data.m_ValueSet = &set;
    data.m_DefaultValues = CreateValueArray(*set.m_Values, allocator);
    data.m_PropertyTargets =
        AnimatorBinder::BindPropertyTargets(set, *GetTransformPtr(), data.m_AvatarConstant, m_HasTransformHierarchy,
                                            data.m_SkinnedMeshRoots, m_AllowConstantClipSamplingOptimization,
                                            *data.m_DefaultValues, allocator);
    AvatarOutput& output = *data.m_AvatarOutput;
    output.m_Values = CreateValueArray(*data.m_PropertyTargets->m_Values, allocator);
    output.m_Weights = CreateValueArrayWeights(*data.m_PropertyTargets->m_Values, allocator);
    CopyValueArray(*data.m_DefaultValues, *output.m_Values);
    data.m_WrittenMask = CreateValueArrayMask(*data.m_PropertyTargets->m_Values, allocator);
    data.m_ClipSetMemory = CreateAnimationSetMemory(set.m_Clips, set.m_ClipCount, true, allocator);
}

void Animator::ReleaseControllerBindings()
{
    m_AnimationClips.clear();
    // The playables' evaluation memory points into the value set's clip entries and the clip set's
    // memory.
    if (m_RootPlayable != nullptr)
        m_RootPlayable->ReleaseEvaluation();
    FreeControllerBindings();
    FillEvaluationConstant();
}

void Animator::FreeControllerBindings()
{
    AnimatorAvatarDataSet& data = m_DataSet;
    pravik::memory::Allocator& allocator = data.m_BindingAllocator;
    if (data.m_AvatarOutput != nullptr)
    {
        DestroyValueArray(data.m_AvatarOutput->m_Values, allocator);
        DestroyValueArrayWeights(data.m_AvatarOutput->m_Weights, allocator);
        data.m_AvatarOutput->m_Values = nullptr;
        data.m_AvatarOutput->m_Weights = nullptr;
    }
    AnimatorBinder::ReleasePropertyTargets(data.m_PropertyTargets, allocator);
    DestroyValueArray(data.m_DefaultValues, allocator);
    DestroyValueArrayMask(data.m_WrittenMask, allocator);
    DestroyAnimationSetMemory(data.m_ClipSetMemory, allocator);
    DestroyControllerValueSet(data.m_OwnedValueSet, allocator);
    data.m_PropertyTargets = nullptr;
    data.m_DefaultValues = nullptr;
    data.m_ClipSetMemory = nullptr;
    data.m_WrittenMask = nullptr;
    data.m_OwnedValueSet = nullptr;
    data.m_ValueSet = nullptr;
}

void Animator::FillEvaluationConstant()
{
    const AnimatorAvatarDataSet& data = m_DataSet;
    AnimatorEvaluationConstant constant;
    if (data.m_PropertyTargets != nullptr)
    {
        constant.m_Values = data.m_PropertyTargets->m_Values;
        constant.m_DefaultValues = data.m_DefaultValues;
        constant.m_Clips = data.m_ValueSet->m_Clips;
        constant.m_ClipCount = data.m_ValueSet->m_ClipCount;
        constant.m_ClipSetMemory = data.m_ClipSetMemory;
        constant.m_RootMotionMap = data.m_PropertyTargets->m_RootMotionMap;
        // A controller parameter a curve drives under the gravity weight's name sets the record's.
        const int32_t gravity = FindValueIndex(constant.m_Values, GetParameterNameId(kParameterGravityWeight));
        if (gravity >= 0 && constant.m_Values->m_ValueArray[gravity].m_Type == kFloatType)
            constant.m_GravityWeightIndex = int32_t(constant.m_Values->m_ValueArray[gravity].m_Index);
    }
    constant.m_Avatar = data.m_AvatarConstant;
    if (data.m_AvatarConstant != nullptr)
    {
        constant.m_HasRootMotion = data.m_AvatarConstant->m_RootMotionBoneIndex != -1;
        constant.m_IsHuman = m_Avatar.Resolve() != nullptr && AvatarHumanWithSkeleton(*data.m_AvatarConstant) != nullptr;
    }
    m_EvaluationConstant = constant;
}

void Animator::CreateControllerPlayable()
{
    if (RuntimeAnimatorController* controller = m_Controller.Resolve())
    {
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = AnimationPlayable::Create<AnimatorControllerPlayable>(m_ControllerAllocator);
        m_ControllerPlayable->SetController(controller);
        m_RootPlayable = m_ControllerPlayable;
        PlayerBinding* binding = GetBinding();
        if (IsActiveAndEnabled() &&
            (binding == nullptr || binding->GetPlayerCount() == 0 || binding->GetRootPlayable(0) != m_ControllerPlayable))
            DirectorPlayer::Play(m_ControllerPlayable, nullptr);
    }
    if (m_RootPlayable != nullptr)
        m_RootPlayable->CreateBehaviours(this);
    FillEvaluationConstant();
    if (m_RootPlayable != nullptr)
        BindEvaluationTree(*m_RootPlayable, m_EvaluationConstant);
    if (m_ControllerPlayables.empty())
        CollectControllerPlayables();
}

void Animator::ReleaseControllerPlayable()
{
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->ReleaseResources();
        m_ControllerPlayable->SetController(nullptr);
    }
    if (m_RootPlayable != nullptr)
    {
        m_RootPlayable->ReleaseEvaluation();
        m_RootPlayable->DestroyBehaviours();
    }
    ForgetControllerPlayables();
}

void Animator::DestroyControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    if (m_RootPlayable == m_ControllerPlayable)
        m_RootPlayable = nullptr;
    m_ControllerPlayable->DestroyBehaviours();
    ReleaseEvaluationTree(*m_ControllerPlayable);
    static_cast<AnimationPlayable*>(m_ControllerPlayable)->DestroySubtree(m_ControllerAllocator);
    m_ControllerPlayable = nullptr;
    ForgetControllerPlayables();
}

void Animator::CollectControllerPlayables()
{
    m_ControllerPlayables.clear();
    if (m_RootPlayable != nullptr)
        m_RootPlayable->CollectControllerPlayables(m_ControllerPlayables);
    m_ControllerPlayablesCollected = true;
}

void Animator::ForgetControllerPlayables()
{
    m_ControllerPlayables.clear();
    m_ControllerPlayablesCollected = false;
}

void Animator::ClearBindings()
{
    // Skinning jobs may still read the pose.
    WaitForJobGroup(m_PoseFence);
    // Skinned renderers bound to this Animator's skeleton let go of it.
    NotifyEventListeners(kAnimationEvent);
    ReleaseAvatarDataSet();
    ReleaseControllerBindings();
    ReleaseControllerPlayable();
    if (!IsActiveAndEnabled())
        DirectorPlayer::Stop();
    m_ControllerUsers.Clear();
    m_AvatarUserNode.Unlink();
}

void Animator::SwitchRootPlayable(AnimationPlayable* root)
{
    // A graph of its own replaces the controller.
    if (m_ControllerPlayable != nullptr && m_RootPlayable == m_ControllerPlayable)
    {
        m_Controller = PPtr<RuntimeAnimatorController>();
        ClearBindings();
        DestroyControllerPlayable();
    }
    m_RootPlayable = root;
    m_ControllerPlayablesCollected = false;
}

void Animator::Play(Playable* root, ScriptingObjectPtr playerData)
{
    DirectorPlayer::Play(root, playerData);
    auto* animation = AsAnimation(root);
    if (animation == nullptr || animation == m_RootPlayable)
        return;
    SwitchRootPlayable(animation);
    BuildBindings();
}

void Animator::OnGraphTopologyChanged(PlayableFrameInfo&, Playable*, int)
{
    m_ControllerPlayablesCollected = false;
    if ((m_ControllerPlayable != nullptr && m_Controller.Resolve() == nullptr) || m_RootPlayable == nullptr)
        return;
    if (m_RootPlayable->HasChangedInputs())
    {
        WriteDefaultPose();
        ReleaseControllerBindings();
        ReleaseControllerPlayable();
        BuildControllerBindings();
        CreateControllerPlayable();
    }
    else if (!HasBindings())
        BuildBindings();
    if (m_RootPlayable != nullptr)
        BindEvaluationTree(*m_RootPlayable, m_EvaluationConstant);
}

void Animator::CollectMaterialRenderers()
{
    const AnimatorPropertyTargets* targets = m_DataSet.m_PropertyTargets;
    if (targets == nullptr)
        return;
    auto collect = [this](const BoundCurve* curves, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (curves[i].customBinding == nullptr || curves[i].kind != kRendererMaterialPropertyBinding)
                continue;
            const int renderer = static_cast<Object*>(curves[i].targetObject)->GetInstanceID();
            if (std::find(m_MaterialRenderers.begin(), m_MaterialRenderers.end(), renderer) == m_MaterialRenderers.end())
                m_MaterialRenderers.push_back(renderer);
        }
    };
    collect(targets->m_Floats, targets->m_FloatCount);
    collect(targets->m_References, targets->m_ReferenceCount);
}

void Animator::ClearMaterialRenderers()
{
    for (int id : m_MaterialRenderers)
        if (auto* renderer = dynamic_cast<Renderer*>(FindInstanceIDInMap(id)))
            renderer->ReleasePropertyBlock();
    m_MaterialRenderers.clear();
}
