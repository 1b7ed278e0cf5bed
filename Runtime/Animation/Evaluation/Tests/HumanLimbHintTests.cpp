#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Animation/Evaluation/HumanLimbSolve.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// Root, top, mid and end: a limb laid out in global space from the top at P along x, the middle
// joint `bend` off the top-end line along y, each joint turned so local and global differ.
class HintChain
{
public:
    HintChain(float reach, float bend)
    {
        m_Skeleton.AddNode("root", -1);
        m_Skeleton.AddNode("top", 0);
        m_Skeleton.AddNode("mid", 1);
        m_Skeleton.AddNode("end", 2);
        m_Skeleton.Finish();
        const float4 rootQ = QuaternionNormalize({0.1f, 0.3f, -0.2f, 0.9f});
        const float4 topQ = QuaternionNormalize({-0.3f, 0.1f, 0.4f, 0.8f});
        const float4 midQ = QuaternionNormalize({0.2f, -0.5f, 0.1f, 0.7f});
        m_GlobalQ = {rootQ, QuaternionMultiply(rootQ, topQ), QuaternionMultiply(QuaternionMultiply(rootQ, topQ), midQ)};
        const float4 positions[] = {{0.2f, 1.0f, -0.4f, 0}, kTop, kTop + float4{0.5f * reach, bend, 0, 0},
                                    kTop + float4{reach, 0, 0, 0}};
        m_Local.assign(4, XFormIdentity());
        m_Local[0] = {positions[0], rootQ, {1, 1, 1, 1}};
        for (int i = 1; i < 4; ++i)
            m_Local[i].t = QuaternionRotate(QuaternionConjugate(m_GlobalQ[i - 1]), positions[i] - positions[i - 1]);
        m_Local[1].q = topQ;
        m_Local[2].q = midQ;
        m_GlobalEntries.resize(4);
        m_CheckEntries.resize(4);
        for (auto [pose, entries] : {std::pair{&m_LocalPose, &m_Local}, std::pair{&m_GlobalPose, &m_GlobalEntries},
                                     std::pair{&m_CheckPose, &m_CheckEntries}})
        {
            pose->count = 4;
            pose->x = entries->data();
        }
        SkeletonPoseComputeGlobal(m_Skeleton.Get(), m_LocalPose, m_GlobalPose);
    }

    void Solve(const float4& hint, float w)
    {
        HumanSolveLimbHint(m_Skeleton.Get(), 1, 2, 3, hint, w, m_LocalPose, m_GlobalPose, 0.05f);
    }
    const SkeletonPose& Recomputed()
    {
        SkeletonPoseComputeGlobal(m_Skeleton.Get(), m_LocalPose, m_CheckPose);
        return m_CheckPose;
    }
    const std::vector<xform>& Local() const { return m_Local; }
    SkeletonPose& LocalPose() { return m_LocalPose; }
    SkeletonPose& GlobalPose() { return m_GlobalPose; }

    static constexpr float4 kTop = {0.3f, 0.8f, 0.1f, 0};

private:
    TestSkeleton m_Skeleton;
    std::vector<float4> m_GlobalQ;
    std::vector<xform> m_Local, m_GlobalEntries, m_CheckEntries;
    SkeletonPose m_LocalPose = {}, m_GlobalPose = {}, m_CheckPose = {};
};

DoubleVec Top()
{
    return ToDouble(HintChain::kTop);
}

// The middle joint turned by angle about the top-end line (x through the top).
DoubleVec TurnedMiddle(double bend, double angle)
{
    return Top() + DoubleVec{0.5, bend * std::cos(angle), bend * std::sin(angle)};
}
} // namespace

TEST(HumanSolveLimbHint, LeavesTheLimbWhenTheHintOrTheBendGivesNoDirection)
{
    struct Case
    {
        const char* name;
        float bend;
        float reach;
        float4 hint;
    };
    const Case cases[] = {
        {"a hint on the top-end line", 0.2f, 1.0f, HintChain::kTop + float4{2.0f, 0, 0, 0}},
        {"a straight limb", 0.0f, 1.0f, HintChain::kTop + float4{0.5f, 0, 1, 0}},
        {"top and end on one point", 0.2f, 0.0f, HintChain::kTop + float4{0.5f, 0, 1, 0}},
        {"a bend within the minimum", 0.05f, 1.0f, HintChain::kTop + float4{0.5f, 0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HintChain chain(c.reach, c.bend);
        const std::vector<xform> before = chain.Local();
        chain.Solve(c.hint, 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            ExpectNear(chain.Local()[i].t, ToDouble(before[i].t), 0.0);
            ExpectSameRotation(chain.Local()[i].q, ToDoubleQuat(before[i].q), 0.0);
        }
    }
    // w = 0 turns by nothing, up to normalisation.
    HintChain chain(1.0f, 0.3f);
    const std::vector<xform> before = chain.Local();
    chain.Solve(HintChain::kTop + float4{0.5f, 0, 1, 0}, 0.0f);
    ExpectSameRotation(chain.Local()[1].q, ToDoubleQuat(before[1].q), 1e-6);
}

TEST(HumanSolveLimbHint, SwingsTheMiddleJointTowardsTheHintAboutTheTopEndLine)
{
    // limbLength = 2·sqrt(0.25 + bend²); the minimum m = 0.05 of it. A bend of 1.5 m solves
    // bend² = 0.0225 (0.25 + bend²): 0.0758585. The hint lies a quarter turn round the line.
    const double rampBend = std::sqrt(0.0225 * 0.25 / 0.9775);
    struct Case
    {
        double bend, w;
        double angle; // the turn the middle joint takes: 2·atan(w·f), since |cross| = |u||v| here
    };
    const Case cases[] = {
        {0.3, 1.0, M_PI / 2},                     // f = 1: into the plane of the line and the hint
        {0.3, 0.5, 2.0 * std::atan(0.5)},         // half the weight
        {rampBend, 1.0, 2.0 * std::atan(0.5)},    // |u| = 1.5 m: f = 0.5
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bend " << c.bend << " w " << c.w);
        HintChain chain(1.0f, float(c.bend));
        const float4 hint = HintChain::kTop + float4{0.8f, 0, 0.6f, 0};
        chain.Solve(hint, float(c.w));
        const SkeletonPose& global = chain.Recomputed();
        ExpectNear(global.x[2].t, TurnedMiddle(c.bend, c.angle), 2e-6);
        ExpectNear(global.x[3].t, Top() + DoubleVec{1.0, 0, 0}, 2e-6);
        ExpectSameRotation(global.x[1].q, ToDoubleQuat(chain.GlobalPose().x[1].q), 1e-6);
    }
}
