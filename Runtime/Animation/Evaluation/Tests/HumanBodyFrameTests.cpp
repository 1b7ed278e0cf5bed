#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// A global pose of a synthetic humanoid, in storage the test owns.
class GlobalPose
{
public:
    explicit GlobalPose(SyntheticHumanoid& humanoid) : m_Entries(humanoid.GetSkeleton().nodeCount)
    {
        m_Pose.count = uint32_t(m_Entries.size());
        m_Pose.x = m_Entries.data();
        SkeletonPoseComputeGlobal(humanoid.GetSkeleton(), humanoid.GetPose(), m_Pose);
    }
    GlobalPose(const GlobalPose&) = delete;
    GlobalPose& operator=(const GlobalPose&) = delete;

    SkeletonPose& Get() { return m_Pose; }
    float4& Position(int32_t node) { return m_Entries[size_t(node)].t; }

private:
    std::vector<xform> m_Entries;
    SkeletonPose m_Pose = {};
};

float TotalMass(const Human& human)
{
    float total = 0.0f;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        if (human.boneIndex[bone] >= 0)
            total += human.boneMass[bone];
    return total;
}

xform BodyX(const Human& human, const SkeletonPose& global)
{
    xform body;
    HumanComputeBodyX(body, human, global);
    return body;
}
} // namespace

TEST(HumanBodyFrame, BonesAllAtOnePointCentreThere)
{
    SyntheticHumanoid humanoid;
    GlobalPose global(humanoid);
    const float4 p = {0.3f, -1.2f, 2.5f, 0.0f};
    for (uint32_t node = 0; node < global.Get().count; ++node)
        global.Position(int32_t(node)) = p;
    ExpectNear(BodyX(humanoid.GetHuman(), global.Get()).t, p, 1e-6f);
}

TEST(HumanBodyFrame, OrientationIsTheHipsAndShouldersBasisRelativeToTheReference)
{
    // Legs and arms across x with the right side at -x, shoulders straight above the hips: the
    // basis has columns (-x, y, -z), a half turn about y.
    SyntheticHumanoid humanoid;
    Human human = humanoid.GetHuman();
    GlobalPose global(humanoid);
    global.Position(human.boneIndex[kBoneLeftUpperLeg]) = {1, 0, 0, 0};
    global.Position(human.boneIndex[kBoneRightUpperLeg]) = {-1, 0, 0, 0};
    global.Position(human.boneIndex[kBoneLeftUpperArm]) = {1, 2, 0, 0};
    global.Position(human.boneIndex[kBoneRightUpperArm]) = {-1, 2, 0, 0};
    human.rootX.q = {0, 0, 0, 1};
    ExpectNear(AlignQuaternion(HumanComputeBodyOrientation(human, global.Get()), {0, 1, 0, 0}), {0, 1, 0, 0}, 1e-6f);
    human.rootX.q = {0, 1, 0, 0};
    ExpectNear(AlignQuaternion(HumanComputeBodyOrientation(human, global.Get()), {0, 0, 0, 1}), {0, 0, 0, 1}, 1e-6f);
    // Turning the arms forward tilts the right direction; unnormalised lengths do not matter.
    global.Position(human.boneIndex[kBoneLeftUpperArm]) = {3, 6, 0, 0};
    global.Position(human.boneIndex[kBoneRightUpperArm]) = {-3, 6, 0, 0};
    ExpectNear(AlignQuaternion(HumanComputeBodyOrientation(human, global.Get()), {0, 0, 0, 1}), {0, 0, 0, 1}, 1e-6f);
}

TEST(HumanBodyFrame, MovesRigidlyWithThePose)
{
    // Turning and shifting the whole pose by T turns and shifts the body frame by T.
    SyntheticHumanoid humanoid;
    const Human& human = humanoid.GetHuman();
    GlobalPose global(humanoid);
    const xform rest = BodyX(human, global.Get());
    // The builder's reference is the rest pose's frame: its orientation relative to itself is none.
    ExpectXformNear(rest, {human.rootX.t, {0, 0, 0, 1}, {1, 1, 1, 1}}, 1e-6f);

    const DoubleXform T = {{0.4, -0.2, 1.5}, Normalized({0.3, -0.5, 0.2, 0.8}), {1, 1, 1}};
    for (uint32_t node = 0; node < global.Get().count; ++node)
    {
        const DoubleVec moved = T.t + Rotate(T.q, ToDouble(global.Get().x[node].t));
        global.Position(int32_t(node)) = {float(moved.x), float(moved.y), float(moved.z), 0.0f};
    }
    const xform body = BodyX(human, global.Get());
    ExpectNear(body, Compose(T, ToDouble(rest)), 1e-5);
}

TEST(HumanBodyFrame, WithoutAChestTheSpineCentreLeansOnTheArmsAndTheChestMassIsLeftOut)
{
    SyntheticHumanoidOptions options;
    options.chest = false;
    SyntheticHumanoid humanoid(options);
    Human& human = humanoid.GetHuman();
    GlobalPose global(humanoid);
    const float4 spine = global.Position(human.boneIndex[kBoneSpine]);
    const float4 left = global.Position(human.boneIndex[kBoneLeftUpperArm]);
    const float4 right = global.Position(human.boneIndex[kBoneRightUpperArm]);
    const DoubleVec expected = 0.1 * ToDouble(spine) + 0.45 * (ToDouble(left) + ToDouble(right));
    ExpectNear(HumanBoneCenter(human, global.Get(), kBoneSpine), expected, 1e-6);

    // A mass left on the missing chest weighs nothing.
    const xform without = BodyX(human, global.Get());
    human.boneMass[kBoneChest] = 1000.0f;
    ExpectXformNear(BodyX(human, global.Get()), without, 0.0f);
}

TEST(HumanBodyFrame, ChestCentreFallsBackToTheArmsWithoutNeckOrShoulders)
{
    struct Case
    {
        const char* name;
        bool neck, shoulders;
    };
    for (const Case& c :
         {Case{"all present", true, true}, Case{"no neck", false, true}, Case{"no shoulders", true, false}})
    {
        SCOPED_TRACE(c.name);
        SyntheticHumanoidOptions options;
        options.neck = c.neck;
        options.shoulders = c.shoulders;
        SyntheticHumanoid humanoid(options);
        const Human& human = humanoid.GetHuman();
        GlobalPose global(humanoid);
        const auto p = [&](uint32_t bone) { return ToDouble(global.Position(human.boneIndex[bone])); };
        const DoubleVec expected =
            c.neck && c.shoulders ? 0.25 * (p(kBoneChest) + p(kBoneNeck) + p(kBoneLeftShoulder) + p(kBoneRightShoulder))
                                  : (1.0 / 3.0) * (p(kBoneChest) + p(kBoneLeftUpperArm) + p(kBoneRightUpperArm));
        ExpectNear(HumanBoneCenter(human, global.Get(), kBoneChest), expected, 1e-6);
    }
}

TEST(HumanBodyFrame, TheLeftLowerArmCentreReadsTheUpperArmJoint)
{
    SyntheticHumanoid humanoid;
    const Human& human = humanoid.GetHuman();
    const float total = TotalMass(human);
    const float4 v = {0.2f, -0.1f, 0.3f, 0.0f};
    struct Case
    {
        uint32_t bone;
        double massShare; // of v, through the centres that read the bone's node
    };
    const Case cases[] = {
        {kBoneLeftLowerArm, 0.5 * human.boneMass[kBoneLeftUpperArm] / total},
        {kBoneRightLowerArm, 0.5 * (human.boneMass[kBoneRightUpperArm] + human.boneMass[kBoneRightLowerArm]) / total},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetBoneName(c.bone));
        GlobalPose global(humanoid);
        const xform before = BodyX(human, global.Get());
        float4& node = global.Position(human.boneIndex[c.bone]);
        node = node + v;
        const xform after = BodyX(human, global.Get());
        ExpectNear(after.t, ToDouble(before.t) + c.massShare * ToDouble(v), 1e-6);
    }
}

TEST(Human, FindHumanErrorRefusesWhatTheKernelsCannotRunOn)
{
    for (bool optional : {true, false})
    {
        SyntheticHumanoidOptions options;
        options.chest = options.neck = options.shoulders = options.eyes = options.hands = optional;
        SyntheticHumanoid humanoid(options);
        humanoid.GetHuman().hasTDoF = 1;
        EXPECT_EQ(FindHumanError(humanoid.GetHuman()), nullptr) << optional;
    }

    struct Case
    {
        const char* name;
        std::function<void(SyntheticHumanoid&)> breakIt;
    };
    const Case cases[] = {
        {"no left foot", [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneLeftFoot] = -1; }},
        {"no hips", [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneHips] = -1; }},
        {"no right hand", [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneRightHand] = -1; }},
        {"a bone past the skeleton",
         [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneJaw] = int32_t(h.GetSkeleton().nodeCount); }},
        {"a bone below -1", [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneLeftEye] = -2; }},
        {"hips under another node",
         [](SyntheticHumanoid& h) { h.GetHuman().boneIndex[kBoneHips] = h.BoneNode(kBoneSpine); }},
        {"a finger past the skeleton",
         [](SyntheticHumanoid& h) {
             const_cast<Hand&>(*h.GetHuman().leftHand).boneIndex[4] = int32_t(h.GetSkeleton().nodeCount) + 3;
         }},
        {"a hand flag without the hand", [](SyntheticHumanoid& h) { h.GetHuman().rightHand = nullptr; }},
        {"a foot without a joint frame",
         [](SyntheticHumanoid& h) { h.GetSkeleton().nodes[h.BoneNode(kBoneRightFoot)].axesId = -1; }},
        {"a lower arm without a joint frame",
         [](SyntheticHumanoid& h) { h.GetSkeleton().nodes[h.BoneNode(kBoneLeftLowerArm)].axesId = -1; }},
        {"a present eye without a joint frame",
         [](SyntheticHumanoid& h) { h.GetSkeleton().nodes[h.BoneNode(kBoneRightEye)].axesId = -1; }},
        {"a translation frame bone without a joint frame",
         [](SyntheticHumanoid& h) {
             h.GetHuman().hasTDoF = 1;
             h.GetSkeleton().nodes[h.BoneNode(kBoneSpine)].axesId = -1;
         }},
        {"no mass",
         [](SyntheticHumanoid& h) {
             for (float& mass : h.GetHuman().boneMass)
                 mass = 0.0f;
         }},
        {"mass on missing bones only",
         [](SyntheticHumanoid& h) {
             for (float& mass : h.GetHuman().boneMass)
                 mass = 0.0f;
             h.GetHuman().boneMass[kBoneChest] = 1.0f;
             h.GetHuman().boneIndex[kBoneChest] = -1;
         }},
        {"no default pose", [](SyntheticHumanoid& h) { h.GetHuman().skeletonPose = nullptr; }},
        {"a default pose of another size", [](SyntheticHumanoid& h) { h.GetPose().count -= 1; }},
    };
    for (const Case& c : cases)
    {
        SyntheticHumanoid humanoid;
        c.breakIt(humanoid);
        EXPECT_NE(FindHumanError(humanoid.GetHuman()), nullptr) << c.name;
    }

    // Without translation entries a frame bone needs no joint frame.
    SyntheticHumanoid humanoid;
    humanoid.GetSkeleton().nodes[humanoid.BoneNode(kBoneSpine)].axesId = -1;
    EXPECT_EQ(FindHumanError(humanoid.GetHuman()), nullptr);
}
