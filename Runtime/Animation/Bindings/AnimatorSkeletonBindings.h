#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/AvatarConstant.h"

class Transform;

// The transforms standing for a human avatar's skeleton: its human bones and the ancestors of the
// first of them. Destroyed transforms are nulled by a listener.
struct AnimatorSkeletonBindings
{
    uint32_t m_NodeCount = 0;
    Transform** m_Transforms = nullptr; // per avatar skeleton node, null when unbound
    uint32_t m_ChannelBits = 0;         // 3 with any node bound
    int32_t m_RootGameObjectID = 0;
    SkeletonPose* m_DefaultPose = nullptr; // the avatar's, bound nodes at their transforms' values
};

// A direct child of the root, its avatar node and the node of the bone its skin hangs from.
struct SkinnedMeshRootBinding
{
    Transform* m_Transform; // null once destroyed
    int32_t m_Node;
    int32_t m_RootBoneNode;
    // The node or one of its ancestors has a scale binding (a human bone never counts); set when
    // the controller bindings are made.
    bool m_Scaled;
};

struct AnimatorSkinnedMeshRoots
{
    uint32_t m_Count = 0;
    SkinnedMeshRootBinding* m_Entries = nullptr;
};

namespace AnimatorBinder
{
AnimatorSkeletonBindings* BindSkeletonTransforms(Transform& root, const AvatarConstant& avatar,
                                                 pravik::memory::Allocator& allocator);
void ReleaseSkeletonTransforms(AnimatorSkeletonBindings* bindings, pravik::memory::Allocator& allocator);
// Local positions and normalised rotations of the bound nodes from `fromNode` on.
void ApplySkeletonPose(const AnimatorSkeletonBindings& bindings, const SkeletonPose& pose, uint32_t fromNode);
// The root's direct children with an avatar node, or with a skinned mesh whose root bone is one.
AnimatorSkinnedMeshRoots* BindSkinnedMeshRoots(Transform& root, const AvatarConstant& avatar,
                                               pravik::memory::Allocator& allocator);
void ReleaseSkinnedMeshRoots(AnimatorSkinnedMeshRoots* roots, pravik::memory::Allocator& allocator);
} // namespace AnimatorBinder
