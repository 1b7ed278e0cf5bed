#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

// The synthetic humanoid with the local, global and work poses the solvers run on, set to its
// default pose or bent by random muscles.
class HumanoidPoses
{
public:
    explicit HumanoidPoses(const SyntheticHumanoidOptions& options = {}) : m_Humanoid(options)
    {
        for (SkeletonPose** pose : {&m_Local, &m_Global, &m_Work, &m_Check})
            *pose = CreateSkeletonPose(m_Humanoid.GetSkeleton(), m_Allocator);
        Rest();
    }
    ~HumanoidPoses()
    {
        for (SkeletonPose* pose : {m_Local, m_Global, m_Work, m_Check})
            DestroySkeletonPose(pose, m_Allocator);
    }
    HumanoidPoses(const HumanoidPoses&) = delete;
    HumanoidPoses& operator=(const HumanoidPoses&) = delete;

    // The default pose, with the global pose to match.
    void Rest()
    {
        SkeletonPoseCopy(m_Humanoid.GetPose(), *m_Local);
        SkeletonPoseComputeGlobal(GetSkeleton(), *m_Local, *m_Global);
    }
    // Every body muscle drawn from [-amplitude, amplitude], so no limb is straight.
    void Bend(uint32_t seed, float amplitude = 0.5f)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> lane(-amplitude, amplitude);
        HumanPose pose;
        HumanPoseInit(pose);
        for (float& dof : pose.m_DoFArray)
            dof = lane(random);
        SkeletonPoseCopy(m_Humanoid.GetPose(), *m_Local);
        HumanApplyMuscles(GetHuman(), pose, *m_Local);
        SkeletonPoseComputeGlobal(GetSkeleton(), *m_Local, *m_Global);
    }
    std::vector<xform> LocalEntries() const { return {m_Local->x.Get(), m_Local->x.Get() + m_Local->count}; }
    // Back to saved entries, with the global pose to match.
    void SetLocal(const std::vector<xform>& entries)
    {
        std::copy(entries.begin(), entries.end(), m_Local->x.Get());
        SkeletonPoseComputeGlobal(GetSkeleton(), *m_Local, *m_Global);
    }
    // The global pose of the local one, made apart from the solvers' global pose.
    const SkeletonPose& Recomputed()
    {
        SkeletonPoseComputeGlobal(GetSkeleton(), *m_Local, *m_Check);
        return *m_Check;
    }
    const xform& RecomputedAt(uint32_t bone) { return Recomputed().x[Node(bone)]; }

    // The node's frame relative to the ancestor's parent, in double precision from the local pose.
    DoubleXform ChainFrom(int32_t ancestor, int32_t node) const
    {
        if (node == ancestor)
            return ToDouble(m_Local->x[node]);
        return Compose(ChainFrom(ancestor, GetSkeleton().nodes[node].parentId), ToDouble(m_Local->x[node]));
    }
    DoubleXform GlobalOf(int32_t node) const { return ChainFrom(0, node); }

    SyntheticHumanoid& Humanoid() { return m_Humanoid; }
    Human& GetHuman() { return m_Humanoid.GetHuman(); }
    const Human& GetHuman() const { return m_Humanoid.GetHuman(); }
    const Skeleton& GetSkeleton() const { return *m_Humanoid.GetHuman().skeleton; }
    int32_t Node(uint32_t bone) const { return m_Humanoid.BoneNode(bone); }
    const Axes& NodeAxes(int32_t node) const { return *SkeletonNodeAxes(GetSkeleton(), node); }
    SkeletonPose& Local() { return *m_Local; }
    const SkeletonPose& Local() const { return *m_Local; }
    SkeletonPose& Global() { return *m_Global; }
    SkeletonPose& Work() { return *m_Work; }

private:
    SyntheticHumanoid m_Humanoid;
    CountingAllocator m_Allocator;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
    SkeletonPose* m_Work = nullptr;
    SkeletonPose* m_Check = nullptr;
};

inline bool IsFinitePose(const SkeletonPose& pose)
{
    for (uint32_t i = 0; i < pose.count; ++i)
        for (const float4* v : {&pose.x[i].t, &pose.x[i].q, &pose.x[i].s})
            if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
                return false;
    return true;
}

// Entry by entry, q up to sign.
inline void ExpectPosesNear(const SkeletonPose& actual, const SkeletonPose& expected, double tolerance)
{
    for (uint32_t i = 0; i < actual.count; ++i)
    {
        SCOPED_TRACE(testing::Message() << "node " << i);
        ExpectNear(actual.x[i], ToDouble(expected.x[i]), tolerance);
    }
}

// Lengths of the upper and lower segment of a limb in a global pose.
inline double LimbLength(const SkeletonPose& global, int32_t top, int32_t mid, int32_t end)
{
    return Length(ToDouble(global.x[mid].t) - ToDouble(global.x[top].t)) +
           Length(ToDouble(global.x[end].t) - ToDouble(global.x[mid].t));
}
