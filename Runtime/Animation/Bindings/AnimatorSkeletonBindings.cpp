#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"

#include <new>
#include <vector>

#include "Runtime/Animation/Bindings/TransformPathList.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void OnSkeletonTransformEvent(void* userData, Object* sender, int event)
{
    if (event != kWillDestroyEvent)
        return;
    auto& bindings = *static_cast<AnimatorSkeletonBindings*>(userData);
    for (uint32_t i = 0; i < bindings.m_NodeCount; ++i)
        if (bindings.m_Transforms[i] == sender)
            bindings.m_Transforms[i] = nullptr;
}

void OnSkinnedRootEvent(void* userData, Object* sender, int event)
{
    if (event != kWillDestroyEvent)
        return;
    auto& roots = *static_cast<AnimatorSkinnedMeshRoots*>(userData);
    for (uint32_t i = 0; i < roots.m_Count; ++i)
        if (roots.m_Entries[i].m_Transform == sender)
            roots.m_Entries[i].m_Transform = nullptr;
}

int32_t FindNodeByPathHash(const Skeleton* skeleton, uint32_t hash)
{
    for (uint32_t i = 0; skeleton != nullptr && i < skeleton->nodeCount; ++i)
        if (skeleton->ids[i] == hash)
            return int32_t(i);
    return -1;
}

// Avatar nodes of the human bones, and the chain from the first bone's parent up to the root.
std::vector<bool> HumanNodes(const AvatarConstant& avatar, const Skeleton& skeleton)
{
    std::vector<bool> bound(skeleton.nodeCount, false);
    const Human* human = avatar.m_Human.Get();
    if (human == nullptr || avatar.m_HumanSkeletonIndexArray.IsNull())
        return bound;
    int32_t first = -1;
    for (int32_t humanNode : human->boneIndex)
    {
        if (humanNode < 0 || uint32_t(humanNode) >= avatar.m_HumanSkeletonIndexCount)
            continue;
        const int32_t node = avatar.m_HumanSkeletonIndexArray[humanNode];
        if (node < 0 || uint32_t(node) >= skeleton.nodeCount)
            continue;
        bound[node] = true;
        if (first < 0)
            first = node;
    }
    // Parents precede their children, so the walk up ends.
    for (int32_t node = first; node >= 0; node = skeleton.nodes[node].parentId)
    {
        bound[node] = true;
        if (skeleton.nodes[node].parentId >= node)
            break;
    }
    return bound;
}
} // namespace

namespace AnimatorBinder
{
AnimatorSkeletonBindings* BindSkeletonTransforms(Transform& root, const AvatarConstant& avatar,
                                                 pravik::memory::Allocator& allocator)
{
    auto* bindings = new (allocator.AllocateRecord<AnimatorSkeletonBindings>()) AnimatorSkeletonBindings();
    bindings->m_RootGameObjectID = root.GetGameObject().GetInstanceID();
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->nodeCount == 0)
        return bindings;
    bindings->m_NodeCount = skeleton->nodeCount;
    bindings->m_Transforms = allocator.AllocateArray<Transform*>(skeleton->nodeCount);
    bindings->m_DefaultPose = CreateSkeletonPose(*skeleton, allocator);
    if (!avatar.m_DefaultPose.IsNull() && avatar.m_DefaultPose->count == skeleton->nodeCount)
        SkeletonPoseCopy(*avatar.m_DefaultPose, *bindings->m_DefaultPose);

    const std::vector<bool> human = HumanNodes(avatar, *skeleton);
    for (const TransformPathEntry& entry : CollectTransformPaths(root, &avatar))
    {
        if (entry.m_Node < 0 || !human[entry.m_Node] || bindings->m_Transforms[entry.m_Node] != nullptr)
            continue;
        Transform& transform = *entry.m_Transform;
        bindings->m_Transforms[entry.m_Node] = &transform;
        bindings->m_ChannelBits = 3;
        const Vector3f& t = transform.GetLocalPosition();
        const Quaternionf& q = transform.GetLocalRotation();
        const Vector3f& s = transform.GetLocalScale();
        bindings->m_DefaultPose->x[entry.m_Node] = {{t.x, t.y, t.z, 0}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1}};
        if (!transform.HasEventListener(OnSkeletonTransformEvent, bindings))
            transform.AddEventListener(OnSkeletonTransformEvent, bindings);
    }
    return bindings;
}

void ReleaseSkeletonTransforms(AnimatorSkeletonBindings* bindings, pravik::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->m_NodeCount; ++i)
        if (bindings->m_Transforms[i] != nullptr)
            bindings->m_Transforms[i]->RemoveEventListener(OnSkeletonTransformEvent, bindings);
    DestroySkeletonPose(bindings->m_DefaultPose, allocator);
    allocator.Deallocate(bindings->m_Transforms);
    allocator.Deallocate(bindings);
}

void ApplySkeletonPose(const AnimatorSkeletonBindings& bindings, const SkeletonPose& pose, uint32_t fromNode)
{
    for (uint32_t i = fromNode; i < bindings.m_NodeCount && i < pose.count; ++i)
    {
        Transform* transform = bindings.m_Transforms[i];
        if (transform == nullptr)
            continue;
        const xform& x = pose.x[i];
        transform->SetLocalPositionDeferred(Vector3f(x.t.x, x.t.y, x.t.z));
        const float4 q = QuaternionNormalize(x.q);
        transform->SetLocalRotationDeferred(Quaternionf(q.x, q.y, q.z, q.w));
    }
}
AnimatorSkinnedMeshRoots* BindSkinnedMeshRoots(Transform& root, const AvatarConstant& avatar,
                                               pravik::memory::Allocator& allocator)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    std::vector<SkinnedMeshRootBinding> entries;
    for (int i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform& child = root.GetChild(i);
        const int32_t node = FindNodeByPathHash(skeleton, Crc32OfString(child.GetName()));
        int32_t rootBone = node;
        auto* skin = static_cast<SkinnedMeshRenderer*>(
            child.GetGameObject().QueryComponentDerivedFrom(kSkinnedMeshRendererClassID));
        const Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
        {
            const int32_t found = FindNodeByPathHash(skeleton, mesh->GetRootBoneNameHash());
            if (found >= 0)
                rootBone = found;
        }
        if (node >= 0 || rootBone >= 0)
            entries.push_back({&child, node, rootBone, false});
    }
    auto* roots = new (allocator.AllocateRecord<AnimatorSkinnedMeshRoots>()) AnimatorSkinnedMeshRoots();
    roots->m_Count = uint32_t(entries.size());
    roots->m_Entries = allocator.AllocateArray<SkinnedMeshRootBinding>(entries.size());
    for (uint32_t i = 0; i < roots->m_Count; ++i)
    {
        roots->m_Entries[i] = entries[i];
        entries[i].m_Transform->AddEventListener(OnSkinnedRootEvent, roots);
    }
    return roots;
}

void ReleaseSkinnedMeshRoots(AnimatorSkinnedMeshRoots* roots, pravik::memory::Allocator& allocator)
{
    if (roots == nullptr)
        return;
    for (uint32_t i = 0; i < roots->m_Count; ++i)
        if (roots->m_Entries[i].m_Transform != nullptr)
            roots->m_Entries[i].m_Transform->RemoveEventListener(OnSkinnedRootEvent, roots);
    allocator.Deallocate(roots->m_Entries);
    allocator.Deallocate(roots);
}
} // namespace AnimatorBinder
