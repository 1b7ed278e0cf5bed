#include "Runtime/Animation/Animator/HierarchyAvatar.h"

#include <new>
#include <vector>

#include "Runtime/Animation/Bindings/TransformPathList.h"
#include "Runtime/Transform/Transform.h"

namespace
{
int32_t IndexOf(const std::vector<TransformPathEntry>& list, const Transform* transform)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_Transform == transform)
            return int32_t(i);
    return -1;
}
} // namespace

AvatarConstant* CreateHierarchyAvatarConstant(Transform& root, pravik::memory::Allocator& allocator)
{
    const std::vector<TransformPathEntry> list = CollectTransformPaths(root, nullptr);
    const uint32_t count = uint32_t(list.size());
    auto* skeleton = new (allocator.AllocateRecord<Skeleton>()) Skeleton();
    skeleton->nodeCount = count;
    SkeletonNode* nodes = allocator.AllocateArray<SkeletonNode>(count);
    uint32_t* ids = allocator.AllocateArray<uint32_t>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Depth first: a parent is always listed before its children.
        nodes[i] = {i == 0 ? -1 : IndexOf(list, list[i].m_Transform->GetParent()), -1};
        ids[i] = list[i].m_Path;
    }
    skeleton->nodes = nodes;
    skeleton->ids = ids;
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < count; ++i)
    {
        const Transform& transform = *list[i].m_Transform;
        const Vector3f t = transform.GetLocalPosition(), s = transform.GetLocalScale();
        const Quaternionf q = transform.GetLocalRotation();
        pose->x[i] = xform{{t.x, t.y, t.z, 0.0f}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1.0f}};
    }
    return CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, -1, XFormIdentity(), allocator);
}

void DestroyHierarchyAvatarConstant(AvatarConstant* constant, pravik::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    SkeletonPose* pose = constant->m_DefaultPose.Get();
    DestroyAvatarConstant(constant, allocator);
    DestroySkeletonPose(pose, allocator);
    if (skeleton != nullptr)
    {
        allocator.Deallocate(skeleton->nodes.Get());
        allocator.Deallocate(skeleton->ids.Get());
        allocator.Deallocate(skeleton);
    }
}
