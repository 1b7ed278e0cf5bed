#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Evaluation/Human.h"

// A skeleton assembled in code from parent indices: the records point into vectors this object
// owns, so it must stay where it was made.
class TestSkeleton
{
public:
    TestSkeleton() = default;
    TestSkeleton(const TestSkeleton&) = delete;
    TestSkeleton& operator=(const TestSkeleton&) = delete;

    // Appends a node (its parent must already be there, -1 for the root) and returns its index.
    int32_t AddNode(const std::string& name, int32_t parent, const Axes* axes = nullptr);
    // Points the Skeleton record at the storage; call once all nodes are in.
    Skeleton& Finish();

    Skeleton& Get() { return m_Skeleton; }
    const std::vector<Axes>& GetAxes() const { return m_Axes; }

private:
    std::vector<SkeletonNode> m_Nodes;
    std::vector<uint32_t> m_Ids;
    std::vector<Axes> m_Axes;
    Skeleton m_Skeleton = {};
};

struct SyntheticHumanoidOptions
{
    bool chest = true;
    bool neck = true;
    bool shoulders = true;
    bool eyes = true;
    bool hands = true; // three phalanges on each of the five fingers of both hands
};

// A humanoid built in code: a root node, then the 24 human bones (less those the options leave
// out, and with the fingers when asked) in a standing pose, every human bone with its joint frame.
// Its rootX is the body frame of the default pose. The upper and lower legs' bone axes run to
// their child joints (the arms are straight, so their own offsets already do). Joint types: 3 for
// the eyes and jaw, 2 for the lower limbs, hands and feet, 1 for the rest.
// The frames are tilted away from the identity and the right side mirrors the left through
// negative muscle signs, so frame and sign mistakes show.
class SyntheticHumanoid
{
public:
    explicit SyntheticHumanoid(const SyntheticHumanoidOptions& options = {});
    SyntheticHumanoid(const SyntheticHumanoid&) = delete;
    SyntheticHumanoid& operator=(const SyntheticHumanoid&) = delete;

    Human& GetHuman() { return m_Human; }
    const Human& GetHuman() const { return m_Human; }
    Skeleton& GetSkeleton() { return m_Skeleton.Get(); }
    // The default local pose.
    SkeletonPose& GetPose() { return m_Pose; }
    // Node of a human bone, -1 when left out.
    int32_t BoneNode(uint32_t bone) const { return m_Human.boneIndex[bone]; }
    // The joint frame of a present bone.
    Axes& BoneAxes(uint32_t bone);

private:
    int32_t AddBone(uint32_t bone, int32_t parent, const float4& offset, int32_t type, const float4* toChild = nullptr);
    int32_t AddLimbNode(const std::string& name, int32_t parent, const float4& offset, int32_t type, bool right,
                        const float4* toChild = nullptr);
    void AddFingers(Hand& hand, int32_t handNode, bool right);

    TestSkeleton m_Skeleton;
    std::vector<xform> m_PoseEntries;
    SkeletonPose m_Pose = {};
    Hand m_LeftHand = {};
    Hand m_RightHand = {};
    Human m_Human = {};
};
