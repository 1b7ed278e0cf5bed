#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include <zlib.h>

#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Animation/Evaluation/HumanNames.h"
#include "Runtime/Animation/Evaluation/ParameterNames.h"
#include "Runtime/Core/CRC32.h"

namespace
{
uint32_t ZlibCrcOf(const char* text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

class HumanCurveNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildHumanCurveNames(); }
};
} // namespace

TEST_F(HumanCurveNamesTest, ChannelsResolveByTheirNameHash)
{
    EXPECT_EQ(Crc32OfString("MotionT.x"), 0x0934FEA1u);
    struct Case
    {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"MotionT.x", 0},
        {"RootQ.w", 13},
        {"LeftFootT.x", 14},
        {"RightHandQ.w", 41},
        {"Spine Front-Back", 42},
        {"Right Hand In-Out", 93},
        {"LeftHand.Thumb.1 Stretched", 94},
        {"LeftHand.Little.3 Stretched", 113},
        {"RightHand.Thumb.1 Stretched", 114},
        {"SpineTDOF.x", 134},
        {"RightShoulderTDOF.z", 154},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindHumanCurveIndex(Crc32OfString(c.name)), c.index) << c.name;
        EXPECT_STREQ(GetHumanCurveName(uint32_t(c.index)), c.name);
    }
    EXPECT_EQ(FindHumanCurveIndex(Crc32OfString("RootQ.v")), -1);
    EXPECT_EQ(FindHumanCurveIndex(Crc32OfString("")), -1);
}

TEST_F(HumanCurveNamesTest, EveryChannelFindsItself)
{
    // A missorted or duplicated name would send some channel's hash elsewhere.
    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
        EXPECT_EQ(FindHumanCurveIndex(Crc32OfString(GetHumanCurveName(i))), int32_t(i)) << GetHumanCurveName(i);
}

TEST_F(HumanCurveNamesTest, ClearEmptiesTheNames)
{
    ClearHumanCurveNames();
    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
        EXPECT_STREQ(GetHumanCurveName(i), "");
    BuildHumanCurveNames();
    EXPECT_STREQ(GetHumanCurveName(7), "RootT.x");
}

TEST(HumanNames, VocabularyTables)
{
    EXPECT_STREQ(GetFingerName(0), "Thumb");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalanxName(2), "Distal");
    EXPECT_STREQ(GetFingerDoFName(1), "Spread");
    EXPECT_STREQ(GetBoneName(0), "Hips");
    EXPECT_STREQ(GetBoneName(23), "Jaw");
    EXPECT_STREQ(GetMuscleName(0), "Spine Front-Back");
    EXPECT_STREQ(GetMuscleName(51), "Right Hand In-Out");

    const int32_t bones[] = {7, 8, 9, 1, 2, 11, 12, -1, -1};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(GetTDoFBone(i), bones[i]) << i;
    EXPECT_EQ(GetTDoFBone(0xFFFFFFFFu), -1);
}

TEST(HumanNames, GoalAxesKeepTheirStoredBits)
{
    uint32_t bits;
    const float4 leftHand = GetGoalAxesRotation(2);
    std::memcpy(&bits, &leftHand.x, 4);
    EXPECT_EQ(bits, 0x3F3504F7u);
    EXPECT_EQ(leftHand.z, leftHand.x);
    EXPECT_EQ(leftHand.w, 0.0f);
    const float4 rightHand = GetGoalAxesRotation(3);
    EXPECT_EQ(rightHand.y, leftHand.x);
    EXPECT_EQ(rightHand.w, leftHand.x);
    for (uint32_t foot = 0; foot < 2; ++foot)
    {
        const float4 q = GetGoalAxesRotation(foot);
        EXPECT_EQ(q.x, 0.5f);
        EXPECT_EQ(q.y, -0.5f);
        EXPECT_EQ(q.z, 0.5f);
        EXPECT_EQ(q.w, 0.5f);
    }
}

TEST(ParameterNames, IdentifiersAreZlibCrcOfTheNames)
{
    EXPECT_EQ(GetParameterNameId(0), ZlibCrcOf("T"));
    EXPECT_EQ(GetParameterNameId(kParameterGravityWeight), ZlibCrcOf("GravityWeight"));
    EXPECT_EQ(GetParameterNameId(kParameterPositionX), ZlibCrcOf("PositionX"));
    EXPECT_EQ(GetParameterNameId(kParameterQuaternionX), ZlibCrcOf("QuaternionX"));
    EXPECT_EQ(GetParameterNameId(kParameterScaleX), ZlibCrcOf("ScaleX"));
    EXPECT_EQ(GetParameterNameId(kParameterDynamicCurve), ZlibCrcOf("DynamicCurve"));
    EXPECT_STREQ(GetParameterNameTable()[67].name, "LeftFoot.WeightT");
    EXPECT_NE(GetParameterNameId(67), ZlibCrcOf("LeftFootWeightT"));
    const ParameterNameEntry* table = GetParameterNameTable();
    for (int i = 0; i < kParameterNameCount; ++i)
        EXPECT_EQ(table[i].id, ZlibCrcOf(table[i].name)) << table[i].name;
}

TEST(ParameterNamesConcurrency, FirstCallsFromTwoThreadsBuildOneTable)
{
    const ParameterNameEntry* seen[2] = {};
    uint32_t ids[2] = {};
    std::thread first([&] {
        seen[0] = GetParameterNameTable();
        ids[0] = GetParameterNameId(kParameterDynamicCurve);
    });
    std::thread second([&] {
        seen[1] = GetParameterNameTable();
        ids[1] = GetParameterNameId(kParameterDynamicCurve);
    });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], GetParameterNameTable());
    EXPECT_EQ(seen[0][kParameterDynamicCurve].name, GetParameterNameTable()[kParameterDynamicCurve].name);
    EXPECT_EQ(ids[0], ZlibCrcOf("DynamicCurve"));
    EXPECT_EQ(ids[1], ids[0]);
}
