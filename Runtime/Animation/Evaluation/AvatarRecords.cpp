#include "Runtime/Animation/Evaluation/AvatarRecords.h"

#include <new>

namespace
{
template <class T> T* NewAvatarRecord(pravik::memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T))) T();
}

template <class T> void DeleteAvatarRecord(T* record, pravik::memory::Allocator& allocator)
{
    if (record == nullptr) return;
    record->~T();
    allocator.Deallocate(record);
}
} // namespace

AvatarInput* CreateAvatarInput(const AvatarConstant&, pravik::memory::Allocator& allocator)
{
    return NewAvatarRecord<AvatarInput>(allocator);
}

void DestroyAvatarInput(AvatarInput* input, pravik::memory::Allocator& allocator)
{
    DeleteAvatarRecord(input, allocator);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, pravik::memory::Allocator& allocator)
{
    AvatarMemory* memory = NewAvatarRecord<AvatarMemory>(allocator);
    memory->m_AvatarX = XFormIdentity();
    memory->m_LeftFootX = XFormIdentity();
    memory->m_RightFootX = XFormIdentity();
    memory->m_Pivot = {0.0f, 0.0f, 0.0f, 0.0f};
    memory->m_PivotWeight = 0.5f;
    memory->m_FirstEval = true;
    memory->m_SkeletonPoseOutputReady = false;
    return memory;
}

void DestroyAvatarMemory(AvatarMemory* memory, pravik::memory::Allocator& allocator)
{
    DeleteAvatarRecord(memory, allocator);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, pravik::memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = NewAvatarRecord<AvatarWorkspace>(allocator);
    workspace->m_RootX = XFormIdentity();
    const Human* human = AvatarHumanWithSkeleton(constant);
    if (human != nullptr && !constant.m_AvatarSkeleton.IsNull())
        for (SkeletonPose*& pose : workspace->m_BodySkeletonPose)
            pose = CreateSkeletonPose(*human->skeleton, allocator);
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, pravik::memory::Allocator& allocator)
{
    if (workspace == nullptr) return;
    for (SkeletonPose* pose : workspace->m_BodySkeletonPose)
        DestroySkeletonPose(pose, allocator);
    DeleteAvatarRecord(workspace, allocator);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool transformHierarchy, bool rootMotion,
                                 pravik::memory::Allocator& allocator)
{
    AvatarOutput* output = NewAvatarRecord<AvatarOutput>(allocator);
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const bool human = !constant.m_Human.IsNull();
    if (transformHierarchy)
    {
        if (human && skeleton != nullptr) output->m_SkeletonPose = CreateSkeletonPose(*skeleton, allocator);
    }
    else if (skeleton != nullptr)
    {
        output->m_SkeletonMatrixPose = CreateSkeletonMatrixPose(*skeleton, allocator);
    }
    if (human || constant.m_RootMotionBoneIndex != -1 || rootMotion)
    {
        output->m_MotionOutput = NewAvatarRecord<MotionOutput>(allocator);
        MotionOutputReset(*output->m_MotionOutput);
    }
    if (human)
    {
        output->m_HumanPoseBase = &HumanPoseInit(*NewAvatarRecord<HumanPose>(allocator));
        output->m_HumanPose = &HumanPoseInit(*NewAvatarRecord<HumanPose>(allocator));
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, pravik::memory::Allocator& allocator)
{
    if (output == nullptr) return;
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    DestroySkeletonMatrixPose(output->m_SkeletonMatrixPose, allocator);
    DeleteAvatarRecord(output->m_MotionOutput, allocator);
    DeleteAvatarRecord(output->m_HumanPoseBase, allocator);
    DeleteAvatarRecord(output->m_HumanPose, allocator);
    DeleteAvatarRecord(output, allocator);
}
