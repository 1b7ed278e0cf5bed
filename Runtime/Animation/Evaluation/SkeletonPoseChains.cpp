#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

#include <cassert>

namespace
{
// How entries of one pose form compose with their parent and relate to it.
struct XformSpace
{
    static void Root(const xform& local, xform& global) { global = local; }
    static void Compose(const xform& parent, const xform& local, xform& global) { global = XformMul(parent, local); }
    static void Relate(const xform& parent, const xform& global, xform& local) { local = XformInvMul(parent, global); }
};

struct MatrixSpace
{
    static void Root(const AffineMatrix& local, AffineMatrix& global) { global = local; }
    static void Compose(const AffineMatrix& parent, const AffineMatrix& local, AffineMatrix& global)
    {
        global = AffineMul(parent, local);
    }
    static void Relate(const AffineMatrix& parent, const AffineMatrix& global, AffineMatrix& local)
    {
        local = AffineMul(AffineInverse(parent), global);
    }
};

// Translations and scales of both poses stay as they are.
struct RotationSpace
{
    static void Root(const xform& local, xform& global) { global.q = local.q; }
    static void Compose(const xform& parent, const xform& local, xform& global)
    {
        global.q = QuaternionNormalize(QuaternionMultiply(parent.q, local.q));
    }
    static void Relate(const xform& parent, const xform& global, xform& local)
    {
        local.q = QuaternionNormalize(QuaternionMultiply(QuaternionConjugate(parent.q), global.q));
    }
};

template <class Space, class Pose>
void ComputeGlobal(const Skeleton& skeleton, const Pose& local, Pose& global)
{
    assert(skeleton.nodeCount > 0 && local.count >= skeleton.nodeCount && global.count >= skeleton.nodeCount);
    Space::Root(local.x[0], global.x[0]);
    for (uint32_t i = 1; i < skeleton.nodeCount; ++i)
    {
        const int32_t parent = skeleton.nodes[i].parentId;
        assert(parent >= 0 && uint32_t(parent) < i);
        Space::Compose(global.x[parent], local.x[i], global.x[i]);
    }
}

template <class Space, class Pose>
void ComputeGlobalChain(const Skeleton& skeleton, const Pose& local, Pose& global, int32_t node, int32_t stop)
{
    assert(node >= 0 && uint32_t(node) < skeleton.nodeCount && uint32_t(node) < global.count);
    const int32_t parent = skeleton.nodes[node].parentId;
    if (parent == -1)
    {
        Space::Root(local.x[node], global.x[node]);
        return;
    }
    if (node != stop)
        ComputeGlobalChain<Space>(skeleton, local, global, parent, stop);
    Space::Compose(global.x[parent], local.x[node], global.x[node]);
}

template <class Space, class Pose>
void ComputeLocalChain(const Skeleton& skeleton, const Pose& global, Pose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        assert(node >= 0 && uint32_t(node) < skeleton.nodeCount && uint32_t(node) < local.count);
        const int32_t parent = skeleton.nodes[node].parentId;
        if (parent == -1)
        {
            Space::Root(global.x[node], local.x[node]);
            return;
        }
        Space::Relate(global.x[parent], global.x[node], local.x[node]);
        if (node == stop)
            return;
        node = parent;
    }
}
} // namespace

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    ComputeGlobal<XformSpace>(skeleton, local, global);
}

void SkeletonMatrixPoseComputeGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global)
{
    ComputeGlobal<MatrixSpace>(skeleton, local, global);
}

void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop)
{
    ComputeGlobalChain<XformSpace>(skeleton, local, global, node, stop);
}

void SkeletonMatrixPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                          SkeletonMatrixPose& global, int32_t node, int32_t stop)
{
    ComputeGlobalChain<MatrixSpace>(skeleton, local, global, node, stop);
}

void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                            SkeletonPose& global, int32_t node, int32_t stop)
{
    ComputeGlobalChain<RotationSpace>(skeleton, local, global, node, stop);
}

void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stop)
{
    ComputeLocalChain<XformSpace>(skeleton, global, local, node, stop);
}

void SkeletonMatrixPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonMatrixPose& global,
                                         SkeletonMatrixPose& local, int32_t node, int32_t stop)
{
    ComputeLocalChain<MatrixSpace>(skeleton, global, local, node, stop);
}

void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                           SkeletonPose& local, int32_t node, int32_t stop)
{
    ComputeLocalChain<RotationSpace>(skeleton, global, local, node, stop);
}
