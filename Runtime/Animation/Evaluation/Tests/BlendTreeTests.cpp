#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/BlendTree.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Tests/BlendTreeTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
enum : uint32_t
{
    kParamX = 11,
    kParamY = 12,
    kParamA = 13,
    kParamB = 14,
    kParamInt = 15,
    kParamMissing = 99,
    kScratchNodes = 12,
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Parameters, scratch and clips of lengths 1, 2, 3, … s for evaluating blend trees.
struct BlendRig
{
    CountingAllocator allocator;
    ValueArrayConstant* constant;
    ValueArray* values;
    BlendTreeInput* input;
    BlendTreeOutput* output;
    BlendTreeWorkspace* workspace;
    std::vector<std::unique_ptr<ClipMuscleConstant>> clips;
    std::vector<const ClipMuscleConstant*> clipList;

    explicit BlendRig(uint32_t scratchNodes = kScratchNodes)
    {
        constant = MakeValueConstant({{kParamX, kFloatType}, {kParamInt, kInt32Type}, {kParamY, kFloatType},
                                      {kParamA, kFloatType}, {kParamB, kFloatType}},
                                     allocator);
        values = CreateValueArray(*constant, allocator);
        input = CreateBlendTreeInput(allocator);
        input->m_ValuesConstant = constant;
        input->m_Values = values;
        output = CreateBlendTreeOutput(scratchNodes, allocator);
        workspace = CreateBlendTreeWorkspace(scratchNodes, allocator);
        for (int k = 0; k < 6; ++k)
        {
            clips.emplace_back(new ClipMuscleConstant);
            ClipMuscleConstantInit(*clips.back());
            clips.back()->m_StartTime = 0.5f;
            clips.back()->m_StopTime = 0.5f + float(k + 1);
            clipList.push_back(clips.back().get());
        }
    }
    ~BlendRig()
    {
        DestroyBlendTreeInput(input, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    void Set(uint32_t id, float value) { values->m_FloatValues[constant->m_ValueArray[FindValueIndex(constant, id)].m_Index] = value; }

    // Evaluates the tree and answers the weight of each clip (0 for clips without a leaf entry).
    std::vector<float> Evaluate(const std::vector<BlendNodeDesc>& descs, uint32_t clipCount)
    {
        BlendTreeConstant* tree = BuildBlendTree(descs, allocator);
        EXPECT_EQ(FindBlendTreeError(*tree), nullptr);
        EvaluateBlendTreeNodes(*tree, *input, *output, *workspace, clipList.data(), uint32_t(clipList.size()));
        DestroyBlendTreeConstant(tree, allocator);
        std::vector<float> weights(clipCount, 0.0f);
        for (uint32_t k = 0; k < output->m_LeafCapacity && output->m_Leaves[k].m_ClipIndex != kBlendTreeNoClip; ++k)
            weights.at(output->m_Leaves[k].m_ClipIndex) += output->m_Leaves[k].m_Weight;
        return weights;
    }
};

// A root node over one leaf per child, leaf k playing clip k.
std::vector<BlendNodeDesc> OverLeaves(BlendNodeDesc root, uint32_t n)
{
    std::vector<BlendNodeDesc> descs = {root};
    descs[0].children.clear();
    for (uint32_t k = 0; k < n; ++k)
    {
        descs[0].children.push_back(k + 1);
        descs.push_back(BlendLeaf(k));
    }
    return descs;
}

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, const char* name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-5f) << name << ", child " << k;
}
} // namespace

TEST(BlendTree, OneDimensionalNodesWeighTheTwoThresholdsAroundTheInput)
{
    struct Case
    {
        const char* name;
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {"one threshold, below", {2.0f}, -5.0f, {1.0f}},
        {"one threshold, above", {2.0f}, 7.0f, {1.0f}},
        {"below the first", {-1.0f, 0.0f, 2.0f}, -3.0f, {1, 0, 0}},
        {"above the last", {-1.0f, 0.0f, 2.0f}, 5.0f, {0, 0, 1}},
        {"a quarter past the first", {-1.0f, 0.0f, 2.0f}, -0.75f, {0.75f, 0.25f, 0}},
        {"half way between the last two", {-1.0f, 0.0f, 2.0f}, 1.0f, {0, 0.5f, 0.5f}},
        {"on a threshold", {-1.0f, 0.0f, 2.0f}, 0.0f, {0, 1, 0}},
        {"on two equal thresholds", {0.0f, 1.0f, 1.0f, 2.0f}, 1.0f, {0, 1, 1, 0}},
    };
    BlendRig rig;
    for (const Case& c : cases)
    {
        rig.Set(kParamX, c.x);
        const uint32_t n = uint32_t(c.thresholds.size());
        ExpectWeights(rig.Evaluate(OverLeaves(Blend1d(kParamX, c.thresholds, {}), n), n), c.weights, c.name);
    }
}

TEST(BlendTree, SimpleDirectionalNodesSplitBetweenTheNeighboursAndTheCentre)
{
    const std::vector<float2> fan = {{1, 0}, {0, 1}, {0, 0}, {-1, 0}};
    const std::vector<float2> rim = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const float third = 1.0f / 3.0f;
    struct Case
    {
        const char* name;
        std::vector<float2> positions;
        float2 v;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {"one child", {{1, 1}}, {-3, 2}, {1}},
        {"origin with a centre child", fan, {0, 0}, {0, 0, 1, 0}},
        {"origin without one", rim, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"inside a sector", fan, {0.25f, 0.25f}, {0.25f, 0.25f, 0.5f, 0}},
        {"beyond a sector", fan, {1, 1}, {0.5f, 0.5f, 0, 0}},
        {"on the rim without a centre", rim, {0.5f, 0.5f}, {0.5f, 0.5f, 0, 0}},
        {"inside without a centre: the rest spread", rim, {0.25f, 0.25f}, {0.375f, 0.375f, 0.125f, 0.125f}},
        {"outside the fan, to the centre", {{1, 0}, {1, 1}, {0, 0}}, {1, -1}, {0, 0, 1}},
        {"outside the fan, spread", {{1, 0}, {1, 1}, {2, 1}}, {1, -1}, {third, third, third}},
        {"two children at the origin", {{1, 0}, {0, 0}, {0, 0}}, {1, 1}, {0, 0, 0}},
        {"opposite neighbours", {{1, 0}, {0, 0}, {-1, 0}}, {0, 1}, {0, 1, 0}},
    };
    BlendRig rig;
    for (const Case& c : cases)
    {
        rig.Set(kParamX, c.v.x);
        rig.Set(kParamY, c.v.y);
        const uint32_t n = uint32_t(c.positions.size());
        const BlendNodeDesc root = Blend2d(kBlendTypeSimpleDirectional2D, kParamX, kParamY, c.positions, {});
        ExpectWeights(rig.Evaluate(OverLeaves(root, n), n), c.weights, c.name);
    }
}

TEST(BlendTree, FreeformNodesLimitEachChildByItsNeighbours)
{
    const std::vector<float2> square = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const std::vector<float2> compass = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<float2> centred = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<float2> positions;
        float2 v;
        std::vector<float> weights;
    };
    const uint32_t cartesian = kBlendTypeFreeformCartesian2D, directional = kBlendTypeFreeformDirectional2D;
    const Case cases[] = {
        {"cartesian, centre of a square", cartesian, square, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"cartesian, on a child", cartesian, square, {-1, 1}, {0, 1, 0, 0}},
        {"cartesian, beyond a child", cartesian, square, {2, 2}, {1, 0, 0, 0}},
        {"cartesian, between two children", cartesian, square, {1, 0}, {0.5f, 0, 0, 0.5f}},
        {"directional, on a child", directional, compass, {0, 1}, {0, 1, 0, 0}},
        {"directional, between two children", directional, compass, {0.7071068f, 0.7071068f}, {0.5f, 0.5f, 0, 0}},
        {"directional, origin to the centre child", directional, centred, {0, 0}, {1, 0, 0, 0, 0}},
        {"directional, origin without one", directional, compass, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"directional, half way out", directional, centred, {0, 0.5f}, {0.5f, 0, 0.5f, 0, 0}},
    };
    BlendRig rig;
    for (const Case& c : cases)
    {
        rig.Set(kParamX, c.v.x);
        rig.Set(kParamY, c.v.y);
        const uint32_t n = uint32_t(c.positions.size());
        ExpectWeights(rig.Evaluate(OverLeaves(Blend2d(c.type, kParamX, kParamY, c.positions, {}), n), n), c.weights,
                      c.name);
    }

    // Pair data that limits every child to 0 leaves zero weights, not 0 / 0.
    BlendTreeConstant* tree = BuildBlendTree(
        OverLeaves(Blend2d(cartesian, kParamX, kParamY, {{0, 0}, {1, 0}}, {}), 2), rig.allocator);
    BlendTree2dData& data = *tree->m_Nodes[0]->m_Data2d;
    for (uint32_t k = 0; k < data.m_PairFactorCount; ++k)
        data.m_PairFactors[k] = 10.0f;
    rig.Set(kParamX, 0.5f);
    rig.Set(kParamY, 0.0f);
    EvaluateBlendTreeNodes(*tree, *rig.input, *rig.output, *rig.workspace, rig.clipList.data(), 2);
    EXPECT_EQ(rig.output->m_Leaves[0].m_ClipIndex, kBlendTreeNoClip);
    EXPECT_EQ(rig.output->m_Duration, 1.0f);
    EXPECT_EQ(rig.workspace->m_ChildWeights[0], 0.0f);
    EXPECT_EQ(rig.workspace->m_ChildWeights[1], 0.0f);
    EXPECT_EQ(rig.workspace->m_LimitingNeighbours[0], 1u);
    DestroyBlendTreeConstant(tree, rig.allocator);
}

TEST(BlendTree, DirectNodesTakeOneParameterPerChild)
{
    struct Case
    {
        const char* name;
        float a, b;
        bool normalize;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {"normalised above 1", 0.5f, 0.8f, true, {0.5f / 1.3f, 0.8f / 1.3f, 0}},
        {"as given", 0.5f, 0.8f, false, {0.5f, 0.8f, 0}},
        {"negative: clamped, the total not", -1.0f, 0.5f, true, {0, 0.5f, 0}},
        {"below 1: not normalised", 0.25f, 0.25f, true, {0.25f, 0.25f, 0}},
        {"not a number", kNaN, 0.5f, true, {0, 0.5f, 0}},
        {"infinite", kInf, 2.0f, true, {0, 1.0f, 0}},
    };
    BlendRig rig;
    for (const Case& c : cases)
    {
        rig.Set(kParamA, c.a);
        rig.Set(kParamB, c.b);
        // The third child names no parameter, the fourth one the values do not hold.
        const BlendNodeDesc root = BlendDirect({kParamA, kParamB, kBlendTreeNoParameter, kParamMissing}, c.normalize, {});
        std::vector<float> weights = rig.Evaluate(OverLeaves(root, 4), 4);
        EXPECT_EQ(weights[3], 0.0f) << c.name;
        weights.pop_back();
        ExpectWeights(weights, c.weights, c.name);
    }
}

TEST(BlendTree, TheWalkListsWeightedLeavesInNodeOrderWithTheTreesDuration)
{
    BlendRig rig;
    // Root 1D over clip 0, a direct node over clips 1 and 2, and clip 3 (scaled by 2, offset and
    // mirrored); clip k lasts k + 1 seconds.
    std::vector<BlendNodeDesc> descs = {Blend1d(kParamX, {0.0f, 1.0f, 2.0f}, {1, 2, 5}), BlendLeaf(0),
                                        BlendDirect({kParamA, kParamB}, false, {3, 4}), BlendLeaf(1),
                                        BlendLeaf(2, 0.0f), BlendLeaf(3, 2.0f)};
    descs[5].offset = 0.25f;
    descs[5].mirror = true;
    struct Case
    {
        const char* name;
        float x, a, b;
        std::vector<uint32_t> clips, ordinals;
        std::vector<float> weights;
        float duration;
    };
    const Case cases[] = {
        {"first child only", 0.0f, 0.5f, 0.5f, {0}, {0}, {1.0f}, 1.0f},
        {"into the direct node", 0.5f, 0.5f, 0.25f, {0, 1, 2}, {0, 1, 2}, {0.5f, 0.25f, 0.125f},
         (0.5f * 1.0f + 0.25f * 2.0f + 0.0f) / 0.875f},
        {"the direct node and the last", 1.5f, 1.0f, 0.0f, {1, 3}, {1, 3}, {0.5f, 0.5f}, 0.5f * 2.0f + 0.5f * 8.0f},
        {"every leaf at 0", 1.0f, 0.0f, 0.0f, {}, {}, {}, 1.0f},
        {"two quarter weights", 1.0f, 0.25f, 0.25f, {1, 2}, {1, 2}, {0.25f, 0.25f}, (0.25f * 2.0f + 0.0f) / 0.5f},
    };
    BlendTreeConstant* tree = BuildBlendTree(descs, rig.allocator);
    ASSERT_EQ(FindBlendTreeError(*tree), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.Set(kParamX, c.x);
        rig.Set(kParamA, c.a);
        rig.Set(kParamB, c.b);
        EvaluateBlendTreeNodes(*tree, *rig.input, *rig.output, *rig.workspace, rig.clipList.data(), 6);
        const BlendTreeLeaf* leaves = rig.output->m_Leaves;
        for (size_t k = 0; k < c.clips.size(); ++k)
        {
            EXPECT_EQ(leaves[k].m_ClipIndex, c.clips[k]);
            EXPECT_EQ(leaves[k].m_LeafOrdinal, c.ordinals[k]);
            EXPECT_NEAR(leaves[k].m_Weight, c.weights[k], 1e-6f);
            const BlendNodeDesc& leaf = descs[c.clips[k] + 1 + (c.clips[k] >= 1 ? 1 : 0)];
            EXPECT_EQ(leaves[k].m_ReciprocalDurationScale, leaf.durationScale == 0.0f ? 1.0f : 1.0f / leaf.durationScale);
            EXPECT_EQ(leaves[k].m_Offset, leaf.offset);
            EXPECT_EQ(leaves[k].m_Mirror, leaf.mirror);
        }
        for (uint32_t k = uint32_t(c.clips.size()); k < rig.output->m_LeafCapacity; ++k)
            EXPECT_EQ(leaves[k].m_ClipIndex, kBlendTreeNoClip);
        EXPECT_NEAR(rig.output->m_Duration, c.duration, 1e-5f);
    }
    DestroyBlendTreeConstant(tree, rig.allocator);

    // The clips of 2 and 4 s at a quarter each last (0.5 + 1) / 0.5 s.
    rig.Set(kParamA, 0.25f);
    rig.Set(kParamB, 0.25f);
    const std::vector<float> weights =
        rig.Evaluate({BlendDirect({kParamA, kParamB}, true, {1, 2}), BlendLeaf(1), BlendLeaf(3)}, 4);
    ExpectWeights(weights, {0, 0.25f, 0, 0.25f}, "quarters");
    EXPECT_NEAR(rig.output->m_Duration, 3.0f, 1e-6f);
}

TEST(BlendTree, MissingAndNonFiniteParametersAndOversizedTrees)
{
    BlendRig rig;
    const std::vector<BlendNodeDesc> present = OverLeaves(Blend1d(kParamX, {-1.0f, 1.0f}, {}), 2);
    std::vector<BlendNodeDesc> missing = present, integer = present;
    missing[0].x = kParamMissing;
    integer[0].x = kParamInt;
    rig.Set(kParamX, 1.0f);
    ExpectWeights(rig.Evaluate(present, 2), {0, 1}, "present");
    // A parameter the values do not hold as a float reads 0, whatever the scratch held before.
    ExpectWeights(rig.Evaluate(missing, 2), {0.5f, 0.5f}, "missing");
    rig.Set(kParamX, 1.0f);
    ExpectWeights(rig.Evaluate(integer, 2), {0.5f, 0.5f}, "not a float");
    rig.input->m_Values = nullptr;
    ExpectWeights(rig.Evaluate(present, 2), {0.5f, 0.5f}, "no values");
    rig.input->m_Values = rig.values;

    // A non-finite parameter gives the node's children nothing; the duration stays finite.
    const std::vector<BlendNodeDesc> twoD = OverLeaves(
        Blend2d(kBlendTypeFreeformDirectional2D, kParamX, kParamY, {{0, 0}, {1, 0}, {0, 1}}, {}), 3);
    for (float bad : {kNaN, kInf, -kInf})
    {
        rig.Set(kParamX, bad);
        rig.Set(kParamY, 0.5f);
        ExpectWeights(rig.Evaluate(present, 2), {0, 0}, "1D");
        EXPECT_EQ(rig.output->m_Duration, 1.0f);
        ExpectWeights(rig.Evaluate(twoD, 3), {0, 0, 0}, "2D");
        EXPECT_EQ(rig.output->m_Duration, 1.0f);
    }

    // A leaf whose clip index is past the list counts with length 0.
    rig.Set(kParamX, 1.0f);
    ExpectWeights(rig.Evaluate({BlendLeaf(1)}, 2), {0, 1}, "a leaf as the tree");
    EXPECT_NEAR(rig.output->m_Duration, 2.0f, 1e-6f);
    rig.Evaluate({BlendLeaf(40)}, 41);
    EXPECT_EQ(rig.output->m_Duration, 0.0f);

    // A tree larger than the scratch gives no leaves; so does a tree without nodes.
    BlendRig small(2);
    small.Set(kParamX, 1.0f);
    ExpectWeights(small.Evaluate(present, 2), {0, 0}, "too large");
    EXPECT_EQ(small.output->m_Duration, 1.0f);
    ExpectWeights(small.Evaluate({}, 1), {0}, "empty");
    EXPECT_EQ(small.output->m_Duration, 1.0f);
}

TEST(BlendTree, ScratchRecordsStartAsTheWalkExpects)
{
    CountingAllocator allocator;
    BlendTreeInput* input = CreateBlendTreeInput(allocator);
    EXPECT_EQ(input->m_ValuesConstant, nullptr);
    EXPECT_EQ(input->m_Values, nullptr);
    BlendTreeOutput* output = CreateBlendTreeOutput(3, allocator);
    ASSERT_EQ(output->m_LeafCapacity, 3u);
    EXPECT_EQ(output->m_Duration, 0.0f);
    for (uint32_t k = 0; k < 3; ++k)
    {
        const BlendTreeLeaf& leaf = output->m_Leaves[k];
        EXPECT_EQ(leaf.m_Weight, 0.0f);
        EXPECT_EQ(leaf.m_ClipIndex, 0u);
        EXPECT_EQ(leaf.m_ReciprocalDurationScale, 1.0f);
        EXPECT_FALSE(leaf.m_Mirror);
        EXPECT_EQ(leaf.m_Offset, 0.0f);
        EXPECT_EQ(leaf.m_LeafOrdinal, 0u);
    }
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(3, allocator);
    EXPECT_EQ(workspace->m_NodeWeights[2], 0.0f);
    EXPECT_EQ(workspace->m_LimitingNeighbours[2], 0u);
    BlendTreeWorkspace* none = CreateBlendTreeWorkspace(0, allocator);
    EXPECT_EQ(none->m_NodeWeights, nullptr);
    EXPECT_EQ(none->m_ChildCoordinates, nullptr);
    BlendTreeOutput* empty = CreateBlendTreeOutput(0, allocator);
    EXPECT_EQ(empty->m_Leaves, nullptr);
    for (auto* w : {workspace, none})
        DestroyBlendTreeWorkspace(w, allocator);
    for (auto* o : {output, empty})
        DestroyBlendTreeOutput(o, allocator);
    DestroyBlendTreeInput(input, allocator);
    DestroyBlendTreeInput(nullptr, allocator);
    DestroyBlendTreeOutput(nullptr, allocator);
    DestroyBlendTreeWorkspace(nullptr, allocator);
    DestroyBlendTreeConstant(nullptr, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(BlendTree, TreesWhoseCountsDisagreeAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(BlendTreeConstant&);
    };
    const Case cases[] = {
        {"nodes missing", [](BlendTreeConstant& t) { t.m_Nodes = nullptr; }},
        {"a node missing", [](BlendTreeConstant& t) { t.m_Nodes[3] = nullptr; }},
        {"a child before its parent", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Children[0] = 1; }},
        {"a child outside the tree", [](BlendTreeConstant& t) { t.m_Nodes[0]->m_Children[2] = 40; }},
        {"more children than nodes", [](BlendTreeConstant& t) { t.m_Nodes[0]->m_ChildCount = 40; }},
        {"children missing", [](BlendTreeConstant& t) { t.m_Nodes[2]->m_Children = nullptr; }},
        {"thresholds short", [](BlendTreeConstant& t) { t.m_Nodes[0]->m_Data1d->m_ThresholdCount = 2; }},
        {"1D data missing", [](BlendTreeConstant& t) { t.m_Nodes[0]->m_Data1d = nullptr; }},
        {"positions long", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_PositionCount = 4; }},
        {"magnitudes short", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_MagnitudeCount = 1; }},
        {"pair vectors short", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_PairVectorCount = 3; }},
        {"pair factors missing", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_PairFactors = nullptr; }},
        {"neighbour lists short", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_NeighbourListCount = 1; }},
        {"a neighbour outside the node",
         [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d->m_NeighbourLists[1].m_Children[0] = 2; }},
        {"2D data missing", [](BlendTreeConstant& t) { t.m_Nodes[1]->m_Data2d = nullptr; }},
        {"direct parameters short", [](BlendTreeConstant& t) { t.m_Nodes[2]->m_DirectData->m_Count = 1; }},
        {"direct data missing", [](BlendTreeConstant& t) { t.m_Nodes[2]->m_DirectData = nullptr; }},
    };
    // Root 1D over a freeform directional node (two leaves), a direct node (two leaves) and a leaf.
    const std::vector<BlendNodeDesc> descs = {
        Blend1d(kParamX, {0, 1, 2}, {1, 2, 7}),
        Blend2d(kBlendTypeFreeformDirectional2D, kParamX, kParamY, {{1, 0}, {0, 1}}, {3, 4}),
        BlendDirect({kParamA, kParamB}, true, {5, 6}),
        BlendLeaf(0), BlendLeaf(1), BlendLeaf(2), BlendLeaf(3), BlendLeaf(4)};
    CountingAllocator allocator;
    for (const Case& c : cases)
    {
        BlendTreeConstant* tree = BuildBlendTree(descs, allocator);
        ASSERT_EQ(FindBlendTreeError(*tree), nullptr);
        // Damage a copy of the tree record so the original still frees everything it built.
        BlendTreeConstant damaged = *tree;
        std::vector<OffsetPtr<BlendTreeNode>> nodes(tree->m_Nodes.Get(), tree->m_Nodes.Get() + tree->m_NodeCount);
        std::vector<BlendTreeNode> copies;
        for (const auto& n : nodes)
            copies.push_back(*n);
        std::vector<BlendTree1dData> d1 = {*copies[0].m_Data1d};
        std::vector<BlendTree2dData> d2 = {*copies[1].m_Data2d};
        std::vector<BlendTreeDirectData> dd = {*copies[2].m_DirectData};
        std::vector<uint32_t> children0(copies[0].m_Children.Get(), copies[0].m_Children.Get() + 3);
        std::vector<uint32_t> children1(copies[1].m_Children.Get(), copies[1].m_Children.Get() + 2);
        std::vector<NeighbourList> lists(d2[0].m_NeighbourLists.Get(), d2[0].m_NeighbourLists.Get() + 2);
        std::vector<uint32_t> neighbours = {0};
        lists[1].m_Children = neighbours.data();
        d2[0].m_NeighbourLists = lists.data();
        copies[0].m_Data1d = d1.data();
        copies[1].m_Data2d = d2.data();
        copies[2].m_DirectData = dd.data();
        copies[0].m_Children = children0.data();
        copies[1].m_Children = children1.data();
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i] = &copies[i];
        damaged.m_Nodes = nodes.data();
        ASSERT_EQ(FindBlendTreeError(damaged), nullptr) << c.name;
        c.damage(damaged);
        EXPECT_NE(FindBlendTreeError(damaged), nullptr) << c.name;
        DestroyBlendTreeConstant(tree, allocator);
    }
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
