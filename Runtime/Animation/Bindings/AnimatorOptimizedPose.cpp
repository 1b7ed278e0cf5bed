#include "Runtime/Animation/Bindings/AnimatorOptimizedPose.h"

#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Transform/Transform.h"

namespace AnimatorBinder
{
void BuildGlobalSkeletonPose(const AvatarConstant& avatar, const AnimatorPropertyTargets& targets,
                             const ValueArray& values, const xform& avatarX, SkeletonMatrixPose& pose)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->nodeCount == 0 || pose.count < skeleton->nodeCount)
        return;
    const SkeletonPose* defaults = !avatar.m_DefaultPose.IsNull() ? avatar.m_DefaultPose.Get()
                                                                  : avatar.m_AvatarSkeletonPose.Get();
    const bool human = AvatarHumanWithSkeleton(avatar) != nullptr;
    const SkeletonTQSMap unbound = {-1, -1, -1};
    for (uint32_t n = 1; n < skeleton->nodeCount; ++n)
    {
        if (human && IsHumanBone(&avatar, int32_t(n)))
            continue;
        const xform fallback = defaults != nullptr && n < defaults->count ? defaults->x[n] : XFormIdentity();
        const SkeletonTQSMap& map = n < targets.m_SkeletonNodeCount ? targets.m_SkeletonMap[n] : unbound;
        pose.x[n] = XformToMatrix(SkeletonNodeFromValues(fallback, values, map));
    }
    if (!human)
        pose.x[0] = XformToMatrix(avatarX);
    SkeletonMatrixPoseComputeGlobal(*skeleton, pose, pose);
}

void ApplySkinnedMeshRoots(const AnimatorSkinnedMeshRoots& roots, const SkeletonMatrixPose& globalPose)
{
    if (globalPose.count == 0)
        return;
    const AffineMatrix rootInverse = AffineInverse(globalPose.x[0]);
    for (uint32_t i = 0; i < roots.m_Count; ++i)
    {
        const SkinnedMeshRootBinding& entry = roots.m_Entries[i];
        const int32_t node = entry.m_Node >= 0 ? entry.m_Node : entry.m_RootBoneNode;
        if (entry.m_Transform == nullptr || node < 0 || uint32_t(node) >= globalPose.count)
            continue;
        const xform local = MatrixToXform(AffineMul(rootInverse, globalPose.x[node]));
        Transform& transform = *entry.m_Transform;
        transform.SetLocalPositionDeferred(Vector3f(local.t.x, local.t.y, local.t.z));
        transform.SetLocalRotationDeferred(Quaternionf(local.q.x, local.q.y, local.q.z, local.q.w));
        if (entry.m_Scaled)
            transform.SetLocalScaleDeferred(Vector3f(local.s.x, local.s.y, local.s.z));
        transform.UpdateScaleKind();
    }
}
} // namespace AnimatorBinder
