// The global skeleton pose skinned meshes read from an Animator without a transform hierarchy.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

const SkeletonMatrixPose* Animator::ComputeGlobalSkeletonPose(SkeletonMatrixPose*& temporary) const
{
    temporary = nullptr;
    const AnimatorAvatarDataSet& data = m_DataSet;
    if (!data.m_Ready || data.m_AvatarOutput == nullptr || data.m_AvatarOutput->m_SkeletonMatrixPose == nullptr)
        return nullptr;
    if (data.m_AvatarMemory->m_SkeletonPoseOutputReady)
        return data.m_AvatarOutput->m_SkeletonMatrixPose;
    const AvatarConstant& constant = *data.m_AvatarConstant;
    const Skeleton& skeleton = *constant.m_AvatarSkeleton;
    const SkeletonPose* defaults = !constant.m_DefaultPose.IsNull() ? constant.m_DefaultPose.Get()
                                                                    : constant.m_AvatarSkeletonPose.Get();
    pravik::memory::PravikAllocator allocator = pravik::memory::MakeTempAllocator();
    temporary = CreateSkeletonMatrixPose(skeleton, allocator);
    if (defaults != nullptr)
        SkeletonPoseToMatrixPose(*defaults, *temporary);
    temporary->x[0] = XformToMatrix(data.m_AvatarMemory->m_AvatarX);
    SkeletonMatrixPoseComputeGlobal(skeleton, *temporary, *temporary);
    return temporary;
}

void Animator::ReleaseTemporaryPose(SkeletonMatrixPose* temporary)
{
    pravik::memory::PravikAllocator allocator = pravik::memory::MakeTempAllocator();
    DestroySkeletonMatrixPose(temporary, allocator);
}
