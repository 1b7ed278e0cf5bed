#include "Runtime/Animation/Evaluation/SkeletonValues.h"

namespace
{
bool InKind(int32_t index, uint32_t count)
{
    return index >= 0 && uint32_t(index) < count;
}

void NodeFromValues(const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonTQSMap& map,
                    SkeletonPose& pose, uint32_t node)
{
    pose.x[node] = SkeletonNodeFromValues(defaultPose.x[node], values, map);
}

void NodeToValues(const SkeletonPose& pose, const SkeletonTQSMap& map, ValueArray& values, uint32_t node)
{
    const xform& x = pose.x[node];
    if (InKind(map.m_TIndex, values.m_PositionCount)) values.m_PositionValues[uint32_t(map.m_TIndex)] = x.t;
    if (InKind(map.m_QIndex, values.m_QuaternionCount)) values.m_QuaternionValues[uint32_t(map.m_QIndex)] = x.q;
    if (InKind(map.m_SIndex, values.m_ScaleCount)) values.m_ScaleValues[uint32_t(map.m_SIndex)] = x.s;
}

// Visits the chain's nodes parents first; a parent index outside the skeleton ends the walk.
template <class Visit> void WalkChainFromRoot(const Skeleton& skeleton, int32_t node, int32_t stop, Visit visit)
{
    if (node < 0 || uint32_t(node) >= skeleton.nodeCount) return;
    if (node != stop) WalkChainFromRoot(skeleton, skeleton.nodes[uint32_t(node)].parentId, stop, visit);
    visit(uint32_t(node));
}
} // namespace

xform SkeletonNodeFromValues(const xform& fallback, const ValueArray& values, const SkeletonTQSMap& map)
{
    xform x;
    x.t = InKind(map.m_TIndex, values.m_PositionCount) ? values.m_PositionValues[uint32_t(map.m_TIndex)] : fallback.t;
    x.q = InKind(map.m_QIndex, values.m_QuaternionCount) ? values.m_QuaternionValues[uint32_t(map.m_QIndex)]
                                                           : fallback.q;
    x.s = InKind(map.m_SIndex, values.m_ScaleCount) ? values.m_ScaleValues[uint32_t(map.m_SIndex)] : fallback.s;
    return x;
}

void SkeletonPoseFromValuesChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                 const SkeletonTQSMap* map, SkeletonPose& pose, int32_t node, int32_t stop)
{
    WalkChainFromRoot(skeleton, node, stop, [&](uint32_t i) {
        if (i < pose.count && i < defaultPose.count) NodeFromValues(defaultPose, values, map[i], pose, i);
    });
}

void ValuesFromSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonTQSMap* map,
                                 ValueArray& values, int32_t node, int32_t stop)
{
    WalkChainFromRoot(skeleton, node, stop, [&](uint32_t i) {
        if (i < pose.count) NodeToValues(pose, map[i], values, i);
    });
}

void ValuesFromSkeletonPose(uint32_t count, const SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& values)
{
    for (uint32_t i = 0; i < count && i < pose.count; ++i)
        NodeToValues(pose, map[i], values, i);
}
