#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

// An avatar as the run-time kernels read it: its skeleton and poses, the humanoid description (null
// for a generic avatar) with the maps between the human skeleton and the avatar skeleton, and the
// root motion bone of a generic avatar with the map of its root motion skeleton.
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount; // always empty in a run-time constant
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount; // human skeleton node -> avatar skeleton node, -1 for none
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount; // avatar skeleton node -> human skeleton node
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    uint32_t m_RootMotionSkeletonIndexCount; // root motion skeleton node -> avatar skeleton node
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

// Builds the index arrays from node identifiers. Every pointer may be null; the records pointed to
// must outlive the constant.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, pravik::memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, pravik::memory::Allocator& allocator);

// The humanoid kernels run only on a human whose skeleton has nodes.
const Human* AvatarHumanWithSkeleton(const AvatarConstant& constant);

// Older data names the avatar skeleton and its pose "m_Skeleton" and "m_SkeletonPose".
void RegisterAvatarConstantRenames();
