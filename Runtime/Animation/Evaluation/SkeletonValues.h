#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

// Where a skeleton node's local translation, rotation and scale live in a value array: slots of
// the position, quaternion and scale values, -1 for a part no value animates.
struct SkeletonTQSMap
{
    int32_t m_TIndex;
    int32_t m_QIndex;
    int32_t m_SIndex;
};

// One node's local parts: from the values where the map gives a slot, else from `fallback`.
xform SkeletonNodeFromValues(const xform& fallback, const ValueArray& values, const SkeletonTQSMap& map);
// The chain from the root (or from just below the stop node) down to `node` posed from the values,
// parts without a value from the default pose; nodes off the chain are left alone.
void SkeletonPoseFromValuesChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                 const SkeletonTQSMap* map, SkeletonPose& pose, int32_t node, int32_t stop);
// The same chain's parts written back into the values that animate them.
void ValuesFromSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonTQSMap* map,
                                 ValueArray& values, int32_t node, int32_t stop);
// Every node's parts into the values that animate them.
void ValuesFromSkeletonPose(uint32_t count, const SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& values);
