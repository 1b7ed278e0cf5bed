#include "Runtime/Animation/Evaluation/AvatarConstant.h"

#include <new>

#include "Runtime/Serialize/FieldRenameRegistry.h"

namespace
{
// map[i] = the node of `to` with the identifier of node i of `from`, -1 when none has it.
int32_t* CreateNodeIndexArray(const Skeleton& from, const Skeleton* to, pravik::memory::Allocator& allocator)
{
    if (from.nodeCount == 0) return nullptr;
    auto* map = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * from.nodeCount, alignof(int32_t)));
    for (uint32_t i = 0; i < from.nodeCount; ++i)
        map[i] = to != nullptr ? SkeletonFindNode(*to, from.ids[i]) : -1;
    return map;
}
} // namespace

AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, pravik::memory::Allocator& allocator)
{
    auto* constant = new (allocator.Allocate(sizeof(AvatarConstant), alignof(AvatarConstant))) AvatarConstant();
    constant->m_AvatarSkeleton = const_cast<Skeleton*>(skeleton);
    constant->m_AvatarSkeletonPose = const_cast<SkeletonPose*>(skeletonPose);
    constant->m_DefaultPose = const_cast<SkeletonPose*>(defaultPose);
    constant->m_Human = const_cast<Human*>(human);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    constant->m_RootMotionSkeleton = const_cast<Skeleton*>(rootMotionSkeleton);
    if (human != nullptr && !human->skeleton.IsNull())
    {
        const Skeleton& humanSkeleton = *human->skeleton;
        constant->m_HumanSkeletonIndexCount = humanSkeleton.nodeCount;
        constant->m_HumanSkeletonIndexArray = CreateNodeIndexArray(humanSkeleton, skeleton, allocator);
        if (skeleton != nullptr && skeleton->nodeCount != 0)
        {
            auto* reverse =
                static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * skeleton->nodeCount, alignof(int32_t)));
            InvertNodeMap(reverse, constant->m_HumanSkeletonIndexArray.Get(), humanSkeleton, *skeleton);
            constant->m_HumanSkeletonReverseIndexCount = skeleton->nodeCount;
            constant->m_HumanSkeletonReverseIndexArray = reverse;
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->nodeCount;
        constant->m_RootMotionSkeletonIndexArray = CreateNodeIndexArray(*rootMotionSkeleton, skeleton, allocator);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, pravik::memory::Allocator& allocator)
{
    if (constant == nullptr) return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    constant->~AvatarConstant();
    allocator.Deallocate(constant);
}

const Human* AvatarHumanWithSkeleton(const AvatarConstant& constant)
{
    const Human* human = constant.m_Human.Get();
    if (human == nullptr || human->skeleton.IsNull() || human->skeleton->nodeCount == 0) return nullptr;
    return human;
}

void RegisterAvatarConstantRenames()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
