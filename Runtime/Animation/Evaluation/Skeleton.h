#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Axes.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// A bone hierarchy: node 0 is the root and every parent precedes its children, so one pass in
// node order visits parents first.
struct SkeletonNode
{
    int32_t parentId; // -1 for the root
    int32_t axesId;   // -1 for a node without a joint frame
};

struct Skeleton
{
    uint32_t nodeCount;
    OffsetPtr<SkeletonNode> nodes;
    OffsetPtr<uint32_t> ids; // CRC-32 of each node's name
    uint32_t axesCount;
    OffsetPtr<Axes> axes;
};

// One entry per node, local (relative to the parent) or global (relative to the root frame).
struct SkeletonPose
{
    uint32_t count;
    OffsetPtr<xform> x;
};

struct SkeletonMatrixPose
{
    uint32_t count;
    OffsetPtr<AffineMatrix> x;
};

// The node's joint frame, null for a node without one.
const Axes* SkeletonNodeAxes(const Skeleton& skeleton, int32_t node);

// Identity entries, one per node; a skeleton without nodes gives a null array.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, pravik::memory::Allocator& allocator);
SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, pravik::memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, pravik::memory::Allocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, pravik::memory::Allocator& allocator);

// Entries below the smaller of the two counts.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
void SkeletonPoseToMatrixPose(const SkeletonPose& source, SkeletonMatrixPose& destination);
// destination[index[i]] = source[i] for i below count; the indices are not checked.
void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
void SkeletonPoseScatterToMatrixPose(const SkeletonPose& source, SkeletonMatrixPose& destination, uint32_t count,
                                     const int32_t* index);

// The first node with this identifier, -1 when none has it.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
// map[i] = B's node with the identifier of A's node i.
void SkeletonBuildNodeMap(int32_t* map, const Skeleton& a, const Skeleton& b);
// inverse[j] = the last node of source mapped to j, -1 for nodes nothing maps to.
void InvertNodeMap(int32_t* inverse, const int32_t* map, const Skeleton& source, const Skeleton& destination);
