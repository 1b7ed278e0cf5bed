#include "Runtime/Animation/Bindings/PravikAnimation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshAnimation.h"

namespace
{
PravikAnimation* s_PravikAnimation = nullptr;

void PravikAnimationStage() {}
} // namespace

namespace
{
Animator* AsAnimator(Tovra::Component& component)
{
    return Object::IsDerivedFrom(component.GetClassID(), Animator::kClassID) ? static_cast<Animator*>(&component)
                                                                              : nullptr;
}

// An affine skeleton entry as a 4×4 matrix (last row 0, 0, 0, 1).
Matrix4x4f ToMatrix4x4(const AffineMatrix& m)
{
    Matrix4x4f out;
    for (int c = 0; c < 4; ++c)
    {
        out.Get(0, c) = m.c[c].x;
        out.Get(1, c) = m.c[c].y;
        out.Get(2, c) = m.c[c].z;
        out.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return out;
}

void WriteSkinMatrices(const AnimatorSkinningJobData& data, const SkeletonMatrixPose& pose)
{
    const auto entry = [&](int32_t node) {
        // Indices come from a bind of the same skeleton; one out of range skins by the identity.
        return node >= 0 && uint32_t(node) < pose.count ? ToMatrix4x4(pose.x[node]) : Matrix4x4f();
    };
    if (data.globalMatrices)
    {
        for (int32_t i = 0; i < data.boneCount; ++i)
            data.output[i] = entry(data.boneIndices[i]);
        return;
    }
    Matrix4x4f rootInverse;
    if (data.rootIndex >= 0 && uint32_t(data.rootIndex) < pose.count)
        rootInverse = ToMatrix4x4(AffineInverse(pose.x[data.rootIndex]));
    const Matrix4x4f* bindPoses = data.meshData != nullptr ? data.meshData->m_BindPose.data() : nullptr;
    const int32_t bindPoseCount = data.meshData != nullptr ? int32_t(data.meshData->m_BindPose.size()) : 0;
    for (int32_t i = 0; i < data.boneCount; ++i)
    {
        data.output[i] = rootInverse * entry(data.boneIndices[i]);
        if (bindPoses != nullptr && i < bindPoseCount)
            MultiplyMatrices4x4(data.output[i], bindPoses[i], data.output[i]);
    }
}
} // namespace

void SkinFromAnimatorJob(void* userData, uint32_t)
{
    auto* data = static_cast<AnimatorSkinningJobData*>(userData);
    Animator* animator = data->animator != nullptr ? AsAnimator(*data->animator) : nullptr;
    SkeletonMatrixPose* temporary = nullptr;
    const SkeletonMatrixPose* pose = animator != nullptr ? animator->ComputeGlobalSkeletonPose(temporary) : nullptr;
    if (pose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < data->boneCount; ++i)
            data->output[i].SetIdentity();
    }
    else
    {
        WriteSkinMatrices(*data, *pose);
    }
    Animator::ReleaseTemporaryPose(temporary);
    if (data->meshData != nullptr)
        data->meshData->Release();
    DeleteObjectWithLabel(data, kMemTempJobAlloc);
}

bool PravikAnimation::BindSkeletonBones(Tovra::Component& component, const uint32_t* ids, int count,
                                        uint16_t* indices)
{
    Animator* animator = AsAnimator(component);
    // Bones of a transform hierarchy are its transforms: nothing to bind here.
    if (animator == nullptr || animator->m_HasTransformHierarchy)
        return false;
    if (!animator->GetDataSet().m_Ready)
        animator->BuildBindings();
    const AvatarConstant* constant = animator->GetDataSet().m_AvatarConstant;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->nodeCount == 0)
        return false;
    if (count <= 0)
        return true;
    const Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = SkeletonFindNode(skeleton, ids[i]);
        indices[i] = uint16_t(node);
        if (node != -1)
            continue;
        Avatar* avatar = animator->m_Avatar.Resolve();
        ErrorStringWithInstanceID(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if "
                                       "the Avatar is generated in optimized mode, or if the Avatar is valid for the "
                                       "attached SkinnedMeshRenderer.",
                                               avatar != nullptr ? avatar->GetName() : "NULL"),
                                  avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

JobGroupHandle* PravikAnimation::GetAnimatorFence(Tovra::Component& component)
{
    Animator* animator = AsAnimator(component);
    return animator != nullptr ? &animator->GetPoseFence() : nullptr;
}

void PravikAnimation::RegisterBinding(int classID, int kind, IAnimationBinding* binding)
{
    AnimatedPropertyBinder::RegisterCustomBinding(classID, kind, binding);
}

void RegisterPravikAnimationModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (callbacks.initialize.IsRegistered(&CreatePravikAnimation))
        return;
    callbacks.initialize.Register(&CreatePravikAnimation);
    callbacks.stage.Register(&PravikAnimationStage);
    callbacks.shutdown.Register(&DestroyPravikAnimation);
}

void CreatePravikAnimation()
{
    if (s_PravikAnimation != nullptr || GetDizezidAnimation() != nullptr)
        return;
    s_PravikAnimation = NewObjectWithLabel<PravikAnimation>(kMemAnimation);
    SetDizezidAnimation(s_PravikAnimation);
    SetAnimatorSkinningJob(&SkinFromAnimatorJob);
}

void DestroyPravikAnimation()
{
    if (GetDizezidAnimation() == s_PravikAnimation)
        SetDizezidAnimation(nullptr);
    if (GetAnimatorSkinningJob() == &SkinFromAnimatorJob)
        SetAnimatorSkinningJob(nullptr);
    DeleteObjectWithLabel(s_PravikAnimation, kMemAnimation);
    s_PravikAnimation = nullptr;
}
