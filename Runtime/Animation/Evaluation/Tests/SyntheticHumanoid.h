#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Core/CRC32.h"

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
    static float4 AxisAngle(float x, float y, float z, float angle);
    static Axes MakeAxes(const float4& offset, int32_t type, bool right, uint32_t salt);
    static float4 Mirror(const float4& offset, bool right);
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

inline int32_t TestSkeleton::AddNode(const std::string& name, int32_t parent, const Axes* axes)
{
    int32_t axesId = -1;
    if (axes != nullptr)
    {
        axesId = int32_t(m_Axes.size());
        m_Axes.push_back(*axes);
    }
    m_Nodes.push_back({parent, axesId});
    m_Ids.push_back(Crc32OfString(name.c_str()));
    return int32_t(m_Nodes.size() - 1);
}

inline Skeleton& TestSkeleton::Finish()
{
    m_Skeleton.nodeCount = uint32_t(m_Nodes.size());
    m_Skeleton.nodes = m_Nodes.empty() ? nullptr : m_Nodes.data();
    m_Skeleton.ids = m_Ids.empty() ? nullptr : m_Ids.data();
    m_Skeleton.axesCount = uint32_t(m_Axes.size());
    m_Skeleton.axes = m_Axes.empty() ? nullptr : m_Axes.data();
    return m_Skeleton;
}

inline float4 SyntheticHumanoid::AxisAngle(float x, float y, float z, float angle)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / length;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// The joint frame of a bone running along offset: postQ turns x onto the bone, preQ is that frame
// tilted a little about a bone-specific axis; per-axis limits differ so that lanes cannot mix.
inline Axes SyntheticHumanoid::MakeAxes(const float4& offset, int32_t type, bool right, uint32_t salt)
{
    Axes axes = {};
    axes.postQ = QuatFromTo({1, 0, 0, 0}, offset);
    const float tilt = 0.1f + 0.03f * float(salt % 7);
    axes.preQ = QuaternionNormalize(QuaternionMultiply(axes.postQ, AxisAngle(0.3f, 1.0f, -0.2f, tilt)));
    axes.sgn = right ? float4{1, -1, -1, 1} : float4{1, 1, 1, 1};
    if (type == 3)
    {
        axes.limitMin = {-1, -1, -1, 0};
        axes.limitMax = {1, 1, 1, 0};
    }
    else
    {
        axes.limitMin = {-0.6f, -1.1f, -0.7f, 0};
        axes.limitMax = {0.7f, 0.9f, 1.2f, 0};
    }
    axes.length = std::sqrt(Dot3(offset, offset));
    axes.type = type;
    return axes;
}

inline float4 SyntheticHumanoid::Mirror(const float4& offset, bool right)
{
    return right ? float4{-offset.x, offset.y, offset.z, 0} : offset;
}

inline int32_t SyntheticHumanoid::AddLimbNode(const std::string& name, int32_t parent, const float4& offset,
                                              int32_t type, bool right, const float4* toChild)
{
    // The bone's frame follows the bone towards its child; where the caller does not give the
    // child's offset, the bone's own offset stands in for it.
    const float4 along = toChild != nullptr ? *toChild : Dot3(offset, offset) > 0.0f ? offset : float4{0, 1, 0, 0};
    const Axes axes = MakeAxes(along, type, right, uint32_t(m_PoseEntries.size()));
    const int32_t node = m_Skeleton.AddNode(name, parent, &axes);
    xform local = XFormIdentity();
    local.t = offset;
    m_PoseEntries.push_back(local);
    return node;
}

inline int32_t SyntheticHumanoid::AddBone(uint32_t bone, int32_t parent, const float4& offset, int32_t type,
                                          const float4* toChild)
{
    const bool right = std::string(GetBoneName(bone)).rfind("Right", 0) == 0;
    const int32_t node = AddLimbNode(GetBoneName(bone), parent, offset, type, right, toChild);
    m_Human.boneIndex[bone] = node;
    return node;
}

inline void SyntheticHumanoid::AddFingers(Hand& hand, int32_t handNode, bool right)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
    {
        int32_t parent = handNode;
        float4 offset = Mirror({0.08f, 0.0f, 0.04f - 0.02f * float(finger), 0}, right);
        for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const std::string name = std::string(right ? "Right" : "Left") + GetFingerName(finger) + GetPhalanxName(phalanx);
            parent = AddLimbNode(name, parent, offset, 1, right);
            hand.boneIndex[finger * kPhalanxCount + phalanx] = parent;
            offset = Mirror({0.025f, 0.0f, 0.0f, 0}, right);
        }
    }
}

inline SyntheticHumanoid::SyntheticHumanoid(const SyntheticHumanoidOptions& options)
{
    for (int32_t& index : m_Human.boneIndex)
        index = -1;
    for (int32_t& index : m_LeftHand.boneIndex)
        index = -1;
    for (int32_t& index : m_RightHand.boneIndex)
        index = -1;

    m_Skeleton.AddNode("Root", -1);
    m_PoseEntries.push_back(XFormIdentity());

    const int32_t hips = AddBone(kBoneHips, 0, {0, 1.0f, 0, 0}, 1);
    for (bool right : {false, true})
    {
        const uint32_t side = right ? 1 : 0;
        // Thigh and shin twist about the line to the knee and the ankle, as the limb solves expect.
        const float4 knee = {0, -0.42f, 0.01f, 0}, ankle = {0, -0.42f, -0.02f, 0};
        const int32_t upperLeg = AddBone(kBoneLeftUpperLeg + side, hips, Mirror({0.1f, -0.05f, 0, 0}, right), 1, &knee);
        const int32_t lowerLeg = AddBone(kBoneLeftLowerLeg + side, upperLeg, knee, 2, &ankle);
        const int32_t foot = AddBone(kBoneLeftFoot + side, lowerLeg, ankle, 2);
        AddBone(kBoneLeftToes + side, foot, {0, -0.06f, 0.13f, 0}, 1);
    }
    int32_t upper = AddBone(kBoneSpine, hips, {0, 0.1f, 0.01f, 0}, 1);
    if (options.chest)
        upper = AddBone(kBoneChest, upper, {0, 0.15f, 0, 0}, 1);
    int32_t headParent = upper;
    if (options.neck)
        headParent = AddBone(kBoneNeck, upper, {0, 0.2f, -0.01f, 0}, 1);
    const int32_t head = AddBone(kBoneHead, headParent, {0, 0.1f, 0.01f, 0}, 1);
    if (options.eyes)
    {
        AddBone(kBoneLeftEye, head, {0.03f, 0.07f, 0.08f, 0}, 3);
        AddBone(kBoneLeftEye + 1, head, {-0.03f, 0.07f, 0.08f, 0}, 3);
    }
    AddBone(kBoneJaw, head, {0, -0.02f, 0.05f, 0}, 3);
    for (bool right : {false, true})
    {
        const uint32_t side = right ? 1 : 0;
        int32_t armParent = upper;
        if (options.shoulders)
            armParent = AddBone(kBoneLeftShoulder + side, upper, Mirror({0.05f, 0.15f, 0, 0}, right), 1);
        const int32_t upperArm = AddBone(kBoneLeftUpperArm + side, armParent, Mirror({0.12f, 0, 0, 0}, right), 1);
        const int32_t lowerArm = AddBone(kBoneLeftLowerArm + side, upperArm, Mirror({0.28f, 0, 0, 0}, right), 2);
        const int32_t hand = AddBone(kBoneLeftHand + side, lowerArm, Mirror({0.26f, 0, 0, 0}, right), 2);
        if (options.hands)
            AddFingers(right ? m_RightHand : m_LeftHand, hand, right);
    }

    Skeleton& skeleton = m_Skeleton.Finish();
    m_Pose.count = skeleton.nodeCount;
    m_Pose.x = m_PoseEntries.data();

    // Relative masses of a standing adult, the left and right bones alike.
    const float masses[kHumanBoneCount] = {0.145f, 0.12f, 0.12f, 0.05f, 0.05f, 0.01f, 0.01f, 0.12f,
                                           0.12f,  0.01f, 0.06f, 0.005f, 0.005f, 0.025f, 0.025f, 0.015f,
                                           0.015f, 0.006f, 0.006f, 0.002f, 0.002f, 0.0f,   0.0f,   0.0f};
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        m_Human.boneMass[bone] = m_Human.boneIndex[bone] == -1 ? 0.0f : masses[bone];
    m_Human.skeleton = &skeleton;
    m_Human.skeletonPose = &m_Pose;
    m_Human.leftHand = &m_LeftHand;
    m_Human.rightHand = &m_RightHand;
    m_Human.scale = 1.0f;
    m_Human.armTwist = 0.5f;
    m_Human.foreArmTwist = 0.5f;
    m_Human.upperLegTwist = 0.5f;
    m_Human.legTwist = 0.5f;
    m_Human.armStretch = 0.05f;
    m_Human.legStretch = 0.05f;
    m_Human.feetSpacing = 0.0f;
    m_Human.hasLeftHand = options.hands ? 1 : 0;
    m_Human.hasRightHand = options.hands ? 1 : 0;
    m_Human.hasTDoF = 0;

    // The reference body frame is the default pose's own, as an avatar's setup records it.
    std::vector<xform> globalEntries(m_PoseEntries.size());
    SkeletonPose global = {};
    global.count = m_Pose.count;
    global.x = globalEntries.data();
    SkeletonPoseComputeGlobal(skeleton, m_Pose, global);
    m_Human.rootX = XFormIdentity();
    HumanComputeBodyX(m_Human.rootX, m_Human, global);
}

inline Axes& SyntheticHumanoid::BoneAxes(uint32_t bone)
{
    Skeleton& skeleton = GetSkeleton();
    return skeleton.axes[skeleton.nodes[BoneNode(bone)].axesId];
}
